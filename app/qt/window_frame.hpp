// The frame that an X11 window manager draws around a top-level window,
// read from the window manager's _NET_FRAME_EXTENTS property.  Outside X11
// (Wayland, offscreen) nothing here finds a frame, and the window is placed
// as if it had none.
#pragma once

#include <chrono>
#include <optional>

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

}  // namespace angulos::qt
