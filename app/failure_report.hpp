// How a failed conversion is shown: one modal message box.
#pragma once

#include <exception>
#include <string>

// The text a failure carries: the message of a conversion failure, the
// what() of any other exception; for a failure that wraps others
// (std::nested_exception), the innermost one's message, unless that is
// empty.
std::u16string FailureMessage(const std::exception& failure);

// Shows the failure's message with its full stop in a modal box with the
// critical icon, a single OK button and ApplicationTitle as caption, owned
// by the active window.  Returns when the user has dismissed the box, with
// the window that was active before active again and the focus where it was.
void ReportFailure(const std::exception& failure);
