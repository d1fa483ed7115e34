#include "failure_report.hpp"

#include <vector>

#include "application.hpp"
#include "shell/failure_rule.hpp"
#include "wide_text.hpp"

namespace angulos::win32 {
namespace {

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
        MessageBoxW(active != nullptr ? active : ApplicationWindow(), text.c_str(), caption.c_str(),
                    MB_ICONERROR | MB_OK);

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
