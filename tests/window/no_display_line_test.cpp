// The line that the Qt program prints, instead of Qt's abort, when it has
// no display for its window.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "no_display.hpp"

namespace {

TEST(NoDisplay, SaysWhatWasTriedInOneLine) {
    struct Case {
        const char* display;
        const char* wayland;
        std::string_view expected;
    };
    const Case cases[] = {
        {nullptr, nullptr,
         "angulos: cannot open the window: there is no display to connect to (DISPLAY is not set, "
         "WAYLAND_DISPLAY is not set)"},
        {"", "",
         "angulos: cannot open the window: there is no display to connect to (DISPLAY=\"\", "
         "WAYLAND_DISPLAY=\"\")"},
        {":77", nullptr,
         "angulos: cannot open the window: the display refused the connection or does not exist "
         "(DISPLAY=\":77\", WAYLAND_DISPLAY is not set)"},
        {nullptr, "wayland-0",
         "angulos: cannot open the window: the display refused the connection or does not exist "
         "(DISPLAY is not set, WAYLAND_DISPLAY=\"wayland-0\")"},
    };
    for (const Case& c : cases) {
        const std::string line = angulos::qt::NoDisplayLine(c.display, c.wayland);
        EXPECT_EQ(line, c.expected);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

}  // namespace
