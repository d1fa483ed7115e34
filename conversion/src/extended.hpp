// The extended type the conversions compute with, and the checks that it
// rounds as they need.
//
// The conversions compute in 80-bit extended precision: a 15-bit exponent
// and a 64-bit significand with an explicit leading bit, every operation
// rounded to nearest with ties to even.  Two types give exactly that, and
// the project's configuration picks one (ANGULOS_EXTENDED):
//
//   x87       `long double` done on the x87 unit, with GCC or Clang on x86;
//             the fastest, and the only one before the software type.
//   software  SoftwareExtended, the same format and roundings in integer
//             arithmetic, for every other CPU and compiler (aarch64, where
//             long double has 113 bits; MSVC, where it is a Double).
//
// The code of the conversions is written once against what both provide:
// + - * / and the comparisons, construction from integers and Doubles
// (exact), static_cast<double> (one rounding), and the functions below.
// All floating-point exceptions stay masked: overflow and invalid
// operations are detected by looking at the values, so no signal is ever
// raised and a failure leaves the floating-point state as it found it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "angulos/floating_point.hpp"
#include "software_extended.hpp"

namespace angulos {

#if defined(ANGULOS_EXTENDED_X87)

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the x87 Extended needs long double to be the 80-bit type with a 64-bit significand");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::min_exponent == -16381,
              "the x87 Extended needs the 15-bit exponent of the 80-bit type");
static_assert(std::numeric_limits<Extended>::round_style == std::round_to_nearest);

inline bool IsNaN(long double value) noexcept { return std::isnan(value); }
inline bool IsInf(long double value) noexcept { return std::isinf(value); }
inline bool SignBit(long double value) noexcept { return std::signbit(value); }
inline long double Abs(long double value) noexcept { return std::fabs(value); }

// The x87 control word the conversions need: the six exception masks set,
// precision control 11 (64 bits), rounding control 00 (to nearest, ties to
// even).  Linux starts a process with it; Windows starts one at 53 bits.
inline constexpr unsigned short kX87ControlWord = 0x037F;

// The two fields of the 80-bit format, from the object's first ten bytes
// (the rest is padding).
inline std::uint16_t SignExponentOf(long double value) noexcept {
    std::uint16_t field;
    std::memcpy(&field, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    return field;
}
inline std::uint64_t SignificandOf(long double value) noexcept {
    std::uint64_t significand;
    std::memcpy(&significand, &value, 8);
    return significand;
}
inline long double ExtendedFromFields(std::uint16_t sign_exponent, std::uint64_t significand) noexcept {
    long double value = 0.0L;
    std::memcpy(&value, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &sign_exponent, 2);
    return value;
}

// The same value in the software type, and back: for the steps that are
// plain integer work on the fields.
inline SoftwareExtended AsSoftware(long double value) noexcept {
    return SoftwareExtended::FromBits(SignExponentOf(value), SignificandOf(value));
}
inline long double FromSoftware(SoftwareExtended value) noexcept {
    return ExtendedFromFields(value.SignExponent(), value.Significand());
}

// Toward zero, by clearing the fraction bits: truncl, like every x87
// conversion toward zero, switches the unit's rounding control and back,
// and each load of the control word stalls the unit (in angulos-cli's
// batch mode the truncations took a sixth of the time that way).
inline long double Trunc(long double value) noexcept { return FromSoftware(Trunc(AsSoftware(value))); }

#else

using Extended = SoftwareExtended;

inline constexpr SoftwareExtended ExtendedFromFields(std::uint16_t sign_exponent,
                                                     std::uint64_t significand) noexcept {
    return SoftwareExtended::FromBits(sign_exponent, significand);
}

#endif

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "Double must be IEEE 754 binary64");

inline constexpr std::uint16_t SignExponentOf(SoftwareExtended value) noexcept {
    return value.SignExponent();
}
inline constexpr std::uint64_t SignificandOf(SoftwareExtended value) noexcept { return value.Significand(); }

// True when the arithmetic really rounds to 64 bits at run time.  A runtime
// that set the x87 precision control to 53 bits would pass the static
// checks above and still round every step to a Double; this catches it.
// The probe is 1 + 2^-63: it needs all 64 bits.
bool ExtendedPrecisionHolds() noexcept;

}  // namespace angulos
