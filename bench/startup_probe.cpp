// Starts a window program on the current X display and reports how long it
// took until its first top-level window was mapped, and the program's peak
// resident memory.  Listening on the root window for MapNotify, set up
// before the program starts, gives the moment of mapping without polling.
// With no window manager (as under Xvfb) top-level windows are children of
// the root, so their MapNotify reaches us directly.
//
//   startup_probe PROGRAM [ARGS...]   ->   "<milliseconds> <peak RSS KiB>"
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: cannot connect to the X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::fprintf(stderr, "startup_probe: cannot listen on the root window (error %d)\n",
                     error->error_code);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("startup_probe: exec");
        _exit(127);
    }

    // Wait for the first MapNotify, but not forever: a program that dies or
    // never shows a window ends the probe after 30 seconds.
    double milliseconds = -1;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (milliseconds < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped && milliseconds < 0) {
                milliseconds =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
            }
        }
        if (milliseconds >= 0 || xcb_connection_has_error(connection)) break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "startup_probe: %s ended before showing a window\n", argv[1]);
            return 1;
        }
        poll(&watch, 1, 50);
    }
    xcb_disconnect(connection);

    // Let the program settle on its first frame, then end it; its peak
    // resident memory is what the kernel kept for it.
    usleep(200 * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("%.1f %ld\n", milliseconds, usage.ru_maxrss);
    return milliseconds < 0 ? 1 : 0;
}
