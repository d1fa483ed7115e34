// The floating-point set-up that every program makes before anything
// computes.  The conversions compute in 80-bit extended precision (the x87
// unit, or the same format and roundings in integer arithmetic); which of
// the two a build has is the configuration's choice (ANGULOS_EXTENDED).
#pragma once

namespace angulos {

// "x87" or "software": which Extended this build computes with.
const char* ExtendedName() noexcept;

// Prepares the floating-point unit for the conversions and checks that it
// took: every program calls it first, before anything computes.  With the
// x87 Extended it loads the control word the conversions need (Windows
// starts a process at 53-bit precision, and a runtime's start-up may change
// the word again); with the software one there is nothing to set.  False means the arithmetic still
// does not round to 64 bits, and the program must not show any result.
bool SetUpFloatingPoint() noexcept;

}  // namespace angulos
