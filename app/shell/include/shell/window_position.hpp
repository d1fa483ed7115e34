// Where the window stands when it is first shown: centred on the rectangle
// that bounds all screens, never above or left of it.
#pragma once

#include "shell/control_table.hpp"

namespace angulos::shell {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// `desktop` bounds all screens; `window` is the window's outer size, frame
// included.  Each half is taken on its own with integer division before the
// sum, so an odd size puts the extra pixel right of and below the centre.
Point CentredPosition(const Rect& desktop, const Size& window) noexcept;

}  // namespace angulos::shell
