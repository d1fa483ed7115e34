// Every floating-point assumption of the conversions lives here.
//
// The conversions compute in 80-bit extended precision: a 15-bit exponent
// and a 64-bit significand with an explicit leading bit, every operation
// rounded to nearest with ties to even.  On x86-64 with GCC or Clang that is
// `long double` done on the x87 unit, whose precision control Linux leaves
// at 64 bits.  All floating-point exceptions stay masked: overflow and
// invalid operations are detected by looking at the values, so no signal is
// ever raised and a failure leaves the floating-point state as it found it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace angulos {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the conversions need an 80-bit extended type with a 64-bit significand");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::min_exponent == -16381,
              "the conversions need the 15-bit exponent of the 80-bit extended type");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "Double must be IEEE 754 binary64");
static_assert(std::numeric_limits<Extended>::round_style == std::round_to_nearest);

// True when the arithmetic really rounds to 64 bits at run time.  A runtime
// that set the x87 precision control to 53 bits (as some Windows runtimes
// do) would pass the static checks above and still round every step to a
// Double; this catches it.  The probe is 1 + 2^-63: it needs all 64 bits.
bool ExtendedPrecisionHolds() noexcept;

namespace detail {

// value rounded to the nearest integer, ties to even, as a 64-bit integer;
// |value| must be below 2^63.  One fistp does both the rounding (in the
// FPU's mode, which nothing in the program changes) and the conversion;
// nearbyintl would save and restore the whole floating-point environment on
// every call, which costs more than the rest of a number's formatting.
inline std::int64_t RoundToInt64(Extended value) noexcept {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    long long rounded;
    __asm__("fistpll %0" : "=m"(rounded) : "t"(value) : "st");
    return rounded;
#else
    return std::llrint(value);
#endif
}

// e with 2^e <= |value| < 2^(e+1), for a finite nonzero value, denormals
// included; read from the bits instead of calling ilogbl.
int BinaryExponent(Extended value) noexcept;

}  // namespace detail

}  // namespace angulos
