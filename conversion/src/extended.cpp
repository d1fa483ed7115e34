#include "angulos/extended.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace angulos {

bool ExtendedPrecisionHolds() noexcept {
    // volatile keeps the compiler from folding the sum at compile time,
    // where it would be computed in the compiler's precision, not the FPU's.
    volatile Extended one = 1.0L;
    volatile Extended tiny = 0x1p-63L;
    volatile Extended sum = one + tiny;
    return sum != one;
}

namespace detail {

int BinaryExponent(Extended value) noexcept {
    // The 80-bit layout: 64 significand bits with an explicit leading bit,
    // then 15 exponent bits (bias 16383) and the sign.
    unsigned char raw[sizeof(Extended)];
    std::memcpy(raw, &value, sizeof raw);
    std::uint64_t significand;
    std::memcpy(&significand, raw, 8);
    const int field = ((raw[9] & 0x7F) << 8) | raw[8];
    if (field != 0) return field - 16383;
    // A denormal is significand * 2^(-16382 - 63).
    return -16382 - std::countl_zero(significand);
}

}  // namespace detail
}  // namespace angulos
