#include "shell/window_position.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace angulos::shell {

namespace {

// `start` moved into [low, low + room - size], or to `low` when `size` does
// not fit in `room`.
int Within(int start, int size, int low, int room) noexcept {
    return std::max(std::min(start, low + room - size), low);
}

bool Fits(int start, int size, int low, int room) noexcept {
    return start >= low && start + size <= low + room;
}

}  // namespace

Point CentredPosition(const Rect& desktop, const Size& window) noexcept {
    // C++ division truncates toward zero, which is the rule for a desktop
    // whose left or top is negative (a screen left of the primary one).
    const int left = desktop.width / 2 + desktop.left - window.width / 2;
    const int top = desktop.height / 2 + desktop.top - window.height / 2;
    return {std::max(left, desktop.left), std::max(top, desktop.top)};
}

Point CentredClientPosition(const Rect& desktop, const Size& client, const FrameExtents& frame) noexcept {
    const Size outer{client.width + frame.left + frame.right, client.height + frame.top + frame.bottom};
    const Point position = CentredPosition(desktop, outer);
    return {position.x + frame.left, position.y + frame.top};
}

Point FailureBoxPosition(const Rect& owner, const Size& box, const Point& pointer,
                         const Rect& screen) noexcept {
    return FailureBoxPosition(owner, box, pointer, screen, kBoxPointerClearance);
}

Point FailureBoxPosition(const Rect& owner, const Size& box, const Point& pointer, const Rect& screen,
                         int clearance) noexcept {
    const Point centred{
        Within(owner.width / 2 + owner.left - box.width / 2, box.width, screen.left, screen.width),
        Within(owner.height / 2 + owner.top - box.height / 2, box.height, screen.top, screen.height)};

    const bool nearPointer =
        pointer.x >= centred.x - clearance && pointer.x < centred.x + box.width + clearance &&
        pointer.y >= centred.y - clearance && pointer.y < centred.y + box.height + clearance;
    if (!nearPointer) return centred;

    const std::array<Point, 4> moves = {{
        {centred.x, pointer.y + clearance + 1},           // below the pointer
        {centred.x, pointer.y - clearance - box.height},  // above it
        {pointer.x + clearance + 1, centred.y},           // right of it
        {pointer.x - clearance - box.width, centred.y},   // left of it
    }};
    Point best = centred;
    int shortest = std::numeric_limits<int>::max();
    for (const Point& move : moves) {
        const int distance = std::abs(move.x - centred.x) + std::abs(move.y - centred.y);
        if (Fits(move.x, box.width, screen.left, screen.width) &&
            Fits(move.y, box.height, screen.top, screen.height) && distance < shortest) {
            best = move;
            shortest = distance;
        }
    }
    return best;
}

}  // namespace angulos::shell
