#include "failure_report.hpp"

#include <vector>

#include "application.hpp"
#include "shell/failure_rule.hpp"
#include "shell/window_position.hpp"
#include "wide_text.hpp"

namespace angulos::win32 {
namespace {

namespace shell = angulos::shell;

struct DisabledWindows {
    HWND active;
    std::vector<HWND> windows;
};

BOOL CALLBACK DisableIfOther(HWND window, LPARAM context) {
    auto* disabled = reinterpret_cast<DisabledWindows*>(context);
    if (window != disabled->active && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled->windows.push_back(window);
    }
    return TRUE;
}

shell::Rect ToRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The box is placed by the shell's rule once it has set itself up, when it
// has its size and before it is shown: over the window that owns it, on
// that window's monitor, clear of the mouse pointer.  Where the system
// puts it, it can stand under the pointer, and the second click of a
// double-click on a "Converter" button would close it unread.  A hook on
// the messages of this thread sees the box's WM_INITDIALOG return, which
// comes before the box shows whether or not it is then activated (a
// program in the background may see it shown without activation).
class BoxPlacement {
public:
    explicit BoxPlacement(HWND owner) {
        owner_ = owner;
        hook_ =
            SetWindowsHookExW(WH_CALLWNDPROCRET, &BoxPlacement::AfterMessage, nullptr, GetCurrentThreadId());
    }
    ~BoxPlacement() {
        if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        owner_ = nullptr;
    }
    BoxPlacement(const BoxPlacement&) = delete;
    BoxPlacement& operator=(const BoxPlacement&) = delete;

private:
    static LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && owner_ != nullptr && message->message == WM_INITDIALOG &&
            GetWindow(message->hwnd, GW_OWNER) == owner_) {
            Place(message->hwnd);
            owner_ = nullptr;
        }
        return CallNextHookEx(hook_, code, wParam, lParam);
    }

    static void Place(HWND box) {
        RECT owner{};
        RECT outer{};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        POINT pointer{};
        if (!GetWindowRect(owner_, &owner) || !GetWindowRect(box, &outer) || !GetCursorPos(&pointer) ||
            !GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor)) {
            return;
        }
        const shell::Point position =
            shell::FailureBoxPosition(ToRect(owner), {outer.right - outer.left, outer.bottom - outer.top},
                                      {pointer.x, pointer.y}, ToRect(monitor.rcWork));
        SetWindowPos(box, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // One box at a time: the window is disabled while a box is open.
    static inline HHOOK hook_ = nullptr;
    static inline HWND owner_ = nullptr;
};

}  // namespace

void ReportFailure(const std::exception_ptr& failure) noexcept {
    try {
        // Step 1: a button still holding the mouse lets go first, so that it
        // does not stay pressed under the box.
        if (const HWND captured = GetCapture()) SendMessageW(captured, WM_CANCELMODE, 0, 0);

        // Steps 2 to 4: the message with its full stop, long quotes elided,
        // and the program's title.
        const std::wstring text = ToWide(angulos::shell::BoxTextOf(failure));
        const std::wstring caption = ToWide(ApplicationTitle());

        // Step 5: the box is owned by the active window, which the box
        // disables itself; every other window of the program is disabled
        // here.  With no window active the hidden application window owns it.
        const HWND active = GetActiveWindow();
        const HWND focus = GetFocus();
        DisabledWindows disabled{active, {}};
        EnumThreadWindows(GetCurrentThreadId(), &DisableIfOther, reinterpret_cast<LPARAM>(&disabled));
        if (active != nullptr) {
            const BoxPlacement placement(active);
            MessageBoxW(active, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
        } else {
            // Owned by the hidden window, the box has no window to stand
            // over, and goes where the system puts it.
            MessageBoxW(ApplicationWindow(), text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
        }

        // Step 6: back to where the user was, as a rule the clicked button.
        for (const HWND window : disabled.windows) EnableWindow(window, TRUE);
        if (active != nullptr && IsWindow(active)) SetActiveWindow(active);
        if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
    } catch (...) {
        // Out of memory for the text: there is nothing left to show it with,
        // and the program goes on as after any failure.
    }
}

}  // namespace angulos::win32
