// The child-window identifiers of the converter window's controls.
//
// Each control's identifier follows from its identity in the control table,
// so the window and the programs that drive it from outside agree without a
// list of numbers.  The identifiers stay clear of IDOK and IDCANCEL, the
// commands that the dialog manager sends for Enter and Esc, so that no
// such command can ever be taken for a click on a control.
#pragma once

#include <optional>

#include "shell/control_table.hpp"

namespace angulos::win32 {

inline constexpr int kFirstChildId = 100;

constexpr int ChildId(shell::ControlId id) noexcept {
    return kFirstChildId + static_cast<int>(shell::IndexOf(id));
}

// The control of a child-window identifier; none for an identifier that
// belongs to no control of the window.
constexpr std::optional<shell::ControlId> ControlOfChildId(int childId) noexcept {
    const int index = childId - kFirstChildId;
    if (index < 0 || index >= static_cast<int>(shell::kControlCount)) return std::nullopt;
    return static_cast<shell::ControlId>(index);
}

}  // namespace angulos::win32
