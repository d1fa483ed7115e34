// Where the window stands when it is first shown: centred on the rectangle
// that bounds all screens, never above or left of it.  And where the failure
// box stands: over the window, but never under the mouse pointer.
#pragma once

#include "shell/control_table.hpp"

namespace angulos::shell {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The frame a window manager draws around a window's client area, in pixels
// on each side.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// `desktop` bounds all screens; `window` is the window's outer size, frame
// included.  Each half is taken on its own with integer division before the
// sum, so an odd size puts the extra pixel right of and below the centre.
Point CentredPosition(const Rect& desktop, const Size& window) noexcept;

// The same rule for a window system that places client areas: where the
// client area of size `client` goes so that its outer frame, `frame` around
// it, is centred.
Point CentredClientPosition(const Rect& desktop, const Size& client, const FrameExtents& frame) noexcept;

// How far the failure box keeps from the mouse pointer, in pixels.
inline constexpr int kBoxPointerClearance = 8;

// The outer position of the failure box, of outer size `box`: centred over
// `owner` (the outer rectangle of the window it belongs to) and moved onto
// `screen`.  A box that opens on the first click of a double-click would
// take the second click on its title bar, which minimises or closes it
// before it can be read, or on its OK button; so while the pointer would be
// on the box or within kBoxPointerClearance of it, the box moves straight
// down, up, right or left until it is clear, whichever is the shortest move
// that keeps it on the screen.  Where no move fits the box stays centred.
Point FailureBoxPosition(const Rect& owner, const Size& box, const Point& pointer,
                         const Rect& screen) noexcept;

// The same with another clearance than kBoxPointerClearance (>= 0), for a
// pointer whose press can land farther from its point than a mouse's: a
// finger on a touch screen.
Point FailureBoxPosition(const Rect& owner, const Size& box, const Point& pointer, const Rect& screen,
                         int clearance) noexcept;

}  // namespace angulos::shell
