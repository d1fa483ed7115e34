// Which of Qt's window systems the window asks for on a Wayland desktop.
//
// Qt runs natively on a Wayland compositor whenever it can.  A compositor
// that draws no title bars for its clients (GNOME's mutter, weston) leaves
// them to Qt's own decoration, which breaks the window's rules: it cuts the
// title short, and its maximise button works on a window that cannot be
// maximised.  Through XWayland the same compositor frames the window as an
// X11 window manager, with the whole title, no maximise button, and a
// message box framed as one (and mutter centres the window as the program
// places it; weston places it itself).
#pragma once

#include <optional>

namespace angulos::qt {

// Whether the Wayland compositor named by WAYLAND_DISPLAY draws title bars
// for its clients' windows (it offers the xdg-decoration protocol).  Empty
// when no compositor answers.
std::optional<bool> CompositorDrawsTitleBars();

// The value for QT_QPA_PLATFORM, or null to leave Qt its own choice:
// XWayland where the session is Wayland (`waylandDisplay` set), XWayland is
// there (`x11Display` set), and the compositor draws no title bars, which
// `drawsTitleBars` (as CompositorDrawsTitleBars) is called to tell only
// then.  A platform that the user chose (`qpaPlatform` set) is always kept,
// and so is Qt's choice when a launcher has handed the program a connection
// of its own to the compositor (`waylandSocket`, WAYLAND_SOCKET, set): a
// connection opened to ask would take that one over and close it.
const char* PreferredPlatform(const char* qpaPlatform, const char* waylandDisplay, const char* waylandSocket,
                              const char* x11Display, std::optional<bool> (*drawsTitleBars)());

}  // namespace angulos::qt
