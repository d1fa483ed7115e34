// How a failed conversion is shown: one modal message box.
#pragma once

#include <exception>

class QWidget;

// Shows the failure's text by the shell's failure rule (shell::BoxTextOf)
// in a modal box with the critical icon, a single OK button and
// ApplicationTitle as caption, owned by the window of `source`, the widget
// that ran into the failure, or without one by the active window: a
// transient child of that window, which window managers and Wayland
// compositors know for the window's own (xdg_toplevel.set_parent).  Returns
// when the user has dismissed the box, with the owner shown normally, the
// window that was active before active again and the focus where it was.
void ReportFailure(const std::exception_ptr& failure, QWidget* source = nullptr);
