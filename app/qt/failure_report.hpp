// How a failed conversion is shown: one modal message box.
#pragma once

#include <exception>

// Shows the failure's text by the shell's failure rule (shell::BoxTextOf)
// in a modal box with the critical icon, a single OK button and
// ApplicationTitle as caption, owned by the active window.  Returns when the
// user has dismissed the box, with the window that was active before active
// again and the focus where it was.
void ReportFailure(const std::exception_ptr& failure);
