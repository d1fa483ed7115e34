// What the Qt program says when it has no display to put its window on.
#pragma once

#include <string>

namespace angulos::qt {

// One line, without the line end, for the values of DISPLAY and
// WAYLAND_DISPLAY (nullptr when the variable is not set): says that there
// is no display to connect to, or that the one named could not be reached,
// with both settings as they stand so the user sees what was tried.
std::string NoDisplayLine(const char* display, const char* waylandDisplay);

}  // namespace angulos::qt
