// The window system the Qt program asks for on a Wayland desktop: XWayland
// only where the compositor would leave the title bars to Qt, XWayland is
// there, and the user has not chosen.

#include "window_system.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

// Counts how many times PreferredPlatform calls the compositor function it is given; each case
// sets it back to zero before its call.
int asked = 0;
// The comma operator bumps the count and then returns the answer: true when the compositor draws
// title bars, false when it draws none, and no value when it gives no answer.
std::optional<bool> Decorates() { return ++asked, true; }
std::optional<bool> DecoratesNothing() { return ++asked, false; }
std::optional<bool> NoAnswer() { return ++asked, std::nullopt; }

TEST(WindowSystem, TakesXWaylandOnlyWhereTheCompositorDrawsNoTitleBars) {
    // A null environment string stands for an unset variable; expected is the platform string
    // wanted, or null for no preference, and asks is how many compositor calls are allowed.
    struct Case {
        const char* what;
        const char* qpaPlatform;
        const char* waylandDisplay;
        const char* waylandSocket;
        const char* x11Display;
        std::optional<bool> (*compositor)();
        const char* expected;
        int asks;
    };
    // An empty DISPLAY counts as no XWayland and an empty platform choice as no choice; any
    // WAYLAND_SOCKET, even empty, gives null without asking the compositor.
    const Case cases[] = {
        {"mutter or weston with XWayland", nullptr, "wayland-0", nullptr, ":0", &DecoratesNothing,
         "xcb;wayland", 1},
        {"sway or KWin, which decorate", nullptr, "wayland-0", nullptr, ":0", &Decorates, nullptr, 1},
        {"a compositor that does not answer", nullptr, "wayland-0", nullptr, ":0", &NoAnswer, nullptr, 1},
        {"no XWayland", nullptr, "wayland-0", nullptr, nullptr, &DecoratesNothing, nullptr, 0},
        {"an empty DISPLAY", nullptr, "wayland-0", nullptr, "", &DecoratesNothing, nullptr, 0},
        {"an X11 session", nullptr, nullptr, nullptr, ":0", &DecoratesNothing, nullptr, 0},
        {"the user's own choice", "wayland", "wayland-0", nullptr, ":0", &DecoratesNothing, nullptr, 0},
        {"the user's own choice of X11", "xcb", "wayland-0", nullptr, ":0", &Decorates, nullptr, 0},
        {"an empty choice is none", "", "wayland-0", nullptr, ":0", &DecoratesNothing, "xcb;wayland", 1},
        {"a connection handed over by a launcher", nullptr, "wayland-0", "3", ":0", &DecoratesNothing,
         nullptr, 0},
        {"an empty WAYLAND_SOCKET, which libwayland takes for one", nullptr, "wayland-0", "", ":0",
         &DecoratesNothing, nullptr, 0},
    };
    for (const Case& c : cases) {
        asked = 0;
        const char* platform = angulos::qt::PreferredPlatform(c.qpaPlatform, c.waylandDisplay,
                                                              c.waylandSocket, c.x11Display, c.compositor);
        if (c.expected == nullptr) {
            EXPECT_EQ(platform, nullptr) << c.what;
        } else {
            // ASSERT ends the test on a null answer, so the next line never builds a string_view
            // from a null pointer.
            ASSERT_NE(platform, nullptr) << c.what;
            EXPECT_EQ(std::string_view(platform), c.expected) << c.what;
        }
        // The compositor is asked only when its answer decides.
        EXPECT_EQ(asked, c.asks) << c.what;
    }
}

}  // namespace
