// The keyboard rule: what a key does in the window, given the control that
// has the focus.
//
// The window has no menu, no accelerator, no default and no cancel button.
// Its own keys are few: Tab and Shift+Tab go round the tab order, the arrow
// keys do the same while a button has the focus, and Enter clicks the
// focused button.  Every other key belongs to the focused control (typing,
// the caret, Space on a button) or to the system around the window (Alt+F4,
// the window menu, a browser's own shortcuts).  Each toolkit turns its key
// event into a Key, asks KeyActionOf and carries the answer out.
#pragma once

#include <optional>

#include "shell/control_table.hpp"

namespace angulos::shell {

// The keys that the rule tells apart.  Return and the keypad's Enter are
// both Enter.  Character is any other key that types a character when
// pressed on its own (a letter, a digit, a sign); Other is the rest (F4,
// Backspace, Home, a modifier alone, ...).
enum class KeyName { Tab, Left, Right, Up, Down, Enter, Escape, Space, Character, Other };

// A key press as every toolkit can describe it.
struct Key {
    KeyName name = KeyName::Other;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;    // the Windows key, Super, Command
    bool repeat = false;  // sent again because the key is held down
};

enum class KeyEffect {
    // The window moves the focus to `target` as the keyboard does: a field
    // that gets it has its whole text selected.
    MoveFocus,
    // The window clicks the button `target`.
    Click,
    // Not a key of the window: the focused control has it, and after it the
    // system, as they would anywhere.
    ToControl,
    // No control may act on it, the system around the window may: its
    // window menu, a browser's shortcuts.
    ToSystem,
    // Nothing at all happens.
    Swallow,
};

struct KeyAction {
    KeyEffect effect = KeyEffect::ToControl;
    // The control moved to or clicked; grausGD for the other effects.
    ControlId target = ControlId::grausGD;
    friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// What `key` does while `focused` has the focus; no control of the window
// has it when `focused` is empty (a page whose body has the focus).
KeyAction KeyActionOf(const Key& key, std::optional<ControlId> focused) noexcept;

// Whether the failure box acts on `key` at all.  A key held down repeats,
// and the Enter that clicked a failing "Converter" goes on arriving at the
// box that the click opened: acted on, it would close the box before anyone
// had read it.  The box waits for a key pressed anew.  The toolkits whose
// box is their own (Qt's, the page's) ask this; the system's message box on
// Windows keeps the system's behaviour.
bool BoxTakesKey(const Key& key) noexcept;

// The control after `from` in tab order, or before it when `backwards`,
// wrapping round at both ends.  From no control, or from one that takes no
// focus, it is the first (the last when `backwards`).
ControlId NextInTabOrder(std::optional<ControlId> from, bool backwards) noexcept;

}  // namespace angulos::shell
