// The window's dealings with the X server and an X11 window manager: the
// frame the window manager draws around a top-level window (its
// _NET_FRAME_EXTENTS property), the window's place in the X server's own
// pixels, and the desktop entry the window belongs to.  Outside X11
// (Wayland, offscreen) nothing here finds a frame or a desktop, and the
// window is placed by Qt's coordinates as if it had no frame.
//
// Everything here is in the X server's pixels.  On a scaled desktop
// (Xft.dpi above 96) Qt's coordinates are larger units, and a position in
// them cannot name every pixel: the window is placed in the server's pixels
// so that the rule holds to the pixel at every scale.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "shell/window_position.hpp"

class QWindow;

namespace angulos::qt {

// The frame `window` will get, asked of the window manager before the window
// is mapped, so that it can be placed right the first time.  Empty when no
// window manager runs that answers such a request, or none answers within
// `patience`.  The native window must exist and not be mapped yet.
std::optional<shell::FrameExtents> RequestFrameExtents(QWindow& window, std::chrono::milliseconds patience);

// The frame `window` has now, if the window manager has told it.
std::optional<shell::FrameExtents> FrameExtentsOf(const QWindow& window);

// Whether `xcbEvent`, an event as QWidget::nativeEvent passes it on X11,
// tells that the window manager has (re)set the frame extents of a window.
bool IsFrameExtentsChange(const void* xcbEvent);

// The rectangle that bounds all monitors: the root window of `window`'s X
// screen, which the X server sizes to hold every monitor.  Empty outside X11.
std::optional<shell::Rect> X11Desktop(const QWindow& window);

// The size of the window's client area.  Empty outside X11.
std::optional<shell::Size> X11ClientSize(const QWindow& window);

// Where the window's client area stands on the X screen.  Empty outside X11.
std::optional<shell::Point> X11ClientPosition(const QWindow& window);

// Moves the window's client area to `position` on the X screen.
void MoveX11ClientArea(QWindow& window, const shell::Point& position);

// Asks the window manager to show the window normally if it holds it
// minimised (WM_STATE Iconic): mapped again, as the X11 conventions have a
// program restore its window.  Does nothing otherwise, and outside X11.
void RestoreIconicX11Window(QWindow& window);

// Names the desktop entry the window belongs to, `id` as in
// "io.github.angulos.Angulos", for the desktops that look a window's icon
// and name up by it (GNOME's _GTK_APPLICATION_ID, KDE's
// _KDE_NET_WM_DESKTOP_FILE).  Does nothing outside X11.
void NameX11DesktopEntry(QWindow& window, std::string_view id);

}  // namespace angulos::qt
