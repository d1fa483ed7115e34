#include "UConv.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "accessible_names.hpp"
#include "angulos/number_format.hpp"
#include "control_ids.hpp"
#include "failure_report.hpp"
#include "font_measurer.hpp"
#include "regional_settings.hpp"
#include "shell/keyboard_rule.hpp"
#include "shell/layout_rule.hpp"
#include "shell/window_position.hpp"
#include "wide_text.hpp"

namespace shell = angulos::shell;
using angulos::win32::ToWide;
using shell::ControlId;

namespace {

// A fixed frame with a caption, the system menu and a minimise box: no
// maximise box and no sizing border, so the window keeps its size.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Its own taskbar button.
constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW;

// The rectangle that bounds all monitors.
shell::Rect VirtualScreen() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

const wchar_t* WindowClassOf(shell::ControlKind kind) {
    switch (kind) {
        case shell::ControlKind::Label:
            return L"STATIC";
        case shell::ControlKind::Edit:
            return L"EDIT";
        case shell::ControlKind::Button:
            return L"BUTTON";
    }
    return L"STATIC";
}

// What a control is to a screen reader where the system does not say it.
long AccessibleRoleOf(shell::ControlKind kind) {
    switch (kind) {
        case shell::ControlKind::Edit:
            return ROLE_SYSTEM_TEXT;
        case shell::ControlKind::Button:
            return ROLE_SYSTEM_PUSHBUTTON;
        case shell::ControlKind::Label:
            break;
    }
    return ROLE_SYSTEM_STATICTEXT;
}

DWORD StyleOf(const shell::Control& control) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    switch (control.kind) {
        case shell::ControlKind::Label:
            // No "&" is ever an accelerator.
            return kChild | SS_NOPREFIX |
                   (control.sizing == shell::Sizing::CentredText ? SS_CENTER : SS_LEFT);
        case shell::ControlKind::Edit:
            return kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        case shell::ControlKind::Button:
            // BS_NOTIFY brings BN_SETFOCUS and BN_KILLFOCUS, by which the
            // focused button alone takes the default-button emphasis.
            return kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
    }
    return kChild;
}

// The design of one of the window's controls, from its identifier.
const shell::Control* DesignOf(HWND control) {
    const auto id = angulos::win32::ControlOfChildId(GetDlgCtrlID(control));
    return id ? &shell::Design(*id) : nullptr;
}

bool IsEdit(HWND control) {
    const shell::Control* design = DesignOf(control);
    return design != nullptr && design->kind == shell::ControlKind::Edit;
}

void SetDefaultEmphasis(HWND button, bool on) {
    SendMessageW(button, BM_SETSTYLE, (on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
}

bool IsDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// A WM_KEYDOWN or WM_SYSKEYDOWN as the keyboard rule reads it.  The
// modifiers are those of the moment the message was queued.
shell::Key KeyOf(const MSG& message) {
    using enum shell::KeyName;
    struct Named {
        WPARAM virtualKey;
        shell::KeyName name;
    };
    constexpr Named kNamed[] = {
        {VK_TAB, Tab},   {VK_LEFT, Left},    {VK_RIGHT, Right},   {VK_UP, Up},
        {VK_DOWN, Down}, {VK_RETURN, Enter}, {VK_ESCAPE, Escape}, {VK_SPACE, Space},
    };
    shell::Key key;
    key.shift = IsDown(VK_SHIFT);
    key.ctrl = IsDown(VK_CONTROL);
    key.alt = IsDown(VK_MENU);
    key.meta = IsDown(VK_LWIN) || IsDown(VK_RWIN);
    // Bit 30: the key was already down, so this press repeats a held key.
    key.repeat = (message.lParam & (LPARAM{1} << 30)) != 0;
    // What the key types on its own in the keyboard layout; the top bit
    // marks a dead key, an accent that waits for its letter.  Backspace
    // gives a control character.
    const UINT typed = MapVirtualKeyW(static_cast<UINT>(message.wParam), MAPVK_VK_TO_CHAR) & 0x7FFF'FFFFu;
    key.name = typed >= 0x20 ? Character : Other;
    for (const Named& named : kNamed) {
        if (message.wParam == named.virtualKey) key.name = named.name;
    }
    return key;
}

}  // namespace

TConverter::TConverter(HINSTANCE instance, HICON icon, HICON smallIcon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TConverter::WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("the window class cannot be registered");
    }

    // The scaling rule, with the fonts made on the way.
    const shell::Layout layout =
        shell::LayOut(angulos::win32::ScreenPixelsPerInch(), angulos::win32::GdiFontMeasurer(fonts_));

    RECT frame{0, 0, layout.client.width, layout.client.height};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
    const shell::Size outer{frame.right - frame.left, frame.bottom - frame.top};
    const shell::Point position = shell::CentredPosition(VirtualScreen(), outer);

    window_ =
        CreateWindowExW(kWindowExStyle, kClassName, ToWide(shell::kCaption).c_str(), kWindowStyle, position.x,
                        position.y, outer.width, outer.height, nullptr, nullptr, instance, this);
    if (window_ == nullptr) throw std::runtime_error("the window cannot be created");
    // The window's own icon as well as its class's: the caption, the
    // taskbar button and the task switcher ask the window for it.
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

    for (const shell::Control& control : shell::Controls()) {
        const HFONT font = fonts_.at(control.grey ? layout.greyFontHeight : layout.windowFontHeight);
        const shell::Rect& rect = layout.rects[control.id];
        const DWORD exStyle = control.kind == shell::ControlKind::Edit ? WS_EX_CLIENTEDGE : 0;
        const HWND child = CreateWindowExW(
            exStyle, WindowClassOf(control.kind), ToWide(control.text).c_str(), StyleOf(control), rect.left,
            rect.top, rect.width, rect.height, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(angulos::win32::ChildId(control.id))), instance,
            nullptr);
        if (child == nullptr) throw std::runtime_error("a control of the window cannot be created");
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        angulos::win32::GiveAccessibleName(child, AccessibleRoleOf(control.kind), control.accessibleName,
                                           control.accessibleDescription);
        controls_[control.id] = child;
    }
    ArrangeTabOrder();
    FormCreate();
}

TConverter::~TConverter() {
    if (window_ != nullptr) DestroyWindow(window_);
    for (const auto& [height, font] : fonts_) DeleteObject(font);
}

void TConverter::ArrangeTabOrder() {
    // The dialog manager's tab order, which tools that walk the controls
    // ask for (GetNextDlgTabItem), is the children's z-order; the focusable
    // controls are put there in the keyboard rule's tab order, each one
    // right below the one before.
    HWND previous = HWND_TOP;
    for (const ControlId id : shell::kTabOrder) {
        SetWindowPos(controls_[id], previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = controls_[id];
    }
}

void TConverter::Show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    // Activation has put the focus in grausGD already where the system
    // activated the window; this covers a system that did not.
    if (GetFocus() != controls_[ControlId::grausGD]) FocusControl(controls_[ControlId::grausGD]);
}

void TConverter::FormCreate() { angulos::SetDecimalPoint(u'.'); }

void TConverter::Button1Click() { shell::RunClick(angulos::Row::DecimalDegrees, *this); }
void TConverter::Button2Click() { shell::RunClick(angulos::Row::DegreesMinutesSeconds, *this); }
void TConverter::Button4Click() { shell::RunClick(angulos::Row::DecimalMinutes, *this); }
// Posted rather than sent: the button that was clicked is still inside its
// own message when the window and its children go.
void TConverter::Button3Click() { PostMessageW(window_, WM_CLOSE, 0, 0); }

std::u16string TConverter::Text(angulos::Field field) const {
    return angulos::win32::WindowText(controls_[shell::ControlOf(field)]);
}

void TConverter::SetText(angulos::Field field, std::u16string_view text) {
    angulos::win32::SetText(controls_[shell::ControlOf(field)], text);
}

bool TConverter::IsOwnControl(HWND control) const noexcept {
    return control != nullptr && GetParent(control) == window_;
}

std::optional<ControlId> TConverter::OwnControlOf(HWND control) const noexcept {
    const shell::Control* design = IsOwnControl(control) ? DesignOf(control) : nullptr;
    return design != nullptr ? std::optional(design->id) : std::nullopt;
}

void TConverter::FocusControl(HWND control) {
    // A field that gets the focus from the keyboard or at activation has its
    // whole text selected, so that typing replaces it.
    SetFocus(control);
    if (IsEdit(control)) SendMessageW(control, EM_SETSEL, 0, -1);
}

void TConverter::RestoreFocus() {
    FocusControl(savedFocus_ != nullptr ? savedFocus_ : controls_[ControlId::grausGD]);
}

bool TConverter::HandleKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    // A key message goes to the window that has the focus: one of the
    // controls, or the window itself when none has it.
    if (message.hwnd != window_ && !IsOwnControl(message.hwnd)) return false;
    const shell::KeyAction action = shell::KeyActionOf(KeyOf(message), OwnControlOf(message.hwnd));
    switch (action.effect) {
        case shell::KeyEffect::MoveFocus:
            // Moved from the keyboard, the focus is shown from now on, as the
            // dialog manager shows it after Tab.
            SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
            FocusControl(controls_[action.target]);
            return true;
        case shell::KeyEffect::Click: {
            // The notification a button sends when it is clicked.
            const HWND button = controls_[action.target];
            SendMessageW(window_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
            return true;
        }
        case shell::KeyEffect::ToSystem: {
            // The window's own procedure has the key and the character it
            // makes, and the system behind it (Alt+Space opens the window
            // menu); the control never sees them.
            MSG toWindow = message;
            toWindow.hwnd = window_;
            TranslateMessage(&toWindow);
            DispatchMessageW(&toWindow);
            return true;
        }
        case shell::KeyEffect::Swallow:
            return true;
        case shell::KeyEffect::ToControl:
            break;
    }
    return false;
}

void TConverter::OnCommand(HWND control, int notification) {
    const shell::Control* design = IsOwnControl(control) ? DesignOf(control) : nullptr;
    if (design == nullptr) return;
    switch (design->kind) {
        case shell::ControlKind::Button:
            if (notification == BN_CLICKED) {
                switch (design->id) {
                    case ControlId::Button1:
                        Button1Click();
                        break;
                    case ControlId::Button2:
                        Button2Click();
                        break;
                    case ControlId::Button3:
                        Button3Click();
                        break;
                    case ControlId::Button4:
                        Button4Click();
                        break;
                    default:
                        break;
                }
            } else if (notification == BN_SETFOCUS) {
                savedFocus_ = control;
                SetDefaultEmphasis(control, true);
            } else if (notification == BN_KILLFOCUS) {
                SetDefaultEmphasis(control, false);
            }
            break;
        case shell::ControlKind::Edit:
            if (notification == EN_SETFOCUS) savedFocus_ = control;
            break;
        case shell::ControlKind::Label:
            break;
    }
}

LRESULT TConverter::OnLabelColour(HDC dc, HWND label) const {
    const shell::Control* design = DesignOf(label);
    const bool grey = design != nullptr && design->grey;
    SetTextColor(dc, grey ? RGB(shell::kGreyLevel, shell::kGreyLevel, shell::kGreyLevel)
                          : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK TConverter::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TConverter*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TConverter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return angulos::win32::GuardedDispatch([&] { return self->Dispatch(message, wParam, lParam); });
}

LRESULT TConverter::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
            return 0;

        case WM_NEXTDLGCTL:
            // The dialog manager's message for moving the focus, which tools
            // send: to a given control, or on as Tab and Shift+Tab move it.
            if (LOWORD(lParam) != 0) {
                FocusControl(reinterpret_cast<HWND>(wParam));
            } else {
                FocusControl(controls_[shell::NextInTabOrder(OwnControlOf(GetFocus()), wParam != 0)]);
            }
            return 0;

        case WM_CTLCOLORSTATIC:
            return OnLabelColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));

        case WM_ACTIVATE:
            // Activated, and not minimised: the focus goes back to the
            // control that last had it.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) RestoreFocus();
            return 0;

        case WM_SETFOCUS:
            // Restored from the taskbar: the focus goes back to its control.
            if (!IsIconic(window_)) RestoreFocus();
            return 0;

        case WM_SETTINGCHANGE:
            ReadRegionalSettings();
            break;

        case WM_CLOSE:
            // Closing asks nothing and is always allowed.
            DestroyWindow(window_);
            return 0;

        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;

        case WM_NCDESTROY: {
            // The last message: the window forgets this object, and the
            // object the window.
            const HWND window = std::exchange(window_, nullptr);
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            return DefWindowProcW(window, message, wParam, lParam);
        }

        default:
            if (message == taskbarCreated_ && taskbarCreated_ != 0) ReadRegionalSettings();
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void ReadRegionalSettings() { angulos::SetThousandsSeparator(angulos::win32::UserThousandsSeparator()); }
