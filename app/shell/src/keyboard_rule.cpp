#include "shell/keyboard_rule.hpp"

#include <algorithm>
#include <cstddef>

namespace angulos::shell {

ControlId NextInTabOrder(std::optional<ControlId> from, bool backwards) noexcept {
    const std::size_t count = kTabOrder.size();
    const auto at = from ? std::find(kTabOrder.begin(), kTabOrder.end(), *from) : kTabOrder.end();
    if (at == kTabOrder.end()) return backwards ? kTabOrder[count - 1] : kTabOrder[0];
    const auto place = static_cast<std::size_t>(at - kTabOrder.begin());
    return kTabOrder[(place + (backwards ? count - 1 : 1)) % count];
}

KeyAction KeyActionOf(const Key& key, std::optional<ControlId> focused) noexcept {
    const KeyAction toControl{KeyEffect::ToControl};
    const KeyAction swallow{KeyEffect::Swallow};

    // With Ctrl, Alt or the Meta key a key is a shortcut, and none is the
    // window's: it is the control's (Ctrl+Left in a field) or the system's
    // (Alt+F4, a browser's Ctrl+Tab and Alt+Left).  Shift is no such key:
    // Shift+Tab goes back.
    if (key.ctrl || key.alt || key.meta) {
        // No caption has an accelerator, so Alt with a character does
        // nothing in the window, where a field would type the character:
        // it is the system's (Alt+Space the window menu, a browser's
        // Alt+D).  Alt together with Ctrl is AltGr on some keyboards, and
        // types.
        const bool character = key.name == KeyName::Character || key.name == KeyName::Space;
        if (key.alt && !key.ctrl && character) return {KeyEffect::ToSystem};
        return toControl;
    }

    const bool onButton = focused && Design(*focused).kind == ControlKind::Button;
    switch (key.name) {
        case KeyName::Tab:
            return {KeyEffect::MoveFocus, NextInTabOrder(focused, key.shift)};
        // A button has no use for the arrow keys, which move along the tab
        // order from there; a field keeps them for its caret.
        case KeyName::Right:
        case KeyName::Down:
            return onButton ? KeyAction{KeyEffect::MoveFocus, NextInTabOrder(focused, false)} : toControl;
        case KeyName::Left:
        case KeyName::Up:
            return onButton ? KeyAction{KeyEffect::MoveFocus, NextInTabOrder(focused, true)} : toControl;
        // There is no default button: Enter clicks the focused button and
        // does nothing in a field.  A held Enter clicks once, or it would
        // dismiss a failure box as soon as it opened and click again.
        case KeyName::Enter:
            return onButton && !key.repeat ? KeyAction{KeyEffect::Click, *focused} : swallow;
        // There is no cancel button either.
        case KeyName::Escape:
            return swallow;
        // A push button clicks as Space is let go, as every toolkit's does
        // (and not if the focus has left it meanwhile); a field types a blank.
        case KeyName::Space:
        case KeyName::Character:
        case KeyName::Other:
            return toControl;
    }
    return toControl;
}

bool BoxTakesKey(const Key& key) noexcept { return !key.repeat; }

}  // namespace angulos::shell
