#include "failure_report.hpp"

#include <vector>

#include "angulos/failures.hpp"
#include "application.hpp"
#include "shell/failure_text.hpp"
#include "wide_text.hpp"

namespace angulos::win32 {
namespace {

std::u16string FromUtf8(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return FromWide(wide);
}

// The failure's own message, and the failure it wraps, if any.
struct Layer {
    std::u16string message;
    std::exception_ptr inner;
};

Layer Unwrap(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& current) {
        Layer layer;
        if (const auto* conversion = dynamic_cast<const angulos::ConversionFailure*>(&current)) {
            layer.message = conversion->message();
        } else {
            layer.message = FromUtf8(current.what());
        }
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&current)) {
            layer.inner = nested->nested_ptr();
        }
        return layer;
    } catch (...) {
        return {};
    }
}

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

std::u16string FailureMessage(const std::exception_ptr& failure) {
    Layer outer = Unwrap(failure);
    // The innermost message replaces the outer one, unless it is empty.
    std::u16string innermost;
    for (std::exception_ptr inner = outer.inner; inner != nullptr;) {
        Layer layer = Unwrap(inner);
        innermost = std::move(layer.message);
        inner = layer.inner;
    }
    return innermost.empty() ? outer.message : innermost;
}

void ReportFailure(const std::exception_ptr& failure) noexcept {
    try {
        // Step 1: a button still holding the mouse lets go first, so that it
        // does not stay pressed under the box.
        if (const HWND captured = GetCapture()) SendMessageW(captured, WM_CANCELMODE, 0, 0);

        // Steps 2 to 4: the message with its full stop, long quotes elided,
        // and the program's title.
        const std::wstring text = ToWide(angulos::shell::FailureBoxText(FailureMessage(failure)));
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
