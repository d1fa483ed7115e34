// The integer steps of the Extended that only the core (and its tests)
// use: rounding and truncating to 64 bits, and the binary exponent.
#pragma once

#include <bit>
#include <cstdint>

#include "extended.hpp"
#include "software_extended.hpp"

namespace angulos::detail {

// e with 2^e <= |value| < 2^(e+1), from the two fields of a finite nonzero
// value: the biased exponent, or for a denormal (exponent field 0, value
// significand * 2^(-16382 - 63)) the place of the significand's leading bit.
constexpr int BinaryExponentOfFields(std::uint16_t sign_exponent, std::uint64_t significand) noexcept {
    const int field = sign_exponent & 0x7FFF;
    if (field != 0) return field - 16383;
    return -16382 - std::countl_zero(significand);
}

// The software type's own, in every build, where the x87 ones are checked
// against them.

// Ties to even; like fistp, the integer indefinite -2^63 for a NaN, an
// infinity or a value that rounds outside the int64 range.
std::int64_t RoundToInt64(SoftwareExtended value) noexcept;
// Toward zero; value must lie in [-2^63, 2^63).
std::int64_t TruncateToInt64(SoftwareExtended value) noexcept;
// e with 2^e <= |value| < 2^(e+1), for a finite nonzero value.
int BinaryExponent(SoftwareExtended value) noexcept;

#if defined(ANGULOS_EXTENDED_X87)

// value rounded to the nearest integer, ties to even, as a 64-bit integer;
// |value| must be below 2^63.  One fistp does both the rounding (in the
// FPU's mode, which SetUpFloatingPoint sets) and the conversion; nearbyintl
// would save and restore the whole floating-point environment on every
// call, which costs more than the rest of a number's formatting.
inline std::int64_t RoundToInt64(long double value) noexcept {
    long long rounded;
    __asm__("fistpll %0" : "=m"(rounded) : "t"(value) : "st");
    return rounded;
}

// Toward zero; value must lie in [-2^63, 2^63).  Done on the fields, as
// Trunc is: a static_cast to an integer loads the control word twice.
inline std::int64_t TruncateToInt64(long double value) noexcept { return TruncateToInt64(AsSoftware(value)); }

// e with 2^e <= |value| < 2^(e+1), for a finite nonzero value, denormals
// included; read from the bits instead of calling ilogbl.
inline int BinaryExponent(long double value) noexcept {
    return BinaryExponentOfFields(SignExponentOf(value), SignificandOf(value));
}

#endif

#if defined(__x86_64__) || defined(__i386__)
// The x87 control word as it stands, read from the processor; it exists on
// every x86, whichever Extended the build computes in.
unsigned short X87ControlWord() noexcept;
#endif

}  // namespace angulos::detail
