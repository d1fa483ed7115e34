#include "UConv.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "angulos/number_format.hpp"
#include "control_ids.hpp"
#include "failure_report.hpp"
#include "shell/control_table.hpp"
#include "shell/scaling.hpp"
#include "shell/window_position.hpp"
#include "wide_text.hpp"

namespace shell = angulos::shell;
using angulos::win32::ToWide;

namespace {

// A fixed frame with a caption, the system menu and a minimise box: no
// maximise box and no sizing border, so the window keeps its size.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Its own taskbar button.
constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW;

HFONT CreateWindowFont(int characterHeight) {
    // A negative height asks for the character height (the em), not the
    // cell height, which is how the design states the font.
    const HFONT font = CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, ToWide(shell::kFontFamily).c_str());
    if (font == nullptr) throw std::runtime_error("the window font cannot be created");
    return font;
}

// The size of `text` drawn in `font` on the screen.
SIZE TextExtent(HFONT font, std::u16string_view text) {
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    const std::wstring wide = ToWide(text);
    SIZE size{};
    GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return size;
}

// The resolution that the system reports to a program that declares no
// awareness of it: 96 wherever the system scales such programs itself.
int ScreenPixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixelsPerInch > 0 ? pixelsPerInch : shell::kDesignPixelsPerInch;
}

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

// The member that receives each control, by the control's name.
struct ControlMember {
    std::string_view name;
    HWND TConverter::*member;
};

constexpr std::array<ControlMember, 22> kControlMembers = {{
    {"grausGD", &TConverter::grausGD},         {"graus", &TConverter::graus},
    {"minutos", &TConverter::minutos},         {"segundos", &TConverter::segundos},
    {"Label1", &TConverter::Label1},           {"Label2", &TConverter::Label2},
    {"Label3", &TConverter::Label3},           {"Label4", &TConverter::Label4},
    {"Button1", &TConverter::Button1},         {"Button2", &TConverter::Button2},
    {"Button3", &TConverter::Button3},         {"Label5", &TConverter::Label5},
    {"Label6", &TConverter::Label6},           {"Label7", &TConverter::Label7},
    {"graus2", &TConverter::graus2},           {"minutos2", &TConverter::minutos2},
    {"gm_decimais", &TConverter::gm_decimais}, {"Label8", &TConverter::Label8},
    {"Label9", &TConverter::Label9},           {"Label10", &TConverter::Label10},
    {"Label11", &TConverter::Label11},         {"Button4", &TConverter::Button4},
}};

HWND TConverter::*MemberFor(std::string_view name) {
    for (const ControlMember& entry : kControlMembers) {
        if (entry.name == name) return entry.member;
    }
    throw std::logic_error("a control of the design has no member");
}

// The table entry of one of the window's controls, from its identifier.
const shell::Control* DesignOf(HWND control) {
    const int index = GetDlgCtrlID(control) - angulos::win32::kFirstControlId;
    const auto controls = shell::Controls();
    if (index < 0 || static_cast<std::size_t>(index) >= controls.size()) return nullptr;
    return &controls[static_cast<std::size_t>(index)];
}

bool IsEdit(HWND control) {
    const shell::Control* design = DesignOf(control);
    return design != nullptr && design->kind == shell::ControlKind::Edit;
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

    // Step 1 of the scaling: the font follows the resolution.
    const int pixelsPerInch = ScreenPixelsPerInch();
    windowFont_ = CreateWindowFont(shell::WindowFontHeight(pixelsPerInch));
    // Step 2: the layout follows the height that the font really has.
    const int textHeight = static_cast<int>(TextExtent(windowFont_, u"0").cy);
    // Step 3: the grey labels' own font and the client area; the controls
    // follow in CreateControls.
    greyFont_ = CreateWindowFont(shell::GreyLabelFontHeight(pixelsPerInch, textHeight));
    const shell::Size client = shell::ClientSize(textHeight);

    RECT frame{0, 0, client.width, client.height};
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

    CreateControls(instance, textHeight);
    ArrangeTabOrder();
    FormCreate();
}

TConverter::~TConverter() {
    if (window_ != nullptr) DestroyWindow(window_);
    DeleteObject(windowFont_);
    DeleteObject(greyFont_);
}

void TConverter::CreateControls(HINSTANCE instance, int textHeight) {
    const auto design = shell::Controls();
    for (std::size_t index = 0; index < design.size(); ++index) {
        const shell::Control& control = design[index];
        const HFONT font = control.grey ? greyFont_ : windowFont_;
        shell::Rect rect = shell::ScaleRect(control.rect, textHeight);

        // Step 4 of the scaling: labels and fields fit their fonts.
        switch (control.sizing) {
            case shell::Sizing::Fixed:
            case shell::Sizing::CentredText:
                break;
            case shell::Sizing::FitText: {
                const SIZE text = TextExtent(font, control.text);
                rect.width = text.cx;
                rect.height = text.cy;
                break;
            }
            case shell::Sizing::FontHeight:
                rect.height = shell::EditFieldHeight(static_cast<int>(TextExtent(font, u"0").cy));
                break;
        }

        const DWORD exStyle = control.kind == shell::ControlKind::Edit ? WS_EX_CLIENTEDGE : 0;
        const HWND child =
            CreateWindowExW(exStyle, WindowClassOf(control.kind), ToWide(control.text).c_str(),
                            StyleOf(control), rect.left, rect.top, rect.width, rect.height, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(angulos::win32::ControlId(index))),
                            instance, nullptr);
        if (child == nullptr) throw std::runtime_error("a control of the window cannot be created");
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        this->*MemberFor(control.name) = child;
    }
}

void TConverter::ArrangeTabOrder() {
    // The dialog manager moves the focus in the order of the children's
    // z-order; the focusable controls are put there in tab order, each one
    // right below the one before.
    HWND previous = HWND_TOP;
    for (std::string_view name : shell::TabOrder()) {
        const HWND control = this->*MemberFor(name);
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}

void TConverter::Show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    // Activation has put the focus in grausGD already where the system
    // activated the window; this covers a system that did not.
    if (GetFocus() != grausGD) FocusControl(grausGD);
}

void TConverter::FormCreate() { angulos::SetDecimalPoint(u'.'); }

void TConverter::Button1Click() { RunConversion(angulos::ConvertDecimalDegrees); }
void TConverter::Button2Click() { RunConversion(angulos::ConvertDegreesMinutesSeconds); }
void TConverter::Button4Click() { RunConversion(angulos::ConvertDecimalMinutes); }
// Posted rather than sent: the button that was clicked is still inside its
// own message when the window and its children go.
void TConverter::Button3Click() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void TConverter::RunConversion(void (&conversion)(angulos::FieldSet&)) {
    const angulos::FieldSet before = ReadFields();
    angulos::FieldSet fields = before;
    try {
        conversion(fields);
    } catch (...) {
        // The conversion stops at its failing step; what it wrote before
        // that is shown, the rest keeps the old texts.
        WriteFields(before, fields);
        throw;
    }
    WriteFields(before, fields);
}

angulos::FieldSet TConverter::ReadFields() const {
    using angulos::win32::WindowText;
    return {WindowText(grausGD), WindowText(graus),    WindowText(minutos),    WindowText(segundos),
            WindowText(graus2),  WindowText(minutos2), WindowText(gm_decimais)};
}

void TConverter::WriteFields(const angulos::FieldSet& before, const angulos::FieldSet& after) {
    // A field whose text is unchanged is left alone, so its caret and
    // selection stay as the user left them.
    const std::array<std::pair<std::u16string angulos::FieldSet::*, HWND>, 7> fields = {{
        {&angulos::FieldSet::grausGD, grausGD},
        {&angulos::FieldSet::graus, graus},
        {&angulos::FieldSet::minutos, minutos},
        {&angulos::FieldSet::segundos, segundos},
        {&angulos::FieldSet::graus2, graus2},
        {&angulos::FieldSet::minutos2, minutos2},
        {&angulos::FieldSet::gm_decimais, gm_decimais},
    }};
    for (const auto& [text, field] : fields) {
        if (after.*text != before.*text) angulos::win32::SetText(field, after.*text);
    }
}

bool TConverter::IsOwnButton(HWND control) const noexcept {
    return control != nullptr &&
           (control == Button1 || control == Button2 || control == Button3 || control == Button4);
}

void TConverter::FocusControl(HWND control) {
    // A field that gets the focus from the keyboard or at activation has its
    // whole text selected, so that typing replaces it.
    SetFocus(control);
    if (IsEdit(control)) SendMessageW(control, EM_SETSEL, 0, -1);
}

void TConverter::SetDefaultEmphasis(HWND button, bool on) {
    SendMessageW(button, BM_SETSTYLE, (on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
}

bool TConverter::HandleArrowKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || !IsOwnButton(message.hwnd) || GetFocus() != message.hwnd)
        return false;
    bool backwards = false;
    switch (message.wParam) {
        case VK_RIGHT:
        case VK_DOWN:
            backwards = false;
            break;
        case VK_LEFT:
        case VK_UP:
            backwards = true;
            break;
        default:
            return false;
    }
    // GetNextDlgTabItem wraps around at both ends, as Tab does.
    if (const HWND next = GetNextDlgTabItem(window_, message.hwnd, backwards)) FocusControl(next);
    return true;
}

void TConverter::OnCommand(HWND control, int notification) {
    if (!IsOwnButton(control)) return;
    switch (notification) {
        case BN_CLICKED:
            if (control == Button1) Button1Click();
            if (control == Button2) Button2Click();
            if (control == Button3) Button3Click();
            if (control == Button4) Button4Click();
            break;
        case BN_SETFOCUS:
            SetDefaultEmphasis(control, true);
            break;
        case BN_KILLFOCUS:
            SetDefaultEmphasis(control, false);
            break;
        default:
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
            // Enter in an edit field comes as IDOK, Esc as IDCANCEL, from no
            // control: both do nothing.
            OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
            return 0;

        case DM_GETDEFID:
            // The dialog manager asks which button Enter clicks: the one with
            // the focus, and none while an edit field has it.
            if (const HWND focus = GetFocus(); IsOwnButton(focus)) {
                return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
            }
            return 0;

        case WM_NEXTDLGCTL:
            if (LOWORD(lParam) != 0) {
                FocusControl(reinterpret_cast<HWND>(wParam));
            } else if (const HWND next = GetNextDlgTabItem(window_, GetFocus(), wParam != 0)) {
                FocusControl(next);
            }
            return 0;

        case WM_CTLCOLORSTATIC:
            return OnLabelColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));

        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (const HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus))
                    savedFocus_ = focus;
            } else if (HIWORD(wParam) == 0) {
                FocusControl(savedFocus_ != nullptr ? savedFocus_ : grausGD);
            }
            return 0;

        case WM_SETFOCUS:
            // Restored from the taskbar: the focus goes back to its control.
            if (!IsIconic(window_)) FocusControl(savedFocus_ != nullptr ? savedFocus_ : grausGD);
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

void ReadRegionalSettings() {
    // The length first, the terminating zero included: a user may have set
    // a separator of several characters.
    const int size = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, nullptr, 0);
    std::wstring separator(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    const int length =
        size > 0 ? GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator.data(), size) : 0;
    if (length == 0) {
        // A setting that cannot be read counts as the usual ",".
        angulos::SetThousandsSeparator(u',');
        return;
    }
    separator.resize(static_cast<std::size_t>(length - 1));
    angulos::SetThousandsSeparator(
        angulos::ThousandsSeparatorFromLocaleText(angulos::win32::FromWide(separator)));
}
