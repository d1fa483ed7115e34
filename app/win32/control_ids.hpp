// The child-window identifiers of the converter window's controls.
//
// Each control's identifier follows from its place in the control table, so
// the window and the programs that drive it from outside agree without a
// list of numbers.  The identifiers stay clear of IDOK and IDCANCEL, which
// the dialog manager sends for Enter in an edit field and for Esc, and
// which must therefore reach no control.
#pragma once

#include <cstddef>

namespace angulos::win32 {

inline constexpr int kFirstControlId = 100;

constexpr int ControlId(std::size_t tableIndex) noexcept {
    return kFirstControlId + static_cast<int>(tableIndex);
}

}  // namespace angulos::win32
