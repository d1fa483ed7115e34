// window_test: drives angulos.exe from outside, as a user's tools would,
// through window messages and keyboard input, and checks what its window
// shows.  A GoogleTest suite; run under Wine (tests/win32/wine-run.sh) or on
// Windows:
//
//   window_test.exe path\to\angulos.exe [GoogleTest options]
//
// Every wait is bounded; a check that fails says what it expected and what
// it found.  Every test that runs the program first finds its window, so a
// run in which the program never started cannot pass.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "angulos/conversion.hpp"
#include "UConv.hpp"
#include "accessible_names.hpp"
#include "control_ids.hpp"
#include "font_measurer.hpp"
#include "shell/control_table.hpp"
#include "shell/failure_rule.hpp"
#include "shell/layout_rule.hpp"
#include "shell/window_position.hpp"
#include "wide_text.hpp"

namespace {

namespace shell = angulos::shell;
using angulos::Field;
using angulos::FieldSet;
using angulos::Row;
using angulos::win32::FromWide;
using angulos::win32::ToWide;
using shell::ControlId;
using namespace std::chrono_literals;

// How long anything may take before the test calls it hung.  Wine starts a
// program in well under a second on this machine; the margin is for a
// loaded CI machine, and a passing run never waits for it.
constexpr auto kPatience = 20s;
constexpr UINT kMessageTimeoutMs = 10'000;

// The program under test, from the command line.
std::wstring& Executable() {
    static std::wstring executable;
    return executable;
}

// The resolution the screen is to report, from the command line (96 unless
// given).
int& ExpectedPixelsPerInch() {
    static int pixelsPerInch = shell::kDesignPixelsPerInch;
    return pixelsPerInch;
}

std::string Utf8(std::u16string_view text) { return angulos::ToUtf8(text); }

// The layout that the shared rule gives on this screen, with the fonts
// measured here as the program measures them.
const shell::Layout& ExpectedLayout() {
    static const shell::Layout layout = [] {
        std::map<int, HFONT> fonts;
        const shell::Layout result =
            shell::LayOut(angulos::win32::ScreenPixelsPerInch(), angulos::win32::GdiFontMeasurer(fonts));
        for (const auto& [height, font] : fonts) DeleteObject(font);
        return result;
    }();
    return layout;
}

bool AtDesignResolution() { return angulos::win32::ScreenPixelsPerInch() == shell::kDesignPixelsPerInch; }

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

BOOL CALLBACK FindVisibleBox(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && ClassName(window) == u"#32770") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::string NameOf(ControlId id) { return std::string(shell::Design(id).name); }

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
            ADD_FAILURE() << Utf8(FromWide(executable)) << " cannot be started (error " << GetLastError()
                          << ")";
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
        EXPECT_TRUE(window != nullptr) << "the window \"" + Utf8(shell::kCaption) + "\" appears";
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

    HWND Control(ControlId id) const { return GetDlgItem(window, angulos::win32::ChildId(id)); }
    HWND Control(Field field) const { return Control(shell::ControlOf(field)); }

    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(ThreadId(), &info) ? info.hwndFocus : nullptr;
    }

    std::string FocusName() const {
        const HWND focus = Focus();
        for (const shell::Control& control : shell::Controls()) {
            if (Control(control.id) == focus) return std::string(control.name);
        }
        return focus == nullptr ? "nothing" : "a window that is no control (" + Utf8(ClassName(focus)) + ")";
    }

    FieldSet Fields() const {
        FieldSet fields;
        for (const Field field : angulos::kFields) angulos::Text(fields, field) = TextOf(Control(field));
        return fields;
    }

    void SetFields(const FieldSet& fields) const {
        for (const Field field : angulos::kFields) SetTextOf(Control(field), angulos::Text(fields, field));
    }

    // A click that is expected to succeed: BM_CLICK returns once the
    // button's handler has run.  A box opened by a failure would keep it
    // from returning; the timeout turns that into a failed check.
    bool Click(ControlId button) const {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(Control(button), BM_CLICK, 0, 0, SMTO_NORMAL, kMessageTimeoutMs,
                                   &result) != 0;
    }

    // A click that opens a box: posted, since the box's own loop keeps the
    // click from returning until the box is dismissed.
    void PostClick(ControlId button) const { PostMessageW(Control(button), BM_CLICK, 0, 0); }

    // The program's message box, once it is shown.
    HWND WaitForBox() const {
        HWND box = nullptr;
        WaitUntil([&] {
            box = nullptr;
            EnumThreadWindows(ThreadId(), &FindVisibleBox, reinterpret_cast<LPARAM>(&box));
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
    EXPECT_TRUE(code.has_value()) << how + ": the program ends";
    if (code) {
        EXPECT_EQ(*code, 0u) << how + ": exit code";
    }
}

// What the box shows, and that it is the program's modal error box.
struct Box {
    std::u16string caption;
    std::u16string text;
};

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// Reads the open box, checks its form (owner, modality, icon, one OK
// button), dismisses it and waits until it is gone.
std::optional<Box> ReadAndDismissBox(const Program& program, const std::string& what) {
    const HWND box = program.WaitForBox();
    EXPECT_TRUE(box != nullptr) << what + ": a message box appears";
    if (box == nullptr) return std::nullopt;

    Box shown{TextOf(box), TextOf(GetDlgItem(box, 0xFFFF))};
    EXPECT_TRUE(GetWindow(box, GW_OWNER) == program.window)
        << what + ": the box is owned by the converter window";
    EXPECT_TRUE(!IsWindowEnabled(program.window))
        << what + ": the converter window is disabled while the box is open";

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
    EXPECT_EQ(buttons, 1) << what + ": buttons in the box";
    EXPECT_TRUE(ok != nullptr && GetDlgCtrlID(ok) == IDOK) << what + ": the box's button is OK";
    EXPECT_EQ(icons, 1) << what + ": icons in the box";

    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << what + ": OK dismisses the box";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(program.window) != FALSE; }))
        << what + ": the converter window is enabled again";
    return shown;
}

// A conversion that fails: the box's caption and text, the fields it
// leaves, and the focus back on the clicked button.
void CheckFailure(const Program& program, ControlId button, const FieldSet& before,
                  std::u16string_view expectedText, const FieldSet& expectedAfter, const std::string& what) {
    const std::u16string_view expectedCaption = program.title;
    program.SetFields(before);
    program.PostClick(button);
    const std::optional<Box> box = ReadAndDismissBox(program, what);
    if (!box) return;
    EXPECT_EQ(Utf8(box->caption), Utf8(expectedCaption)) << what + ": box caption";
    EXPECT_EQ(Utf8(box->text), Utf8(expectedText)) << what + ": box text";
    EXPECT_TRUE(program.Fields() == expectedAfter)
        << what + ": the fields after the failure are as the conversion left them";
    EXPECT_TRUE(WaitUntil([&] { return program.Focus() == program.Control(button); }))
        << what + ": the focus is back on " + NameOf(button) + ", found on " + program.FocusName();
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
    EXPECT_EQ(Utf8(ClassName(program.window)), Utf8(u"TConverter")) << "window class";
    const LONG style = GetWindowLongW(program.window, GWL_STYLE);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION) << "the window has a caption";
    EXPECT_TRUE((style & WS_SYSMENU) != 0) << "the window has a system menu";
    EXPECT_TRUE((style & WS_MINIMIZEBOX) != 0) << "the window has a minimise box";
    EXPECT_TRUE((style & WS_MAXIMIZEBOX) == 0) << "the window has no maximise box";
    EXPECT_TRUE((style & WS_THICKFRAME) == 0) << "the window has no sizing border";

    RECT client{};
    GetClientRect(program.window, &client);
    const shell::Size expected = ExpectedLayout().client;
    EXPECT_EQ(client.right, expected.width) << "client width";
    EXPECT_EQ(client.bottom, expected.height) << "client height";
    if (AtDesignResolution()) {
        EXPECT_EQ(client.right, shell::kDesignClientWidth) << "client width at 96 pixels per inch";
        EXPECT_EQ(client.bottom, shell::kDesignClientHeight) << "client height at 96 pixels per inch";
    }

    // Centred on the rectangle that bounds all screens, each half divided
    // on its own.
    RECT outer{};
    GetWindowRect(program.window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    EXPECT_EQ(outer.left, std::max(left, GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2 + left - width / 2))
        << "window left";
    EXPECT_EQ(outer.top, std::max(top, GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2 + top - height / 2))
        << "window top";
}

void CheckControls(const Program& program) {
    std::size_t children = Children(program.window).size();
    EXPECT_EQ(static_cast<long long>(children), 22) << "controls in the window";

    for (const shell::Control& control : shell::Controls()) {
        const std::string name(control.name);
        const HWND child = program.Control(control.id);
        EXPECT_TRUE(child != nullptr) << name + " exists";
        if (child == nullptr) continue;
        const shell::Rect rect = ClientRectOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        const LONG exStyle = GetWindowLongW(child, GWL_EXSTYLE);
        EXPECT_EQ(Utf8(TextOf(child)), Utf8(control.text)) << name + " text";
        // Where the shared layout rule puts it on this screen.
        EXPECT_TRUE(rect == ExpectedLayout().rects[control.id])
            << name + " at " + Show(ExpectedLayout().rects[control.id]) + ", found " + Show(rect);
        // At 96 pixels per inch, where the design puts it: the labels only
        // where they start, their size being that of their text.
        const bool design = AtDesignResolution();
        switch (control.kind) {
            case shell::ControlKind::Label:
                EXPECT_EQ(Utf8(ClassName(child)), Utf8(u"Static")) << name + " class";
                EXPECT_TRUE(!design || (rect.left == control.rect.left && rect.top == control.rect.top))
                    << name + " stands at " + Show(control.rect) + ", found " + Show(rect);
                if (control.sizing == shell::Sizing::CentredText) {
                    EXPECT_TRUE(!design || rect == control.rect)
                        << name + " spans " + Show(control.rect) + ", found " + Show(rect);
                    EXPECT_EQ(style & SS_TYPEMASK, SS_CENTER) << name + " centres its text";
                }
                EXPECT_TRUE((style & WS_TABSTOP) == 0) << name + " takes no focus";
                break;
            case shell::ControlKind::Edit:
                EXPECT_EQ(Utf8(ClassName(child)), Utf8(u"Edit")) << name + " class";
                EXPECT_TRUE(!design || rect == control.rect)
                    << name + " at " + Show(control.rect) + ", found " + Show(rect);
                EXPECT_TRUE((exStyle & WS_EX_CLIENTEDGE) != 0) << name + " has a sunken border";
                EXPECT_TRUE((style & ES_AUTOHSCROLL) != 0 && (style & ES_MULTILINE) == 0)
                    << name + " is one scrolling line";
                break;
            case shell::ControlKind::Button:
                EXPECT_EQ(Utf8(ClassName(child)), Utf8(u"Button")) << name + " class";
                EXPECT_TRUE(!design || rect == control.rect)
                    << name + " at " + Show(control.rect) + ", found " + Show(rect);
                break;
        }
    }

    // The dialog manager's idea of the tab order, all the way round.
    const auto& order = shell::kTabOrder;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ControlId next = order[(i + 1) % order.size()];
        EXPECT_TRUE(GetNextDlgTabItem(program.window, program.Control(order[i]), FALSE) ==
                    program.Control(next))
            << "Tab from " + NameOf(order[i]) + " goes to " + NameOf(next);
    }
}

void CheckStartState(const Program& program) {
    EXPECT_TRUE(program.Fields() == angulos::InitialFieldSet()) << "the fields start with the initial texts";
    EXPECT_TRUE(WaitUntil([&] { return program.Focus() == program.Control(ControlId::grausGD); }))
        << "the focus starts in grausGD, found on " + program.FocusName();
    DWORD_PTR selection = 0;
    SendMessageTimeoutW(program.Control(ControlId::grausGD), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG,
                        kMessageTimeoutMs, &selection);
    EXPECT_EQ(LOWORD(selection), 0) << "grausGD selection start";
    EXPECT_EQ(HIWORD(selection), 9) << "grausGD selection end (all of \"38.719800\")";
}

void CheckConversions(const Program& program) {
    // The first conversion of the initial texts, as the design describes it.
    EXPECT_TRUE(program.Click(ControlId::Button1)) << "Button1 returns without a box";
    FieldSet expected{u"38.719800", u"38", u"43", u"11.279", u"38", u"43", u"187.999"};
    EXPECT_TRUE(program.Fields() == expected)
        << "Button1 on the initial texts writes 38 43 11.279 and 38 43 187.999";

    // The other two rows, against the core itself.
    const FieldSet dms{u"0", u"-12", u"59", u"59.9999", u"0", u"0", u"0"};
    program.SetFields(dms);
    EXPECT_TRUE(program.Click(ControlId::Button2)) << "Button2 returns without a box";
    EXPECT_TRUE(program.Fields() == Converted(angulos::ConvertDegreesMinutesSeconds, dms))
        << "Button2 writes what the conversion writes";

    const FieldSet dm{u"0", u"0", u"0", u"0", u"179", u"7", u"999,5"};
    program.SetFields(dm);
    EXPECT_TRUE(program.Click(ControlId::Button4)) << "Button4 returns without a box";
    EXPECT_TRUE(program.Fields() == Converted(angulos::ConvertDecimalMinutes, dm))
        << "Button4 writes what the conversion writes";
}

void CheckFailures(const Program& program) {
    const FieldSet initial = angulos::InitialFieldSet();
    FieldSet abc = initial;
    abc.grausGD = u"abc";
    CheckFailure(program, ControlId::Button1, abc, u"'abc' is not a valid floating point value.", abc,
                 "grausGD abc");

    FieldSet commas = initial;
    commas.grausGD = u"38,7,1";
    CheckFailure(program, ControlId::Button1, commas, u"'38.7.1' is not a valid floating point value.",
                 commas, "grausGD 38,7,1");

    // The box is handed the user's text between a first strong isolate and
    // its pop, so that its override cannot reverse the words after it.
    FieldSet override = initial;
    override.grausGD = u"\u202E38.7198\u05D0\u05D1";
    CheckFailure(program, ControlId::Button1, override,
                 u"'\u2068\u202E38.7198\u05D0\u05D1\u2069' is not a valid floating point value.", override,
                 "grausGD with a right-to-left override");

    FieldSet huge = initial;
    huge.grausGD = u"1e309";
    CheckFailure(program, ControlId::Button1, huge, u"Floating point overflow.", huge, "grausGD 1e309");

    // Part-way: the decimal degrees and the first two fields of the last
    // row are written before the seconds fail.
    FieldSet seconds = initial;
    seconds.segundos = u"1e18";
    const FieldSet partial = Converted(angulos::ConvertDegreesMinutesSeconds, seconds);
    EXPECT_TRUE(partial.grausGD != seconds.grausGD && partial.gm_decimais == seconds.gm_decimais)
        << "segundos 1e18 fails part-way in the core";
    CheckFailure(program, ControlId::Button2, seconds, u"Invalid floating point operation.", partial,
                 "segundos 1e18");

    // A text of thousands of characters is shown elided, not as a box wider
    // than the screen.
    FieldSet longText = initial;
    longText.grausGD = std::u16string(5000, u'7') + u"x";
    const std::u16string elided = shell::FailureBoxText(FailureOf(angulos::ConvertDecimalDegrees, longText));
    EXPECT_TRUE(elided.size() < 200 && elided.find(shell::kEllipsis) != std::u16string::npos)
        << "the long text's message is elided";
    CheckFailure(program, ControlId::Button1, longText, elided, longText, "grausGD of 5001 characters");

    // And the next conversion works as ever.
    program.SetFields(initial);
    EXPECT_TRUE(program.Click(ControlId::Button1)) << "Button1 after the failures returns without a box";
    EXPECT_EQ(Utf8(TextOf(program.Control(ControlId::segundos))), Utf8(u"11.279"))
        << "segundos after the failures";
}

// A window's outer rectangle on the screen.
shell::Rect ScreenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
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

bool FocusBecomes(const Program& program, ControlId id) {
    return WaitUntil([&] { return program.Focus() == program.Control(id); });
}

void CheckKeyboard(const Program& program) {
    SetForegroundWindow(program.window);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.window; }))
        << "the window comes to the foreground";
    program.SetFields(angulos::InitialFieldSet());

    // Tab all the way round, and each field entered from the keyboard has
    // its text selected.
    SendMessageTimeoutW(program.window, WM_NEXTDLGCTL,
                        reinterpret_cast<WPARAM>(program.Control(ControlId::grausGD)), TRUE, SMTO_ABORTIFHUNG,
                        kMessageTimeoutMs, nullptr);
    EXPECT_TRUE(FocusBecomes(program, ControlId::grausGD))
        << "the focus is put in grausGD, found on " + program.FocusName();
    const auto& order = shell::kTabOrder;
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const ControlId next = order[i % order.size()];
        Press(VK_TAB);
        EXPECT_TRUE(FocusBecomes(program, next))
            << "Tab goes to " + NameOf(next) + ", found on " + program.FocusName();
    }
    Press(VK_TAB, true);
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button4))
        << "Shift+Tab from grausGD goes to Button4, found on " + program.FocusName();
    Press(VK_TAB);
    Press(VK_TAB);
    EXPECT_TRUE(FocusBecomes(program, ControlId::graus))
        << "Tab twice from Button4 goes to graus, found on " + program.FocusName();
    DWORD_PTR selection = 0;
    SendMessageTimeoutW(program.Control(ControlId::graus), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG,
                        kMessageTimeoutMs, &selection);
    EXPECT_TRUE(LOWORD(selection) == 0 && HIWORD(selection) == 2)
        << "graus entered by Tab has its whole text selected";

    // In an edit field an arrow key moves the caret, not the focus: the Tab
    // after it, handled in turn, goes on from graus.
    Press(VK_DOWN);
    Press(VK_TAB);
    EXPECT_TRUE(FocusBecomes(program, ControlId::minutos))
        << "Down in graus, then Tab, goes to minutos, found on " + program.FocusName();

    // While a button has the focus the arrow keys move it along the tab
    // order, out of the buttons too.
    Press(VK_TAB);
    Press(VK_TAB);
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button1))
        << "Tab twice from minutos goes to Button1, found on " + program.FocusName();
    const struct {
        WORD key;
        ControlId to;
    } arrows[] = {
        {VK_DOWN, ControlId::Button2}, {VK_RIGHT, ControlId::Button3}, {VK_RIGHT, ControlId::graus2}};
    for (const auto& arrow : arrows) {
        Press(arrow.key);
        EXPECT_TRUE(FocusBecomes(program, arrow.to))
            << "an arrow key goes to " + NameOf(arrow.to) + ", found on " + program.FocusName();
    }
    // Past the last button the arrow wraps round to the first field, as
    // Tab does, and never lands on a label.
    for (int i = 0; i < 3; ++i) Press(VK_TAB);
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button4))
        << "Tab thrice from graus2 goes to Button4, found on " + program.FocusName();
    Press(VK_DOWN);
    EXPECT_TRUE(FocusBecomes(program, ControlId::grausGD))
        << "Down from Button4 goes to grausGD, found on " + program.FocusName();
    Press(VK_TAB, true);
    Press(VK_RIGHT);
    EXPECT_TRUE(FocusBecomes(program, ControlId::grausGD))
        << "Right from Button4 goes to grausGD, found on " + program.FocusName();
    for (int i = 0; i < 6; ++i) Press(VK_TAB);
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button3))
        << "Tab six times from grausGD goes to Button3, found on " + program.FocusName();
    Press(VK_UP);
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button2))
        << "Up from Button3 goes to Button2, found on " + program.FocusName();
    Press(VK_LEFT);
    Press(VK_LEFT);
    EXPECT_TRUE(FocusBecomes(program, ControlId::segundos))
        << "Left twice from Button2 goes to segundos, found on " + program.FocusName();

    // Enter in an edit field and Esc anywhere do nothing; Enter and Space
    // on a button click it.
    const FieldSet before{u"1.5", u"2", u"3", u"4", u"5", u"6", u"7"};
    program.SetFields(before);
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    Press(VK_TAB);
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button1))
        << "Enter and Esc in segundos, then Tab, go to Button1, found on " + program.FocusName();
    EXPECT_TRUE(program.Fields() == before) << "Enter and Esc in an edit field change no field";
    Press(VK_ESCAPE);
    Press(VK_RETURN);
    const FieldSet byEnter = Converted(angulos::ConvertDecimalDegrees, before);
    EXPECT_TRUE(WaitUntil([&] { return program.Fields() == byEnter; }))
        << "Enter on Button1 runs its conversion";
    Press(VK_DOWN);
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button2))
        << "Down from Button1 goes to Button2, found on " + program.FocusName();
    Press(VK_SPACE);
    const FieldSet bySpace = Converted(angulos::ConvertDegreesMinutesSeconds, byEnter);
    EXPECT_TRUE(WaitUntil([&] { return program.Fields() == bySpace; }))
        << "Space on Button2 runs its conversion";

    // A failure from the keyboard comes to the same box, and the focus
    // goes back to the button.
    SetTextOf(program.Control(ControlId::segundos), u"x");
    Press(VK_RETURN);
    if (const std::optional<Box> box = ReadAndDismissBox(program, "Enter on Button2 with segundos x")) {
        EXPECT_EQ(Utf8(box->text), Utf8(u"'x' is not a valid floating point value."))
            << "Enter on Button2 with segundos x: text";
    }
    EXPECT_TRUE(FocusBecomes(program, ControlId::Button2))
        << "the focus is back on Button2 after the box, found on " + program.FocusName();
    EXPECT_TRUE(GetForegroundWindow() == program.window)
        << "the converter window is active again after the box";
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
    EXPECT_TRUE(size > 0) << "the executable has a version record";
    if (size == 0) return;
    std::vector<BYTE> record(size);
    EXPECT_TRUE(GetFileVersionInfoW(executable.c_str(), 0, size, record.data()) != 0)
        << "the version record can be read";

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                   &length);
    EXPECT_EQ(length, sizeof(Translation)) << "one translation in the version record";
    if (translation != nullptr && length >= sizeof(Translation)) {
        EXPECT_EQ(translation->language, 0x0816) << "version record language, Portuguese (Portugal)";
        EXPECT_EQ(translation->codePage, 1252) << "version record code page";
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    EXPECT_TRUE(fixed != nullptr && fixed->dwSignature == VS_FFI_SIGNATURE)
        << "the version record has its fixed part";
    if (fixed != nullptr) {
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1)) << "file version 1.0";
        EXPECT_EQ(fixed->dwFileVersionLS, 0) << "file version .0.0";
        EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1)) << "product version 1.0";
        EXPECT_EQ(fixed->dwProductVersionLS, 0) << "product version .0.0";
        EXPECT_EQ(fixed->dwFileType, VFT_APP) << "file type application";
    }
    EXPECT_EQ(Utf8(VersionString(record, L"FileVersion")), Utf8(u"1.0.0.0")) << "FileVersion text";
    EXPECT_EQ(Utf8(VersionString(record, L"ProductVersion")), Utf8(u"1.0.0.0")) << "ProductVersion text";
    EXPECT_EQ(Utf8(VersionString(record, L"ProductName")), Utf8(u"angulos")) << "ProductName";
    EXPECT_EQ(Utf8(VersionString(record, L"OriginalFilename")), Utf8(u"angulos.exe")) << "OriginalFilename";
}

// The icon group MAINICON: the 14 pictures, by size and colour depth.
void CheckIconGroup(const std::wstring& executable) {
    const HMODULE image = LoadLibraryExW(executable.c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    EXPECT_TRUE(image != nullptr) << "the executable's resources can be loaded";
    if (image == nullptr) return;
    const HRSRC group = FindResourceW(image, L"MAINICON", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    EXPECT_TRUE(group != nullptr) << "the icon group MAINICON exists";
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
        EXPECT_EQ(directory->count, 14) << "pictures in MAINICON";
        std::vector<std::string> found;
        for (WORD i = 0; i < directory->count; ++i) {
            const Entry& entry = directory->entries[i];
            const int width = entry.width == 0 ? 256 : entry.width;
            found.push_back(std::to_string(width) + "/" + std::to_string(entry.bitCount));
        }
        // The full-colour pictures in 32 bits, then the palette ones in 8, as
        // the one list of the icon's sizes gives them.
        std::vector<std::string> expected;
        for (const int size : {ANGULOS_ICON_FULL_COLOUR_SIZES}) expected.push_back(std::to_string(size) + "/32");
        for (const int size : {ANGULOS_ICON_PALETTE_SIZES}) expected.push_back(std::to_string(size) + "/8");
        EXPECT_TRUE(found == expected)
            << "MAINICON holds 256 to 16 pixels in 32 bits and 48 to 16 in 256 colours";
        // The manifest, read as the loader reads it.
        const HRSRC manifest =
            FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
        EXPECT_TRUE(manifest != nullptr) << "the executable has its manifest";
    }
    FreeLibrary(image);
}

// The executable copied under another name into the temporary folder, to
// see the title follow it; the copy goes again with this object.
class CopiedExecutable {
public:
    CopiedExecutable(const std::wstring& executable, const wchar_t* name) {
        wchar_t folder[MAX_PATH]{};
        GetTempPathW(MAX_PATH, folder);
        path = std::wstring(folder) + name;
        EXPECT_TRUE(CopyFileW(executable.c_str(), path.c_str(), FALSE) != 0)
            << "the executable can be copied";
    }
    ~CopiedExecutable() {
        // The program may still be letting go of its file for a moment.
        WaitUntil([&] { return DeleteFileW(path.c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND; });
    }
    CopiedExecutable(const CopiedExecutable&) = delete;
    CopiedExecutable& operator=(const CopiedExecutable&) = delete;

    std::wstring path;
};

// Minimised to the taskbar and restored, the window comes back unchanged,
// the focus on the control that had it.
void CheckMinimiseAndRestore(const Program& program) {
    const HWND focus = program.Focus();
    const FieldSet fields = program.Fields();
    const shell::Size client = ExpectedLayout().client;
    PostMessageW(program.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(program.window) != FALSE; }))
        << "the minimise command minimises the window";
    PostMessageW(program.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(program.window) == FALSE; }))
        << "the restore command restores the window";
    // Wine clears the iconic state before it sizes the window back, so the
    // size gets a moment of its own.
    EXPECT_TRUE(WaitUntil([&] {
        RECT now{};
        GetClientRect(program.window, &now);
        return now.right == client.width && now.bottom == client.height;
    })) << "the restored window keeps its client area";
    EXPECT_TRUE(WaitUntil([&] { return program.Focus() == focus; }))
        << "the focus is back on the control that had it, found on " + program.FocusName();
    EXPECT_TRUE(program.Fields() == fields) << "the fields are unchanged after minimising";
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
    EXPECT_TRUE(program.Click(ControlId::Button1))
        << "Button1 after a change of the decimal separator returns without a box";
    const FieldSet after = program.Fields();
    EXPECT_TRUE(after == Converted(angulos::ConvertDecimalDegrees, fields) && after.segundos == u"11.279")
        << "after the decimal separator became \",\" the window still reads and writes \".\"";

    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand);
    SendMessageTimeoutW(program.window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result);
}

// Moves the focus by the keyboard: the window has to be the foreground one.
void FocusByTab(const Program& program, ControlId to) {
    SetForegroundWindow(program.window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.window; }))
        << "the window comes to the foreground";
    for (std::size_t i = 0; i < shell::kTabOrder.size() && program.Focus() != program.Control(to); ++i) {
        Press(VK_TAB);
        WaitUntil([&, before = program.Focus()] { return program.Focus() != before; });
    }
    ASSERT_TRUE(FocusBecomes(program, to))
        << "Tab reaches " << NameOf(to) << ", found on " << program.FocusName();
}

// The program under test, started once for the tests that share it; they
// run in the order below, each from where the one before left the window.
class RunningProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The title of "angulos.exe" keeps its first letter small.
        program_ = new Program(Executable(), u"angulos");
    }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(program_->Started()) << "the program's window is there"; }

    static const Program& program() { return *program_; }

private:
    static inline Program* program_ = nullptr;
};

// The face that the system really gives for a family asked for by name.
std::u16string FaceOf(HFONT font) {
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE]{};
    const int length = GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return FromWide(std::wstring_view(face, static_cast<std::size_t>(length > 0 ? length - 1 : 0)));
}

TEST(Screen, ReportsTheResolutionOfTheRun) {
    EXPECT_EQ(angulos::win32::ScreenPixelsPerInch(), ExpectedPixelsPerInch());
    if (ExpectedPixelsPerInch() != shell::kDesignPixelsPerInch) {
        EXPECT_NE(ExpectedLayout().client,
                  (shell::Size{shell::kDesignClientWidth, shell::kDesignClientHeight}))
            << "a scaled window is not of the design size";
    }
}

TEST(Screen, HasTheWindowFontAndTheCaptionButtonsFont) {
    // The window font is Tahoma itself, not a stand-in, and measures the
    // design's text height at the design resolution; Marlett draws the
    // caption buttons.
    const HFONT tahoma = angulos::win32::CreateWindowFont(shell::WindowFontHeight(ExpectedPixelsPerInch()));
    EXPECT_EQ(Utf8(FaceOf(tahoma)), "Tahoma");
    DeleteObject(tahoma);
    const HFONT marlett =
        CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Marlett");
    EXPECT_EQ(Utf8(FaceOf(marlett)), "Marlett");
    DeleteObject(marlett);
    if (ExpectedPixelsPerInch() == shell::kDesignPixelsPerInch) {
        EXPECT_EQ(ExpectedLayout().textHeight, shell::kDesignTextHeight);
    }
}

TEST(Resources, VersionRecordIsPortugueseVersionOne) { CheckVersionRecord(Executable()); }

TEST(Resources, IconGroupHoldsTheFourteenPictures) { CheckIconGroup(Executable()); }

TEST_F(RunningProgram, StartsWithTheInitialTextsAndGrausGDSelected) { CheckStartState(program()); }

TEST_F(RunningProgram, HasItsFixedFrameCentredOnTheDesktop) { CheckWindowFrame(program()); }

TEST_F(RunningProgram, StandsAsTheLayoutRuleSays) { CheckControls(program()); }

TEST_F(RunningProgram, EachButtonRunsItsRowsConversion) { CheckConversions(program()); }

TEST_F(RunningProgram, ShowsEveryFailureInAnErrorBox) { CheckFailures(program()); }

TEST_F(RunningProgram, FollowsTheKeyboardRules) { CheckKeyboard(program()); }

TEST_F(RunningProgram, KeepsFieldsAndFocusThroughMinimiseAndRestore) {
    // A box takes the focus out of the window while it is open, with the
    // focus on Button2; the focus then moves on to minutos, so that the
    // control that had the focus when the window was last left (Button2)
    // and the one that has it now differ.
    FieldSet failing = angulos::InitialFieldSet();
    failing.segundos = u"x";
    CheckFailure(program(), ControlId::Button2, failing, u"'x' is not a valid floating point value.", failing,
                 "segundos x before minimising");
    program().SetFields(angulos::InitialFieldSet());
    FocusByTab(program(), ControlId::minutos);
    CheckMinimiseAndRestore(program());
    EXPECT_EQ(program().FocusName(), "minutos");
    // Once more, from a button.
    FocusByTab(program(), ControlId::Button3);
    CheckMinimiseAndRestore(program());
    EXPECT_EQ(program().FocusName(), "Button3");
}

// What a screen reader asks a control: its role, name, description and
// states, through the object the control hands out for WM_GETOBJECT.
struct Accessible {
    long role = 0;
    long state = 0;
    std::u16string name;
    std::u16string description;
};

std::u16string Take(BSTR text) {
    std::u16string taken = text != nullptr ? FromWide(std::wstring_view(text, SysStringLen(text))) : u"";
    SysFreeString(text);
    return taken;
}

// `object`'s answers for itself; takes over the reference.
std::optional<Accessible> Read(IAccessible* object) {
    if (object == nullptr) return std::nullopt;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Accessible read;
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) read.role = role.lVal;
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4) read.state = state.lVal;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name))) read.name = Take(name);
    BSTR description = nullptr;
    if (SUCCEEDED(object->get_accDescription(self, &description))) read.description = Take(description);
    object->Release();
    return read;
}

// As a screen reader asks: the system carries the control's object over
// from the program's process.  Any failure to get it is a fault.
std::optional<Accessible> AccessibleOf(HWND control) {
    IAccessible* object = nullptr;
    const HRESULT reached = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                       reinterpret_cast<void**>(&object));
    EXPECT_TRUE(SUCCEEDED(reached) && object != nullptr)
        << "AccessibleObjectFromWindow answers 0x" << std::hex << static_cast<unsigned long>(reached);
    if (FAILED(reached)) return std::nullopt;
    return Read(object);
}

// Every focusable control and two labels, as a screen reader reads them:
// the role, name and description of the control table on every system, and
// the states a reader goes by.
void CheckAccessibleNames(const std::function<HWND(ControlId)>& control,
                          const std::function<std::optional<Accessible>(HWND)>& ask) {
    const std::u16string dms = u"graus, minutos e segundos";
    const std::u16string dm = u"graus e minutos decimais";
    const std::u16string degreesExample = u"exemplo:  38.719800\u00B0";
    const std::u16string dmsExample = u"exemplo:  38\u00B043'11.28\"N";
    const std::u16string dmExample = u"exemplo:   38\u00B0 43.188'N";
    const struct {
        ControlId id;
        long role;
        std::u16string name;
        std::u16string description;
    } expected[] = {
        {ControlId::grausGD, ROLE_SYSTEM_TEXT, u"Graus decimais", degreesExample},
        {ControlId::graus, ROLE_SYSTEM_TEXT, u"Graus (" + dms + u")", dmsExample},
        {ControlId::minutos, ROLE_SYSTEM_TEXT, u"Minutos (" + dms + u")", dmsExample},
        {ControlId::segundos, ROLE_SYSTEM_TEXT, u"Segundos (" + dms + u")", dmsExample},
        {ControlId::graus2, ROLE_SYSTEM_TEXT, u"Graus (" + dm + u")", dmExample},
        {ControlId::minutos2, ROLE_SYSTEM_TEXT, u"Minutos (" + dm + u")", dmExample},
        {ControlId::gm_decimais, ROLE_SYSTEM_TEXT, u"Decimais (mil\u00E9simos de minuto, " + dm + u")",
         dmExample},
        {ControlId::Button1, ROLE_SYSTEM_PUSHBUTTON, u"Converter graus decimais", u""},
        {ControlId::Button2, ROLE_SYSTEM_PUSHBUTTON, u"Converter " + dms, u""},
        {ControlId::Button3, ROLE_SYSTEM_PUSHBUTTON, u"SAIR", u""},
        {ControlId::Button4, ROLE_SYSTEM_PUSHBUTTON, u"Converter " + dm, u""},
        {ControlId::Label5, ROLE_SYSTEM_STATICTEXT, u"Convers\u00E3o de Sistemas de Graus ", u""},
        {ControlId::Label11, ROLE_SYSTEM_STATICTEXT, dmExample, u""},
    };
    for (const auto& want : expected) {
        const std::optional<Accessible> read = ask(control(want.id));
        ASSERT_TRUE(read.has_value()) << NameOf(want.id) << " hands out an accessible object";
        EXPECT_EQ(read->role, want.role) << NameOf(want.id);
        EXPECT_EQ(Utf8(read->name), Utf8(want.name)) << NameOf(want.id);
        EXPECT_EQ(Utf8(read->description), Utf8(want.description)) << NameOf(want.id);
        const bool focusable = want.role != ROLE_SYSTEM_STATICTEXT;
        EXPECT_EQ((read->state & STATE_SYSTEM_FOCUSABLE) != 0, focusable) << NameOf(want.id) << " focusable";
        EXPECT_EQ(read->state & STATE_SYSTEM_UNAVAILABLE, 0) << NameOf(want.id) << " is available";
    }
    // The names are for the screen reader alone: what the controls show is
    // still the design's text.
    EXPECT_EQ(Utf8(TextOf(control(ControlId::Button1))), "Converter");
    EXPECT_EQ(Utf8(TextOf(control(ControlId::grausGD))), "38.719800");
}

// The focusable controls' states as a reader sees them: `focused` alone
// focused, and all of them unavailable while `unavailable`.
void CheckAccessibleStates(const Program& program, ControlId focused, bool unavailable, const std::string& when) {
    for (const ControlId id : shell::kTabOrder) {
        const std::optional<Accessible> read = AccessibleOf(program.Control(id));
        ASSERT_TRUE(read.has_value()) << when << ": " << NameOf(id) << " hands out an accessible object";
        EXPECT_EQ((read->state & STATE_SYSTEM_FOCUSED) != 0, id == focused && !unavailable)
            << when << ": " << NameOf(id) << " focused";
        EXPECT_EQ((read->state & STATE_SYSTEM_UNAVAILABLE) != 0, unavailable)
            << when << ": " << NameOf(id) << " unavailable";
    }
}

// The window built in this process hands out the same objects as the
// program's does for WM_GETOBJECT; this takes them directly, without the
// trip through the system that carries them to a reader's process.
TEST(Accessibility, EachControlTellsItsRoleNameAndDescription) {
    const angulos::win32::ComApartment com;
    const TConverter window(GetModuleHandleW(nullptr), nullptr, nullptr);
    CheckAccessibleNames([&](ControlId id) { return window.Control(id); },
                         [](HWND control) { return Read(angulos::win32::NewAccessibleObject(control)); });
}

// The whole way, from a screen reader's side: the system carries each
// control's object from the program's process to this one.
TEST_F(RunningProgram, TellsAnotherProcessEachControlsRoleNameAndDescription) {
    const angulos::win32::ComApartment com;
    CheckAccessibleNames([&](ControlId id) { return program().Control(id); }, AccessibleOf);
}

// A reader is told where the focus is, and that the window takes no input
// while the failure box is open.
TEST_F(RunningProgram, TellsAnotherProcessTheFocusAndTheBlockedWindow) {
    const angulos::win32::ComApartment com;
    FocusByTab(program(), ControlId::minutos);
    CheckAccessibleStates(program(), ControlId::minutos, false, "minutos focused");
    FieldSet failing = angulos::InitialFieldSet();
    failing.grausGD = u"abc";
    program().SetFields(failing);
    FocusByTab(program(), ControlId::Button1);
    program().PostClick(ControlId::Button1);
    ASSERT_TRUE(program().WaitForBox() != nullptr) << "the failure box appears";
    CheckAccessibleStates(program(), ControlId::Button1, true, "the box open");
    ReadAndDismissBox(program(), "grausGD abc");
    ASSERT_TRUE(FocusBecomes(program(), ControlId::Button1)) << "the focus is back on Button1";
    CheckAccessibleStates(program(), ControlId::Button1, false, "the box dismissed");
    program().SetFields(angulos::InitialFieldSet());
}

TEST_F(RunningProgram, KeepsThePointWhenTheRegionalSettingsChange) { CheckSettingsChange(program()); }

TEST_F(RunningProgram, EndsWithExitCodeZeroOnClose) {
    // The close box sends WM_CLOSE.
    PostMessageW(program().window, WM_CLOSE, 0, 0);
    CheckEnds(program(), "WM_CLOSE");
}

TEST(FreshProgram, RestoresTheFocusOfTheFirstTabs) {
    // Never left before: the focus tabbed to minutos comes back there, not
    // to grausGD, where the window started.
    Program program(Executable(), u"angulos");
    ASSERT_TRUE(program.Started());
    FocusByTab(program, ControlId::minutos);
    CheckMinimiseAndRestore(program);
    EXPECT_EQ(program.FocusName(), "minutos");
    PostMessageW(program.window, WM_CLOSE, 0, 0);
    CheckEnds(program, "WM_CLOSE");
}

// The failure box stands over the window, but never under the mouse
// pointer, where the second click of a double-click on a "Converter"
// button would close it unread: wherever the pointer is, the box stands
// where the shell's rule puts it from the moment it shows, and that is
// clear of the pointer.  Each case starts the program with the pointer
// already in place.  Under Wine a pointer moved while the program runs
// reaches the program late (the X server tells it of the move, and of the
// windows that open and close over the pointer, as it takes its messages),
// and it would place the box for where the pointer had been.
TEST(FailureBox, StandsOverTheWindowClearOfThePointer) {
    shell::Rect owner;
    shell::Rect button;
    shell::Rect screen;
    {
        Program program(Executable(), u"angulos");
        ASSERT_TRUE(program.Started());
        owner = ScreenRectOf(program.window);
        button = ScreenRectOf(program.Control(ControlId::Button1));
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(program.window, MONITOR_DEFAULTTONEAREST), &monitor);
        screen = {monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right - monitor.rcWork.left,
                  monitor.rcWork.bottom - monitor.rcWork.top};
        PostMessageW(program.window, WM_CLOSE, 0, 0);
        CheckEnds(program, "WM_CLOSE");
    }
    POINT before{};
    GetCursorPos(&before);
    const struct {
        const char* what;
        shell::Point pointer;
        bool nearPointer;  // where the centred box would be too near the pointer
    } cases[] = {
        {"the pointer in the middle of the window",
         {owner.left + owner.width / 2, owner.top + owner.height / 2},
         true},
        {"the pointer on Button1", {button.left + button.width / 2, button.top + button.height / 2}, false},
        {"the pointer in the screen's corner", {screen.left + 1, screen.top + 1}, false},
    };
    FieldSet failing = angulos::InitialFieldSet();
    failing.grausGD = u"abc";
    for (const auto& c : cases) {
        const std::string what = std::string("the box with ") + c.what;
        SetCursorPos(c.pointer.x, c.pointer.y);
        POINT pointer{};
        EXPECT_TRUE(WaitUntil([&] {
            GetCursorPos(&pointer);
            return pointer.x == c.pointer.x && pointer.y == c.pointer.y;
        })) << what + ": the pointer is put there, found at "
            << pointer.x << ", " << pointer.y;
        Program program(Executable(), u"angulos");
        if (!program.Started()) continue;
        EXPECT_TRUE(ScreenRectOf(program.window) == owner) << what + ": the window at " +
                                                                  Show(ScreenRectOf(program.window)) +
                                                                  ", as before at " + Show(owner);
        program.SetFields(failing);
        program.PostClick(ControlId::Button1);
        const HWND box = program.WaitForBox();
        if (box != nullptr) {
            const shell::Rect placed = ScreenRectOf(box);
            const shell::Point expected =
                shell::FailureBoxPosition(owner, {placed.width, placed.height}, c.pointer, screen);
            EXPECT_TRUE(placed.left == expected.x && placed.top == expected.y)
                << what + ": the box at " + Show(placed) + ", the rule puts it at " +
                       std::to_string(expected.x) + ", " + std::to_string(expected.y);
            constexpr int clearance = shell::kBoxPointerClearance;
            const bool clear =
                c.pointer.x < placed.left - clearance || c.pointer.x >= placed.right() + clearance ||
                c.pointer.y < placed.top - clearance || c.pointer.y >= placed.bottom() + clearance;
            EXPECT_TRUE(clear) << what + ": the box at " + Show(placed) + " is clear of the pointer";
            // Far from the pointer it is centred over the window.
            const int offCentreX = (placed.left + placed.width / 2) - (owner.left + owner.width / 2);
            const int offCentreY = (placed.top + placed.height / 2) - (owner.top + owner.height / 2);
            const bool centred = std::abs(offCentreX) <= 1 && std::abs(offCentreY) <= 1;
            EXPECT_EQ(centred, !c.nearPointer)
                << what + ": the box at " + Show(placed) + " over the window at " + Show(owner);
        }
        ReadAndDismissBox(program, what);
        PostMessageW(program.window, WM_CLOSE, 0, 0);
        CheckEnds(program, what + ", then WM_CLOSE");
    }
    SetCursorPos(before.x, before.y);
}

TEST(Title, FollowsTheExecutablesNameUpToItsFirstDot) {
    const struct {
        const wchar_t* name;
        std::u16string_view grausGD;
        std::u16string_view expected;
    } cases[] = {
        {L"Angulos.Beta.exe", u"abc", u"'abc' is not a valid floating point value."},
        {L"ANGULOS.EXE", u"", u"'' is not a valid floating point value."},
    };
    for (const auto& c : cases) {
        const std::string what = Utf8(FromWide(c.name));
        const CopiedExecutable copy(Executable(), c.name);
        Program program(copy.path, u"Angulos");
        ASSERT_TRUE(program.Started()) << what;
        FieldSet fields = angulos::InitialFieldSet();
        fields.grausGD = c.grausGD;
        CheckFailure(program, ControlId::Button1, fields, c.expected, fields, what);
        PostMessageW(program.window, WM_SYSCOMMAND, SC_CLOSE, 0);
        CheckEnds(program, what + ", Close in the system menu");
    }
}

TEST(Closing, SairEndsTheProgram) {
    Program program(Executable(), u"angulos");
    ASSERT_TRUE(program.Started());
    PostMessageW(program.Control(ControlId::Button3), BM_CLICK, 0, 0);
    CheckEnds(program, "SAIR");
}

TEST(Closing, AltF4EndsTheProgram) {
    Program program(Executable(), u"angulos");
    ASSERT_TRUE(program.Started());
    SetForegroundWindow(program.window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.window; }))
        << "the window comes to the foreground";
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

TEST(Closing, EnterOnSairEndsTheProgram) {
    Program program(Executable(), u"angulos");
    ASSERT_TRUE(program.Started());
    SetForegroundWindow(program.window);
    SendMessageTimeoutW(program.window, WM_NEXTDLGCTL,
                        reinterpret_cast<WPARAM>(program.Control(ControlId::Button3)), TRUE, SMTO_ABORTIFHUNG,
                        kMessageTimeoutMs, nullptr);
    ASSERT_TRUE(FocusBecomes(program, ControlId::Button3))
        << "SAIR takes the focus, found on " << program.FocusName();
    Press(VK_RETURN);
    CheckEnds(program, "Enter on SAIR");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 && argc != 3) {
        std::printf("usage: window_test path\\to\\angulos.exe [PIXELS_PER_INCH] [GoogleTest options]\n");
        return 2;
    }
    if (argc == 3) ExpectedPixelsPerInch() = std::stoi(argv[2]);
    // The expected texts come from the same core, which needs the same
    // arithmetic as the program.
    if (!angulos::SetUpFloatingPoint()) {
        std::printf("window_test: the extended precision does not hold\n");
        return 1;
    }
    angulos::SetDecimalPoint(u'.');
    Executable() = argv[1];
    return RUN_ALL_TESTS();
}
