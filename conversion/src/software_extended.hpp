// The 80-bit extended type in software, for CPUs without an x87 unit.
//
// The same format as the x87 one: a sign, a 15-bit exponent with bias
// 16383 and a 64-bit significand with an explicit leading bit, stored as
// two fields.  Every + - * / is rounded once to nearest with ties to even,
// denormals included; an overflow gives an infinity and an invalid
// operation (inf - inf, 0 * inf, 0 / 0, inf / inf) the x87's default NaN.
// No flags and no traps: the conversions detect both cases from the values.
// The x87 and this class give the same bits for every operation the
// conversions use; a differential test holds them to it.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

namespace angulos {

namespace detail {

// std::bit_cast where the standard library has it; the compiler's own
// built-in (GCC, Clang and MSVC have it) where a C++20 library still lacks
// it, as Emscripten's does.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace detail

class SoftwareExtended {
public:
    static constexpr int kBias = 16383;
    static constexpr std::uint16_t kMaxField = 0x7FFF;  // infinities and NaNs
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

    constexpr SoftwareExtended() noexcept = default;

    // Exact: every Double, subnormals included, fits 64 significand bits
    // and the wider exponent.  A signalling NaN becomes quiet, as fld does.
    constexpr SoftwareExtended(double value) noexcept {  // NOLINT: as implicit as long double's
        const std::uint64_t raw = detail::BitCast<std::uint64_t>(value);
        const std::uint16_t sign = (raw >> 63) != 0 ? kSignBit : 0;
        const int field = static_cast<int>((raw >> 52) & 0x7FF);
        const std::uint64_t fraction = raw & ((std::uint64_t{1} << 52) - 1);
        if (field == 0x7FF) {
            sign_exponent_ = sign | kMaxField;
            significand_ = kLeadingBit | (fraction == 0 ? 0 : (std::uint64_t{1} << 62) | (fraction << 11));
        } else if (field == 0) {
            if (fraction == 0) {
                sign_exponent_ = sign;
                return;
            }
            // fraction * 2^-1074, its leading bit brought to the top.
            const int shift = std::countl_zero(fraction);
            significand_ = fraction << shift;
            sign_exponent_ = static_cast<std::uint16_t>(sign | (kBias - 1011 - shift));
        } else {
            significand_ = kLeadingBit | (fraction << 11);
            sign_exponent_ = static_cast<std::uint16_t>(sign | (field - 1023 + kBias));
        }
    }

    // Exact for every integer up to 64 bits.
    template <std::integral T>
    constexpr SoftwareExtended(T value) noexcept {  // NOLINT: as implicit as long double's
        std::uint64_t magnitude = static_cast<std::uint64_t>(value);
        std::uint16_t sign = 0;
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) {
                magnitude = 0 - magnitude;
                sign = kSignBit;
            }
        }
        if (magnitude == 0) return;
        const int shift = std::countl_zero(magnitude);
        significand_ = magnitude << shift;
        sign_exponent_ = static_cast<std::uint16_t>(sign | (kBias + 63 - shift));
    }

    static constexpr SoftwareExtended FromBits(std::uint16_t sign_exponent,
                                               std::uint64_t significand) noexcept {
        SoftwareExtended value;
        value.sign_exponent_ = sign_exponent;
        value.significand_ = significand;
        return value;
    }

    // The sign (bit 15) and the biased exponent, as the x87 stores them.
    constexpr std::uint16_t SignExponent() const noexcept { return sign_exponent_; }
    constexpr std::uint64_t Significand() const noexcept { return significand_; }

    // One rounding to nearest even, to a subnormal below 2^-1022 and to an
    // infinity from 2^1024 - 2^970 up.
    explicit operator double() const noexcept;

    friend SoftwareExtended operator+(SoftwareExtended a, SoftwareExtended b) noexcept;
    friend SoftwareExtended operator-(SoftwareExtended a, SoftwareExtended b) noexcept;
    friend SoftwareExtended operator*(SoftwareExtended a, SoftwareExtended b) noexcept;
    friend SoftwareExtended operator/(SoftwareExtended a, SoftwareExtended b) noexcept;
    friend constexpr SoftwareExtended operator-(SoftwareExtended a) noexcept {
        return FromBits(a.sign_exponent_ ^ kSignBit, a.significand_);
    }
    SoftwareExtended& operator+=(SoftwareExtended b) noexcept { return *this = *this + b; }
    SoftwareExtended& operator-=(SoftwareExtended b) noexcept { return *this = *this - b; }
    SoftwareExtended& operator*=(SoftwareExtended b) noexcept { return *this = *this * b; }
    SoftwareExtended& operator/=(SoftwareExtended b) noexcept { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered, even with itself; -0 == +0.
    friend bool operator==(SoftwareExtended a, SoftwareExtended b) noexcept;
    friend std::partial_ordering operator<=>(SoftwareExtended a, SoftwareExtended b) noexcept;

private:
    std::uint64_t significand_ = 0;
    std::uint16_t sign_exponent_ = 0;
};

constexpr bool IsNaN(SoftwareExtended value) noexcept {
    return (value.SignExponent() & SoftwareExtended::kMaxField) == SoftwareExtended::kMaxField &&
           (value.Significand() << 1) != 0;
}
constexpr bool IsInf(SoftwareExtended value) noexcept {
    return (value.SignExponent() & SoftwareExtended::kMaxField) == SoftwareExtended::kMaxField &&
           (value.Significand() << 1) == 0;
}
constexpr bool SignBit(SoftwareExtended value) noexcept {
    return (value.SignExponent() & SoftwareExtended::kSignBit) != 0;
}
constexpr SoftwareExtended Abs(SoftwareExtended value) noexcept {
    return SoftwareExtended::FromBits(value.SignExponent() & SoftwareExtended::kMaxField,
                                      value.Significand());
}
// Toward zero; keeps the sign, so trunc(-0.5) is -0.
SoftwareExtended Trunc(SoftwareExtended value) noexcept;

}  // namespace angulos

template <>
class std::numeric_limits<angulos::SoftwareExtended> {
    using T = angulos::SoftwareExtended;

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = false;
    static constexpr bool has_denorm_loss = false;
    static constexpr bool is_iec559 = true;
    static constexpr bool is_bounded = true;
    static constexpr bool is_modulo = false;
    static constexpr bool traps = false;
    static constexpr bool tinyness_before = false;
    static constexpr std::float_denorm_style has_denorm = std::denorm_present;
    static constexpr std::float_round_style round_style = std::round_to_nearest;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int radix = 2;
    static constexpr int min_exponent = -16381;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent = 16384;
    static constexpr int max_exponent10 = 4932;

    static constexpr T min() noexcept { return T::FromBits(0x0001, T::kLeadingBit); }
    static constexpr T max() noexcept { return T::FromBits(0x7FFE, ~std::uint64_t{0}); }
    static constexpr T lowest() noexcept { return T::FromBits(0xFFFE, ~std::uint64_t{0}); }
    static constexpr T epsilon() noexcept { return T::FromBits(0x3FC0, T::kLeadingBit); }
    static constexpr T round_error() noexcept { return T::FromBits(0x3FFE, T::kLeadingBit); }
    static constexpr T infinity() noexcept { return T::FromBits(0x7FFF, T::kLeadingBit); }
    static constexpr T quiet_NaN() noexcept { return T::FromBits(0x7FFF, 0xC000000000000000); }
    static constexpr T signaling_NaN() noexcept { return quiet_NaN(); }
    static constexpr T denorm_min() noexcept { return T::FromBits(0x0000, 1); }
};
