/*
 * Builds the one-line message shown when no display can be opened, picking its wording by whether
 * any display is named and then listing both variables as they stand.
 */
#include "no_display.hpp"

#include <string_view>

namespace angulos::qt {
namespace {

void AppendSetting(std::string& line, std::string_view name, const char* value) {
    line += name;
    if (value == nullptr) {
        line += " is not set";
    } else {
        line += "=\"";
        line += value;
        line += '"';
    }
}

}  // namespace

std::string NoDisplayLine(const char* display, const char* waylandDisplay) {
    // Empty counts as unset for the wording, yet AppendSetting still prints an empty value, as
    // DISPLAY="".
    const bool none =
        (display == nullptr || *display == '\0') && (waylandDisplay == nullptr || *waylandDisplay == '\0');
    std::string line =
        none ? "angulos: cannot open the window: there is no display to connect to ("
             : "angulos: cannot open the window: the display refused the connection or does not exist (";
    AppendSetting(line, "DISPLAY", display);
    line += ", ";
    AppendSetting(line, "WAYLAND_DISPLAY", waylandDisplay);
    line += ')';
    return line;
}

}  // namespace angulos::qt
