// How a failed conversion reaches the user: one modal message box.
#pragma once

#include <windows.h>

#include <exception>

namespace angulos::win32 {

// Shows the failure, worded by the shell's failure rule
// (shell::BoxTextOf), in a modal box captioned ApplicationTitle, with the
// error icon and a single OK button, owned by the active window, every
// other window of the program disabled meanwhile; returns once the user has
// dismissed it, with the focus back where it was.
void ReportFailure(const std::exception_ptr& failure) noexcept;

// Runs one message's dispatch.  A failure that escapes it goes to
// ReportFailure and the message counts as handled; no exception ever
// unwinds through the system's frames that called the window procedure.
template <class Dispatch>
LRESULT GuardedDispatch(Dispatch&& dispatch) noexcept {
    std::exception_ptr failure;
    try {
        return dispatch();
    } catch (...) {
        failure = std::current_exception();
    }
    // Shown outside the handler: the box runs a message loop of its own,
    // which has no business inside a catch block.
    ReportFailure(failure);
    return 0;
}

}  // namespace angulos::win32
