#include "shell/window_position.hpp"

#include <algorithm>

namespace angulos::shell {

Point CentredPosition(const Rect& desktop, const Size& window) noexcept {
    // C++ division truncates toward zero, which is the rule for a desktop
    // whose left or top is negative (a screen left of the primary one).
    const int left = desktop.width / 2 + desktop.left - window.width / 2;
    const int top = desktop.height / 2 + desktop.top - window.height / 2;
    return {std::max(left, desktop.left), std::max(top, desktop.top)};
}

}  // namespace angulos::shell
