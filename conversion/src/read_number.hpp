// Number reading: from field text to an extended value, and the handful of
// operations on the value that can fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extended.hpp"

namespace angulos {

// Every "," becomes "."; nothing else changes.  Applied to the first field
// that each conversion reads (grausGD, segundos, gm_decimais), and to the
// degrees text (graus, graus2) when it is read to carry the fraction into
// it; never to the minutes.
std::u16string ReplaceCommas(std::u16string_view text);

// Reads a decimal number: optional spaces, an optional sign, digits with an
// optional DecimalPoint(), an optional exponent ("E" or "e", sign, digits),
// optional spaces.  Nothing else is accepted: no tabs, no other blanks, no
// grouping, no "INF" or "NAN", no character outside ASCII.  The value comes
// from a fixed sequence of extended roundings (see read_number.cpp), so a
// text always gives the same bits.  Throws ReadingFailure for a text that is
// no number or whose value overflows the extended range.
Extended ReadNumber(std::u16string_view text);

// Rounds to a Double, ties to even.  Throws OverflowFailure when the result
// would be infinite.
double ToDouble(Extended value);

// Truncates toward zero.  Throws InvalidOperationFailure unless
// -2^63 <= value < 2^63 (so also for infinities and NaN).
std::int64_t TruncToInt64(Extended value);

// value minus its truncation, exact, with the sign of value; +0 for a whole
// value, negative ones included.
Extended FractionPart(Extended value) noexcept;

// The same for a Double, which the conversions truncate only.  Both are
// exact in Double arithmetic, which the hardware does without the x87's
// switch of rounding mode and without the software Extended.
std::int64_t TruncToInt64(double value);
Extended FractionPart(double value) noexcept;

}  // namespace angulos
