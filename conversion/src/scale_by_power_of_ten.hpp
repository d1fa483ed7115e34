// The scaling that both number reading and number writing share, and its
// power tables; internal to the core.  Inline: both call it once for every
// number, and the x87 would otherwise hand the value over through memory.
#pragma once

#include <cassert>

#include "extended.hpp"

namespace angulos::detail {

// The tables as the x87 reads them, or built from their fields at compile
// time for the software type: the same bits either way.
#define ANGULOS_POWER_TYPE Extended
#if defined(ANGULOS_EXTENDED_X87)
#define ANGULOS_POWER(literal, sign_exponent, significand) literal
#else
#define ANGULOS_POWER(literal, sign_exponent, significand) ExtendedFromFields(sign_exponent, significand)
#endif
#include "power_tables.inc"
#undef ANGULOS_POWER
#undef ANGULOS_POWER_TYPE

// value * 10^exponent through the power tables, one rounding per table
// entry used, in a fixed order.  exponent must lie in [-5119, 4999]; below
// that the caller takes zero.  The result may be infinite when it overflows.
inline Extended ScaleByPowerOfTen(Extended value, int exponent) noexcept {
    assert(exponent >= -5119 && exponent <= 4999);
    // Step 1: the power below 32 from SmallPowers; step 2: the multiple of
    // 32 below 512 from MediumPowers; step 3: the multiple of 512 from
    // LargePowers.  Each step rounds once, always in this order, so the same
    // exponent always takes the same roundings.
    if (exponent == 0) return value;
    if (exponent > 0) {
        value *= SmallPowers[exponent % 32];
        const int k = exponent / 32;
        if (k % 16 != 0) value *= MediumPowers[k % 16 - 1];
        if (k / 16 != 0) value *= LargePowers[k / 16 - 1];
        return value;
    }
    const int m = -exponent;
    value /= SmallPowers[m % 32];
    if ((m / 32) % 16 != 0) value /= MediumPowers[(m / 32) % 16 - 1];
    if (m / 512 != 0) value /= LargePowers[m / 512 - 1];
    return value;
}

}  // namespace angulos::detail
