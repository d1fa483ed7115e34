// Plays the part of an X11 window manager that tells a window's frame late,
// as GNOME's mutter 48 does: it answers _NET_REQUEST_FRAME_EXTENTS at once
// with one frame (mutter: none at all, 0,0,0,0) and sets the frame it
// really draws only once the window is mapped (mutter: 0,0,37,0, some 20 ms
// later; here once the program has handled what came before).  It frames nothing itself, so a program's moves
// reach the X server unchanged, as a user's moves through a real window manager would.
//
// Usage: late_frame_window_manager ANSWER FRAMED
//   ANSWER  "LEFT,RIGHT,TOP,BOTTOM", set on the window in answer to the
//           request; or "none": the request is not supported.
//   FRAMED  the frame set once the window is mapped.
// It prints "ready" once it stands as the window manager, and
// "framed X Y" each time it has set a frame and the program has handled
// that, X Y being the place of the window's client area then.  Each line
// "frame LEFT,RIGHT,TOP,BOTTOM" on its input sets another frame.
//
// That the program has handled a frame is known from a _NET_WM_PING sent
// after it: a program answers it in turn, after the property change, and
// whatever the program asked of the X server in between is done by then.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using Frame = std::array<long, 4>;

std::optional<Frame> ParseFrame(const char* text) {
    Frame frame{};
    char end = 0;
    if (std::sscanf(text, "%ld,%ld,%ld,%ld%c", &frame[0], &frame[1], &frame[2], &frame[3], &end) != 4)
        return std::nullopt;
    for (const long value : frame) {
        if (value < 0) return std::nullopt;
    }
    return frame;
}

struct Manager {
    Display* display = nullptr;
    Window root = 0;
    Window client = 0;
    Atom frameExtents = 0, request = 0, protocols = 0, ping = 0;
    long pings = 0;

    void SetFrame(Window window, const Frame& frame) const {
        XChangeProperty(display, window, frameExtents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(frame.data()), 4);
        XFlush(display);
    }

    // Sets the frame of the program's window, waits until the program has
    // handled it, and reports where the window is.
    bool Reframe(const Frame& frame) {
        SetFrame(client, frame);
        if (!Sync()) return false;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child);
        std::printf("framed %d %d\n", x, y);
        std::fflush(stdout);
        return true;
    }

    // Waits for the program to answer a ping: it has then handled every
    // event that came before.
    bool Sync() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = ++pings;
        event.xclient.data.l[2] = static_cast<long>(client);
        XSendEvent(display, client, False, NoEventMask, &event);
        XFlush(display);
        while (true) {
            if (!XPending(display)) {
                pollfd x{ConnectionNumber(display), POLLIN, 0};
                if (poll(&x, 1, 20000) <= 0) {
                    std::fprintf(stderr, "late_frame_window_manager: the program answered no ping\n");
                    return false;
                }
            }
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == pings)
                return true;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Frame> answer =
        argc == 3 && std::strcmp(argv[1], "none") != 0 ? ParseFrame(argv[1]) : std::nullopt;
    const std::optional<Frame> framed = argc == 3 ? ParseFrame(argv[2]) : std::nullopt;
    if (argc != 3 || !framed || (!answer && std::strcmp(argv[1], "none") != 0)) {
        std::fprintf(stderr,
                     "usage: late_frame_window_manager LEFT,RIGHT,TOP,BOTTOM|none LEFT,RIGHT,TOP,BOTTOM\n");
        return 2;
    }
    Manager manager;
    manager.display = XOpenDisplay(nullptr);
    if (manager.display == nullptr) {
        std::fprintf(stderr, "late_frame_window_manager: cannot open the display\n");
        return 1;
    }
    Display* display = manager.display;
    manager.root = DefaultRootWindow(display);
    manager.frameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    manager.request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    manager.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    manager.ping = XInternAtom(display, "_NET_WM_PING", False);

    // The window that names the window manager, and what it supports.
    const Window check = XCreateSimpleWindow(display, manager.root, -10, -10, 1, 1, 0, 0, 0);
    const Atom checkAtom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window window : {manager.root, check}) {
        XChangeProperty(display, window, checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    }
    std::array<Atom, 2> supported = {manager.frameExtents, manager.request};
    XChangeProperty(display, manager.root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported.data()),
                    answer ? 2 : 1);
    // The request comes to the root; the answer to a ping comes back there.
    XSelectInput(display, manager.root, SubstructureNotifyMask | StructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    // Read a character at a time, so that what poll sees is all there is.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    while (true) {
        if (!XPending(display)) {
            std::array<pollfd, 2> inputs = {{{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}}};
            if (poll(inputs.data(), manager.client ? 2 : 1, -1) < 0) return 1;
            if (inputs[1].revents != 0) {
                char buffer[256];
                if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) return 0;
                std::optional<Frame> frame;
                if (std::strncmp(buffer, "frame ", 6) == 0) {
                    buffer[std::strcspn(buffer, "\n")] = '\0';
                    frame = ParseFrame(buffer + 6);
                }
                if (!frame) {
                    std::fprintf(stderr, "late_frame_window_manager: not understood: %s\n", buffer);
                    return 2;
                }
                if (!manager.Reframe(*frame)) return 1;
            }
            if (!XPending(display)) continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == manager.request && answer) {
            manager.SetFrame(event.xclient.window, *answer);
        } else if (event.type == MapNotify && !event.xmap.override_redirect && manager.client == 0 &&
                   event.xmap.window != check) {
            // The real frame comes only once the program has handled all
            // that came before the map, the change of the property that
            // answered its request among them.
            manager.client = event.xmap.window;
            if (!manager.Sync() || !manager.Reframe(*framed)) return 1;
        }
    }
}
