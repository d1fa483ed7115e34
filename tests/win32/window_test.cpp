// window_test: drives angulos.exe from outside, as a user's tools would,
// through window messages and keyboard input, and checks what its window
// shows.  Run under Wine (tests/win32/wine-run.sh) or on Windows:
//
//   window_test.exe path\to\angulos.exe
//
// Every wait is bounded; a check that fails says what it expected and what
// it found, and the exit code is non-zero when any check failed.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "angulos/conversion.hpp"
#include "control_ids.hpp"
#include "shell/control_table.hpp"
#include "shell/failure_text.hpp"
#include "wide_text.hpp"

namespace {

namespace shell = angulos::shell;
using angulos::FieldSet;
using angulos::win32::FromWide;
using angulos::win32::ToWide;
using namespace std::chrono_literals;

// How long anything may take before the test calls it hung.  Wine starts a
// program in well under a second on this machine; the margin is for a
// loaded CI machine, and a passing run never waits for it.
constexpr auto kPatience = 20s;
constexpr UINT kMessageTimeoutMs = 10'000;

int passed = 0;
int failed = 0;

std::string Utf8(std::u16string_view text) { return angulos::ToUtf8(text); }

void Check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

void CheckText(std::u16string_view found, std::u16string_view expected, const std::string& what) {
    Check(found == expected, what + ": expected \"" + Utf8(expected) + "\", found \"" + Utf8(found) + "\"");
}

void CheckNumber(long long found, long long expected, const std::string& what) {
    Check(found == expected,
          what + ": expected " + std::to_string(expected) + ", found " + std::to_string(found));
}

// Polls `condition` until it holds or kPatience has passed.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::u16string ClassName(HWND window) {
    wchar_t name[64]{};
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return FromWide(std::wstring_view(name, static_cast<std::size_t>(length > 0 ? length : 0)));
}

// The text of a window of another process, through WM_GETTEXT (which the
// system copies across), bounded in time.
std::u16string TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &length)) {
        return u"<no answer>";
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kMessageTimeoutMs, &copied)) {
        return u"<no answer>";
    }
    text.resize(copied);
    return FromWide(text);
}

bool SetTextOf(HWND window, std::u16string_view text) {
    const std::wstring wide = ToWide(text);
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                               SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result) != 0;
}

// A control's rectangle in its parent's client area.
shell::Rect ClientRectOf(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string Show(const shell::Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

std::size_t IndexOf(std::string_view name) {
    const auto controls = shell::Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name) return i;
    }
    std::printf("FAILED: no control %.*s in the design\n", static_cast<int>(name.size()), name.data());
    std::exit(1);
}

// One run of angulos.exe.
class Program {
public:
    // `title` is what the boxes of this run are to be captioned.
    Program(const std::wstring& executable, std::u16string_view title) : title(title) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + executable + L"\"";
        if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process_)) {
            std::printf("FAILED: %ls cannot be started (error %lu)\n", executable.c_str(), GetLastError());
            return;
        }
        WaitForInputIdle(process_.hProcess, static_cast<DWORD>(std::chrono::milliseconds(kPatience).count()));
        const std::wstring caption = ToWide(shell::kCaption);
        WaitUntil([&] {
            window = FindWindowW(L"TConverter", caption.c_str());
            DWORD owner = 0;
            if (window != nullptr) GetWindowThreadProcessId(window, &owner);
            return window != nullptr && owner == process_.dwProcessId && IsWindowVisible(window);
        });
        Check(window != nullptr, "the window \"" + Utf8(shell::kCaption) + "\" appears");
    }

    ~Program() {
        if (process_.hProcess == nullptr) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return window != nullptr; }
    DWORD ThreadId() const { return process_.dwThreadId; }

    HWND Control(std::string_view name) const {
        return GetDlgItem(window, angulos::win32::ControlId(IndexOf(name)));
    }

    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(ThreadId(), &info) ? info.hwndFocus : nullptr;
    }

    std::string FocusName() const {
        const HWND focus = Focus();
        for (const shell::Control& control : shell::Controls()) {
            if (Control(control.name) == focus) return std::string(control.name);
        }
        return focus == nullptr ? "nothing" : "a window that is no control (" + Utf8(ClassName(focus)) + ")";
    }

    FieldSet Fields() const {
        return {TextOf(Control("grausGD")),    TextOf(Control("graus")),  TextOf(Control("minutos")),
                TextOf(Control("segundos")),   TextOf(Control("graus2")), TextOf(Control("minutos2")),
                TextOf(Control("gm_decimais"))};
    }

    void SetFields(const FieldSet& fields) const {
        SetTextOf(Control("grausGD"), fields.grausGD);
        SetTextOf(Control("graus"), fields.graus);
        SetTextOf(Control("minutos"), fields.minutos);
        SetTextOf(Control("segundos"), fields.segundos);
        SetTextOf(Control("graus2"), fields.graus2);
        SetTextOf(Control("minutos2"), fields.minutos2);
        SetTextOf(Control("gm_decimais"), fields.gm_decimais);
    }

    // A click that is expected to succeed: BM_CLICK returns once the
    // button's handler has run.  A box opened by a failure would keep it
    // from returning; the timeout turns that into a failed check.
    bool Click(std::string_view button) const {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(Control(button), BM_CLICK, 0, 0, SMTO_NORMAL, kMessageTimeoutMs,
                                   &result) != 0;
    }

    // A click that opens a box: posted, since the box's own loop keeps the
    // click from returning until the box is dismissed.
    void PostClick(std::string_view button) const { PostMessageW(Control(button), BM_CLICK, 0, 0); }

    // The program's message box, once it is shown.
    HWND WaitForBox() const {
        HWND box = nullptr;
        WaitUntil([&] {
            box = nullptr;
            EnumThreadWindows(
                ThreadId(),
                [](HWND window, LPARAM found) -> BOOL {
                    if (IsWindowVisible(window) && ClassName(window) == u"#32770") {
                        *reinterpret_cast<HWND*>(found) = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&box));
            return box != nullptr;
        });
        return box;
    }

    // Waits for the process to end; its exit code, or nothing when it does
    // not end in time.
    std::optional<DWORD> ExitCode() const {
        if (WaitForSingleObject(process_.hProcess,
                                static_cast<DWORD>(std::chrono::milliseconds(kPatience).count())) !=
            WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    HWND window = nullptr;
    std::u16string title;

private:
    PROCESS_INFORMATION process_{};
};

void CheckEnds(const Program& program, const std::string& how) {
    const std::optional<DWORD> code = program.ExitCode();
    Check(code.has_value(), how + ": the program ends");
    if (code) CheckNumber(*code, 0, how + ": exit code");
}

// What the box shows, and that it is the program's modal error box.
struct Box {
    std::u16string caption;
    std::u16string text;
};

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// Reads the open box, checks its form (owner, modality, icon, one OK
// button), dismisses it and waits until it is gone.
std::optional<Box> ReadAndDismissBox(const Program& program, const std::string& what) {
    const HWND box = program.WaitForBox();
    Check(box != nullptr, what + ": a message box appears");
    if (box == nullptr) return std::nullopt;

    Box shown{TextOf(box), TextOf(GetDlgItem(box, 0xFFFF))};
    Check(GetWindow(box, GW_OWNER) == program.window, what + ": the box is owned by the converter window");
    Check(!IsWindowEnabled(program.window),
          what + ": the converter window is disabled while the box is open");

    int buttons = 0;
    int icons = 0;
    HWND ok = nullptr;
    for (const HWND child : Children(box)) {
        if (!IsWindowVisible(child)) continue;
        const std::u16string kind = ClassName(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (kind == u"Button") {
            ++buttons;
            ok = child;
        }
        if (kind == u"Static" && (style & SS_TYPEMASK) == SS_ICON) ++icons;
    }
    CheckNumber(buttons, 1, what + ": buttons in the box");
    Check(ok != nullptr && GetDlgCtrlID(ok) == IDOK, what + ": the box's button is OK");
    CheckNumber(icons, 1, what + ": icons in the box");

    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    Check(WaitUntil([&] { return !IsWindow(box); }), what + ": OK dismisses the box");
    Check(WaitUntil([&] { return IsWindowEnabled(program.window) != FALSE; }),
          what + ": the converter window is enabled again");
    return shown;
}

// A conversion that fails: the box's caption and text, the fields it
// leaves, and the focus back on the clicked button.
void CheckFailure(const Program& program, std::string_view button, const FieldSet& before,
                  std::u16string_view expectedText, const FieldSet& expectedAfter, const std::string& what) {
    const std::u16string_view expectedCaption = program.title;
    program.SetFields(before);
    program.PostClick(button);
    const std::optional<Box> box = ReadAndDismissBox(program, what);
    if (!box) return;
    CheckText(box->caption, expectedCaption, what + ": box caption");
    CheckText(box->text, expectedText, what + ": box text");
    Check(program.Fields() == expectedAfter,
          what + ": the fields after the failure are as the conversion left them");
    Check(WaitUntil([&] { return program.Focus() == program.Control(button); }),
          what + ": the focus is back on " + std::string(button) + ", found on " + program.FocusName());
}

// The fields that `conversion` leaves, computed here by the same core, so
// a failure part-way shows the same partial writes as in the window.
FieldSet Converted(void (&conversion)(FieldSet&), FieldSet fields) {
    try {
        conversion(fields);
    } catch (const angulos::ConversionFailure&) {
    }
    return fields;
}

std::u16string FailureOf(void (&conversion)(FieldSet&), FieldSet fields) {
    try {
        conversion(fields);
    } catch (const angulos::ConversionFailure& failure) {
        return failure.message();
    }
    return u"<no failure>";
}

void CheckWindowFrame(const Program& program) {
    CheckText(ClassName(program.window), u"TConverter", "window class");
    const LONG style = GetWindowLongW(program.window, GWL_STYLE);
    Check((style & WS_CAPTION) == WS_CAPTION, "the window has a caption");
    Check((style & WS_SYSMENU) != 0, "the window has a system menu");
    Check((style & WS_MINIMIZEBOX) != 0, "the window has a minimise box");
    Check((style & WS_MAXIMIZEBOX) == 0, "the window has no maximise box");
    Check((style & WS_THICKFRAME) == 0, "the window has no sizing border");

    RECT client{};
    GetClientRect(program.window, &client);
    CheckNumber(client.right, shell::kDesignClientWidth, "client width at 96 pixels per inch");
    CheckNumber(client.bottom, shell::kDesignClientHeight, "client height at 96 pixels per inch");

    // Centred on the rectangle that bounds all screens, each half divided
    // on its own.
    RECT outer{};
    GetWindowRect(program.window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    CheckNumber(outer.left, std::max(left, GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2 + left - width / 2),
                "window left");
    CheckNumber(outer.top, std::max(top, GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2 + top - height / 2),
                "window top");
}

void CheckControls(const Program& program) {
    std::size_t children = Children(program.window).size();
    CheckNumber(static_cast<long long>(children), 22, "controls in the window");

    for (const shell::Control& control : shell::Controls()) {
        const std::string name(control.name);
        const HWND child = program.Control(control.name);
        Check(child != nullptr, name + " exists");
        if (child == nullptr) continue;
        const shell::Rect rect = ClientRectOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        const LONG exStyle = GetWindowLongW(child, GWL_EXSTYLE);
        CheckText(TextOf(child), control.text, name + " text");
        switch (control.kind) {
            case shell::ControlKind::Label:
                CheckText(ClassName(child), u"Static", name + " class");
                Check(rect.left == control.rect.left && rect.top == control.rect.top,
                      name + " stands at " + Show(control.rect) + ", found " + Show(rect));
                if (control.sizing == shell::Sizing::CentredText) {
                    Check(rect == control.rect,
                          name + " spans " + Show(control.rect) + ", found " + Show(rect));
                    CheckNumber(style & SS_TYPEMASK, SS_CENTER, name + " centres its text");
                }
                Check((style & WS_TABSTOP) == 0, name + " takes no focus");
                break;
            case shell::ControlKind::Edit:
                CheckText(ClassName(child), u"Edit", name + " class");
                Check(rect == control.rect, name + " at " + Show(control.rect) + ", found " + Show(rect));
                Check((exStyle & WS_EX_CLIENTEDGE) != 0, name + " has a sunken border");
                Check((style & ES_AUTOHSCROLL) != 0 && (style & ES_MULTILINE) == 0,
                      name + " is one scrolling line");
                break;
            case shell::ControlKind::Button:
                CheckText(ClassName(child), u"Button", name + " class");
                Check(rect == control.rect, name + " at " + Show(control.rect) + ", found " + Show(rect));
                break;
        }
    }

    // The dialog manager's idea of the tab order, all the way round.
    const auto order = shell::TabOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string_view next = order[(i + 1) % order.size()];
        Check(GetNextDlgTabItem(program.window, program.Control(order[i]), FALSE) == program.Control(next),
              "Tab from " + std::string(order[i]) + " goes to " + std::string(next));
    }
}

void CheckStartState(const Program& program) {
    Check(program.Fields() == angulos::InitialFieldSet(), "the fields start with the initial texts");
    Check(WaitUntil([&] { return program.Focus() == program.Control("grausGD"); }),
          "the focus starts in grausGD, found on " + program.FocusName());
    DWORD_PTR selection = 0;
    SendMessageTimeoutW(program.Control("grausGD"), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                        &selection);
    CheckNumber(LOWORD(selection), 0, "grausGD selection start");
    CheckNumber(HIWORD(selection), 9, "grausGD selection end (all of \"38.719800\")");
}

void CheckConversions(const Program& program) {
    // The first conversion of the initial texts, as the design describes it.
    Check(program.Click("Button1"), "Button1 returns without a box");
    FieldSet expected{u"38.719800", u"38", u"43", u"11.279", u"38", u"43", u"187.999"};
    Check(program.Fields() == expected, "Button1 on the initial texts writes 38 43 11.279 and 38 43 187.999");

    // The other two rows, against the core itself.
    const FieldSet dms{u"0", u"-12", u"59", u"59.9999", u"0", u"0", u"0"};
    program.SetFields(dms);
    Check(program.Click("Button2"), "Button2 returns without a box");
    Check(program.Fields() == Converted(angulos::ConvertDegreesMinutesSeconds, dms),
          "Button2 writes what the conversion writes");

    const FieldSet dm{u"0", u"0", u"0", u"0", u"179", u"7", u"999,5"};
    program.SetFields(dm);
    Check(program.Click("Button4"), "Button4 returns without a box");
    Check(program.Fields() == Converted(angulos::ConvertDecimalMinutes, dm),
          "Button4 writes what the conversion writes");
}

void CheckFailures(const Program& program) {
    const FieldSet initial = angulos::InitialFieldSet();
    FieldSet abc = initial;
    abc.grausGD = u"abc";
    CheckFailure(program, "Button1", abc, u"'abc' is not a valid floating point value.", abc, "grausGD abc");

    FieldSet commas = initial;
    commas.grausGD = u"38,7,1";
    CheckFailure(program, "Button1", commas, u"'38.7.1' is not a valid floating point value.", commas,
                 "grausGD 38,7,1");

    FieldSet huge = initial;
    huge.grausGD = u"1e309";
    CheckFailure(program, "Button1", huge, u"Floating point overflow.", huge, "grausGD 1e309");

    // Part-way: the decimal degrees and the first two fields of the last
    // row are written before the seconds fail.
    FieldSet seconds = initial;
    seconds.segundos = u"1e18";
    const FieldSet partial = Converted(angulos::ConvertDegreesMinutesSeconds, seconds);
    Check(partial.grausGD != seconds.grausGD && partial.gm_decimais == seconds.gm_decimais,
          "segundos 1e18 fails part-way in the core");
    CheckFailure(program, "Button2", seconds, u"Invalid floating point operation.", partial, "segundos 1e18");

    // A text of thousands of characters is shown elided, not as a box wider
    // than the screen.
    FieldSet longText = initial;
    longText.grausGD = std::u16string(5000, u'7') + u"x";
    const std::u16string elided = shell::FailureBoxText(FailureOf(angulos::ConvertDecimalDegrees, longText));
    Check(elided.size() < 200 && elided.find(shell::kEllipsis) != std::u16string::npos,
          "the long text's message is elided");
    CheckFailure(program, "Button1", longText, elided, longText, "grausGD of 5001 characters");

    // And the next conversion works as ever.
    program.SetFields(initial);
    Check(program.Click("Button1"), "Button1 after the failures returns without a box");
    CheckText(TextOf(program.Control("segundos")), u"11.279", "segundos after the failures");
}

// Keyboard input as a user types it; the window has to be the foreground
// one for that.
void Press(WORD key, bool shift = false) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (shift) add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift) add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool FocusBecomes(const Program& program, std::string_view name) {
    return WaitUntil([&] { return program.Focus() == program.Control(name); });
}

void CheckKeyboard(const Program& program) {
    SetForegroundWindow(program.window);
    Check(WaitUntil([&] { return GetForegroundWindow() == program.window; }),
          "the window comes to the foreground");
    program.SetFields(angulos::InitialFieldSet());

    // Tab all the way round, and each field entered from the keyboard has
    // its text selected.
    SendMessageTimeoutW(program.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(program.Control("grausGD")),
                        TRUE, SMTO_ABORTIFHUNG, kMessageTimeoutMs, nullptr);
    Check(FocusBecomes(program, "grausGD"), "the focus is put in grausGD, found on " + program.FocusName());
    const auto order = shell::TabOrder();
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const std::string_view next = order[i % order.size()];
        Press(VK_TAB);
        Check(FocusBecomes(program, next),
              "Tab goes to " + std::string(next) + ", found on " + program.FocusName());
    }
    Press(VK_TAB, true);
    Check(FocusBecomes(program, "Button4"),
          "Shift+Tab from grausGD goes to Button4, found on " + program.FocusName());
    Press(VK_TAB);
    Press(VK_TAB);
    Check(FocusBecomes(program, "graus"),
          "Tab twice from Button4 goes to graus, found on " + program.FocusName());
    DWORD_PTR selection = 0;
    SendMessageTimeoutW(program.Control("graus"), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                        &selection);
    Check(LOWORD(selection) == 0 && HIWORD(selection) == 2,
          "graus entered by Tab has its whole text selected");

    // In an edit field an arrow key moves the caret, not the focus: the Tab
    // after it, handled in turn, goes on from graus.
    Press(VK_DOWN);
    Press(VK_TAB);
    Check(FocusBecomes(program, "minutos"),
          "Down in graus, then Tab, goes to minutos, found on " + program.FocusName());

    // While a button has the focus the arrow keys move it along the tab
    // order, out of the buttons too.
    Press(VK_TAB);
    Press(VK_TAB);
    Check(FocusBecomes(program, "Button1"),
          "Tab twice from minutos goes to Button1, found on " + program.FocusName());
    const struct {
        WORD key;
        std::string_view to;
    } arrows[] = {{VK_DOWN, "Button2"}, {VK_RIGHT, "Button3"}, {VK_RIGHT, "graus2"}};
    for (const auto& arrow : arrows) {
        Press(arrow.key);
        Check(FocusBecomes(program, arrow.to),
              "an arrow key goes to " + std::string(arrow.to) + ", found on " + program.FocusName());
    }
    // Past the last button the arrow wraps round to the first field, as
    // Tab does, and never lands on a label.
    for (int i = 0; i < 3; ++i) Press(VK_TAB);
    Check(FocusBecomes(program, "Button4"),
          "Tab thrice from graus2 goes to Button4, found on " + program.FocusName());
    Press(VK_DOWN);
    Check(FocusBecomes(program, "grausGD"),
          "Down from Button4 goes to grausGD, found on " + program.FocusName());
    Press(VK_TAB, true);
    Press(VK_RIGHT);
    Check(FocusBecomes(program, "grausGD"),
          "Right from Button4 goes to grausGD, found on " + program.FocusName());
    for (int i = 0; i < 6; ++i) Press(VK_TAB);
    Check(FocusBecomes(program, "Button3"),
          "Tab six times from grausGD goes to Button3, found on " + program.FocusName());
    Press(VK_UP);
    Check(FocusBecomes(program, "Button2"),
          "Up from Button3 goes to Button2, found on " + program.FocusName());
    Press(VK_LEFT);
    Press(VK_LEFT);
    Check(FocusBecomes(program, "segundos"),
          "Left twice from Button2 goes to segundos, found on " + program.FocusName());

    // Enter in an edit field and Esc anywhere do nothing; Enter and Space
    // on a button click it.
    const FieldSet before{u"1.5", u"2", u"3", u"4", u"5", u"6", u"7"};
    program.SetFields(before);
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    Press(VK_TAB);
    Check(FocusBecomes(program, "Button1"),
          "Enter and Esc in segundos, then Tab, go to Button1, found on " + program.FocusName());
    Check(program.Fields() == before, "Enter and Esc in an edit field change no field");
    Press(VK_ESCAPE);
    Press(VK_RETURN);
    const FieldSet byEnter = Converted(angulos::ConvertDecimalDegrees, before);
    Check(WaitUntil([&] { return program.Fields() == byEnter; }), "Enter on Button1 runs its conversion");
    Press(VK_DOWN);
    Check(FocusBecomes(program, "Button2"),
          "Down from Button1 goes to Button2, found on " + program.FocusName());
    Press(VK_SPACE);
    const FieldSet bySpace = Converted(angulos::ConvertDegreesMinutesSeconds, byEnter);
    Check(WaitUntil([&] { return program.Fields() == bySpace; }), "Space on Button2 runs its conversion");

    // A failure from the keyboard comes to the same box, and the focus
    // goes back to the button.
    SetTextOf(program.Control("segundos"), u"x");
    Press(VK_RETURN);
    if (const std::optional<Box> box = ReadAndDismissBox(program, "Enter on Button2 with segundos x")) {
        CheckText(box->text, u"'x' is not a valid floating point value.",
                  "Enter on Button2 with segundos x: text");
    }
    Check(FocusBecomes(program, "Button2"),
          "the focus is back on Button2 after the box, found on " + program.FocusName());
    Check(GetForegroundWindow() == program.window, "the converter window is active again after the box");
}

std::u16string VersionString(const std::vector<BYTE>& record, const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\081604E4\\") + name;
    if (!VerQueryValueW(record.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
        return u"<none>";
    }
    // The length counts the terminating zero where there is one.
    std::wstring_view text(value, length);
    if (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
    return FromWide(text);
}

void CheckVersionRecord(const std::wstring& executable) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &ignored);
    Check(size > 0, "the executable has a version record");
    if (size == 0) return;
    std::vector<BYTE> record(size);
    Check(GetFileVersionInfoW(executable.c_str(), 0, size, record.data()) != 0,
          "the version record can be read");

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                   &length);
    CheckNumber(length, sizeof(Translation), "one translation in the version record");
    if (translation != nullptr && length >= sizeof(Translation)) {
        CheckNumber(translation->language, 0x0816, "version record language, Portuguese (Portugal)");
        CheckNumber(translation->codePage, 1252, "version record code page");
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    Check(fixed != nullptr && fixed->dwSignature == VS_FFI_SIGNATURE,
          "the version record has its fixed part");
    if (fixed != nullptr) {
        CheckNumber(fixed->dwFileVersionMS, MAKELONG(0, 1), "file version 1.0");
        CheckNumber(fixed->dwFileVersionLS, 0, "file version .0.0");
        CheckNumber(fixed->dwProductVersionMS, MAKELONG(0, 1), "product version 1.0");
        CheckNumber(fixed->dwProductVersionLS, 0, "product version .0.0");
        CheckNumber(fixed->dwFileType, VFT_APP, "file type application");
    }
    CheckText(VersionString(record, L"FileVersion"), u"1.0.0.0", "FileVersion text");
    CheckText(VersionString(record, L"ProductVersion"), u"1.0.0.0", "ProductVersion text");
    CheckText(VersionString(record, L"ProductName"), u"angulos", "ProductName");
    CheckText(VersionString(record, L"OriginalFilename"), u"angulos.exe", "OriginalFilename");
}

// The icon group MAINICON: the 14 pictures, by size and colour depth.
void CheckIconGroup(const std::wstring& executable) {
    const HMODULE image = LoadLibraryExW(executable.c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    Check(image != nullptr, "the executable's resources can be loaded");
    if (image == nullptr) return;
    const HRSRC group = FindResourceW(image, L"MAINICON", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    Check(group != nullptr, "the icon group MAINICON exists");
    if (group != nullptr) {
#pragma pack(push, 2)
        struct Entry {
            BYTE width, height, colours, reserved;
            WORD planes, bitCount;
            DWORD bytes;
            WORD id;
        };
        struct Directory {
            WORD reserved, type, count;
            Entry entries[1];
        };
#pragma pack(pop)
        const auto* directory = static_cast<const Directory*>(LockResource(LoadResource(image, group)));
        CheckNumber(directory->count, 14, "pictures in MAINICON");
        std::vector<std::string> found;
        for (WORD i = 0; i < directory->count; ++i) {
            const Entry& entry = directory->entries[i];
            const int width = entry.width == 0 ? 256 : entry.width;
            found.push_back(std::to_string(width) + "/" + std::to_string(entry.bitCount));
        }
        const std::vector<std::string> expected = {"256/32", "128/32", "96/32", "80/32", "72/32",
                                                   "64/32",  "48/32",  "32/32", "24/32", "16/32",
                                                   "48/8",   "32/8",   "24/8",  "16/8"};
        Check(found == expected, "MAINICON holds 256 to 16 pixels in 32 bits and 48 to 16 in 256 colours");
        // The manifest, read as the loader reads it.
        const HRSRC manifest =
            FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
        Check(manifest != nullptr, "the executable has its manifest");
    }
    FreeLibrary(image);
}

// The executable copied under another name, to see the title follow it.
std::wstring CopiedAs(const std::wstring& executable, const wchar_t* name) {
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring copy = std::wstring(folder) + name;
    Check(CopyFileW(executable.c_str(), copy.c_str(), FALSE) != 0, "the executable can be copied");
    return copy;
}

// Minimised to the taskbar and restored, the window comes back unchanged,
// the focus on the control that had it.
void CheckMinimiseAndRestore(const Program& program) {
    const HWND focus = program.Focus();
    const FieldSet fields = program.Fields();
    PostMessageW(program.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Check(WaitUntil([&] { return IsIconic(program.window) != FALSE; }),
          "the minimise command minimises the window");
    PostMessageW(program.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    Check(WaitUntil([&] { return IsIconic(program.window) == FALSE; }),
          "the restore command restores the window");
    // Wine clears the iconic state before it sizes the window back, so the
    // size gets a moment of its own.
    Check(WaitUntil([&] {
              RECT client{};
              GetClientRect(program.window, &client);
              return client.right == shell::kDesignClientWidth && client.bottom == shell::kDesignClientHeight;
          }),
          "the restored window keeps its client area");
    Check(WaitUntil([&] { return program.Focus() == focus; }),
          "the focus is back on the control that had it, found on " + program.FocusName());
    Check(program.Fields() == fields, "the fields are unchanged after minimising");
}

// A change of the regional settings while the program runs: the decimal
// point stays ".", and the next conversion reads and writes as before.
void CheckSettingsChange(const Program& program) {
    wchar_t decimal[8]{};
    wchar_t thousand[8]{};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, static_cast<int>(std::size(decimal)));
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, static_cast<int>(std::size(thousand)));
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L",");
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, L".");
    DWORD_PTR result = 0;
    SendMessageTimeoutW(program.window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result);

    FieldSet fields = angulos::InitialFieldSet();
    fields.grausGD = u"38.7198";
    program.SetFields(fields);
    Check(program.Click("Button1"), "Button1 after a change of the decimal separator returns without a box");
    const FieldSet after = program.Fields();
    Check(after == Converted(angulos::ConvertDecimalDegrees, fields) && after.segundos == u"11.279",
          "after the decimal separator became \",\" the window still reads and writes \".\"");

    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand);
    SendMessageTimeoutW(program.window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: window_test path\\to\\angulos.exe\n");
        return 2;
    }
    // The expected texts come from the same core, which needs the same
    // arithmetic as the program.
    if (!angulos::SetUpFloatingPoint()) {
        std::printf("window_test: the extended precision does not hold\n");
        return 1;
    }
    angulos::SetDecimalPoint(u'.');
    const std::wstring executable = argv[1];

    CheckVersionRecord(executable);
    CheckIconGroup(executable);

    {
        // The title of "angulos.exe" keeps its first letter small.
        Program program(executable, u"angulos");
        if (program.Started()) {
            CheckWindowFrame(program);
            CheckControls(program);
            CheckStartState(program);
            CheckConversions(program);
            CheckFailures(program);
            CheckKeyboard(program);
            CheckMinimiseAndRestore(program);
            CheckSettingsChange(program);
            // The close box sends WM_CLOSE.
            PostMessageW(program.window, WM_CLOSE, 0, 0);
            CheckEnds(program, "WM_CLOSE");
        }
    }
    {
        Program program(CopiedAs(executable, L"Angulos.Beta.exe"), u"Angulos");
        if (program.Started()) {
            FieldSet abc = angulos::InitialFieldSet();
            abc.grausGD = u"abc";
            CheckFailure(program, "Button1", abc, u"'abc' is not a valid floating point value.", abc,
                         "Angulos.Beta.exe");
            PostMessageW(program.Control("Button3"), BM_CLICK, 0, 0);
            CheckEnds(program, "SAIR");
        }
    }
    {
        Program program(CopiedAs(executable, L"ANGULOS.EXE"), u"Angulos");
        if (program.Started()) {
            FieldSet empty = angulos::InitialFieldSet();
            empty.grausGD.clear();
            CheckFailure(program, "Button1", empty, u"'' is not a valid floating point value.", empty,
                         "ANGULOS.EXE, grausGD empty");
            // Close in the system menu.
            PostMessageW(program.window, WM_SYSCOMMAND, SC_CLOSE, 0);
            CheckEnds(program, "Close in the system menu");
        }
    }
    {
        Program program(executable, u"angulos");
        if (program.Started()) {
            SetForegroundWindow(program.window);
            Check(WaitUntil([&] { return GetForegroundWindow() == program.window; }),
                  "the window comes to the foreground");
            INPUT keys[4]{};
            const WORD codes[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
            for (int i = 0; i < 4; ++i) {
                keys[i].type = INPUT_KEYBOARD;
                keys[i].ki.wVk = codes[i];
                keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
            }
            SendInput(4, keys, sizeof(INPUT));
            CheckEnds(program, "Alt+F4");
        }
    }
    {
        Program program(executable, u"angulos");
        if (program.Started()) {
            SetForegroundWindow(program.window);
            SendMessageTimeoutW(program.window, WM_NEXTDLGCTL,
                                reinterpret_cast<WPARAM>(program.Control("Button3")), TRUE, SMTO_ABORTIFHUNG,
                                kMessageTimeoutMs, nullptr);
            Check(FocusBecomes(program, "Button3"), "SAIR takes the focus, found on " + program.FocusName());
            Press(VK_RETURN);
            CheckEnds(program, "Enter on SAIR");
        }
    }

    std::printf("window_test: %d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}
