// 128-bit products and quotients for the software Extended.
//
// A compiler with unsigned __int128 (GCC and Clang on 64-bit targets) does
// them in a few instructions.  32-bit x86 and MSVC have no such type, so
// the same results also come from 64-bit operations on 32-bit halves; both
// paths are always compiled, and a test holds them to each other.
#pragma once

#include <cstdint>

namespace angulos::detail {

struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

// a * b, exact.
constexpr Wide MultiplyPortable(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFF;
    const std::uint64_t b1 = b >> 32, b0 = b & 0xFFFFFFFF;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column: at most 3 * (2^32 - 1), no overflow.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    return Wide{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
}

// floor(high * 2^64 / divisor) and its remainder, for high < divisor and a
// divisor with its top bit set (a normalised significand), which is what
// the division of two significands needs.  Knuth's algorithm D with two
// 32-bit digits (Hacker's Delight, divlu): each estimated digit is at most
// two too large and the loops correct it.
constexpr std::uint64_t DivideHighPortable(std::uint64_t high, std::uint64_t divisor,
                                           std::uint64_t& remainder) noexcept {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const std::uint64_t v1 = divisor >> 32, v0 = divisor & 0xFFFFFFFF;

    std::uint64_t q1 = high / v1;
    std::uint64_t rhat = high - q1 * v1;
    while (q1 >= kBase || q1 * v0 > (rhat << 32)) {
        --q1;
        rhat += v1;
        if (rhat >= kBase) break;
    }
    const std::uint64_t middle = (high << 32) - q1 * divisor;  // < divisor, mod 2^64 exact

    std::uint64_t q0 = middle / v1;
    rhat = middle - q0 * v1;
    while (q0 >= kBase || q0 * v0 > (rhat << 32)) {
        --q0;
        rhat += v1;
        if (rhat >= kBase) break;
    }
    remainder = (middle << 32) - q0 * divisor;
    return (q1 << 32) + q0;
}

// WebAssembly has unsigned __int128 too, but only as calls into a generic
// 128-bit library routine; its 64-bit operations are native, so the
// portable path is the faster one there: in the browser it takes the
// degrees-minutes-seconds conversion, with its three divisions, from about
// 9 to about 1 microsecond.
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
inline constexpr bool kHasNativeWide = true;

__extension__ typedef unsigned __int128 NativeWide;

constexpr Wide Multiply(std::uint64_t a, std::uint64_t b) noexcept {
    const NativeWide product = static_cast<NativeWide>(a) * b;
    return Wide{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

constexpr std::uint64_t DivideHigh(std::uint64_t high, std::uint64_t divisor,
                                   std::uint64_t& remainder) noexcept {
    const NativeWide dividend = static_cast<NativeWide>(high) << 64;
    const std::uint64_t quotient = static_cast<std::uint64_t>(dividend / divisor);
    remainder = static_cast<std::uint64_t>(dividend - static_cast<NativeWide>(quotient) * divisor);
    return quotient;
}
#else
inline constexpr bool kHasNativeWide = false;

constexpr Wide Multiply(std::uint64_t a, std::uint64_t b) noexcept { return MultiplyPortable(a, b); }

constexpr std::uint64_t DivideHigh(std::uint64_t high, std::uint64_t divisor,
                                   std::uint64_t& remainder) noexcept {
    return DivideHighPortable(high, divisor, remainder);
}
#endif

}  // namespace angulos::detail
