// The arithmetic of the software Extended.
//
// Each operation works on unpacked operands (sign, unbounded exponent,
// normalised 64-bit significand), forms its exact result or enough of it,
// and hands it to RoundAndPack, the one place where a result is rounded.
// "Enough" means the 64 bits that are kept plus at least two more and a
// sticky bit that stands for everything below: that decides every rounding
// exactly as the infinitely precise result would.
#include "software_extended.hpp"

#include <utility>

#include "extended_internal.hpp"
#include "wide_arithmetic.hpp"

namespace angulos {
namespace {

using T = SoftwareExtended;

constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
// The x87's default NaN ("real indefinite"), the result of every invalid
// operation.
constexpr T kDefaultNaN = T::FromBits(0xFFFF, 0xC000000000000000);
constexpr int kMinNormalExponent = 1 - T::kBias;  // -16382

// value = significand * 2^(exponent - 63): exponent is that of the leading
// bit, and the significand's top bit is set, for denormals too.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

int Field(T value) { return value.SignExponent() & T::kMaxField; }
bool IsZero(T value) { return Field(value) == 0 && value.Significand() == 0; }

// For a finite nonzero value.
Unpacked Unpack(T value) {
    const bool negative = SignBit(value);
    const int field = Field(value);
    std::uint64_t significand = value.Significand();
    if (field != 0) return Unpacked{negative, field - T::kBias, significand};
    // A denormal: significand * 2^(-16382 - 63), its leading bit brought up.
    const int shift = std::countl_zero(significand);
    return Unpacked{negative, kMinNormalExponent - shift, significand << shift};
}

T Zero(bool negative) { return T::FromBits(negative ? T::kSignBit : 0, 0); }
T Infinity(bool negative) {
    return T::FromBits(static_cast<std::uint16_t>((negative ? T::kSignBit : 0) | T::kMaxField),
                       T::kLeadingBit);
}
T Quiet(T nan) { return T::FromBits(nan.SignExponent(), nan.Significand() | (std::uint64_t{1} << 62)); }

// The NaN an operation with a NaN operand gives: the x87 returns the one
// with the larger significand, made quiet.
T PropagateNaN(T a, T b) {
    if (!IsNaN(a)) return Quiet(b);
    if (!IsNaN(b)) return Quiet(a);
    return Quiet((a.Significand() << 1) >= (b.Significand() << 1) ? a : b);
}

// (high, low) shifted right by `shift`, every bit shifted out ORed into the
// lowest bit, so that the value stays on the same side of every rounding
// boundary above it.
void ShiftRightSticky(std::uint64_t& high, std::uint64_t& low, int shift) {
    if (shift == 0) return;
    if (shift < 64) {
        const bool sticky = (low << (64 - shift)) != 0;
        low = (low >> shift) | (high << (64 - shift)) | (sticky ? 1 : 0);
        high >>= shift;
    } else if (shift < 128) {
        const bool sticky = low != 0 || (shift > 64 && (high << (128 - shift)) != 0);
        low = (shift == 64 ? high : high >> (shift - 64)) | (sticky ? 1 : 0);
        high = 0;
    } else {
        low = (high | low) != 0 ? 1 : 0;
        high = 0;
    }
}

// Rounds (significand + rest * 2^-64) * 2^(exponent - 63) to an Extended:
// the significand's top bit set, rest the bits below it (its lowest bit
// sticky).  Below the normal range the significand is first shifted into
// the denormal position, so that the rounding happens once, at 2^-16445.
T RoundAndPack(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest) {
    int field = exponent + T::kBias;
    if (field <= 0) {
        ShiftRightSticky(significand, rest, 1 - field);
        field = 0;
    }
    if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = T::kLeadingBit;  // a carry out of the 64 bits
            ++field;
        } else if (field == 0 && significand == T::kLeadingBit) {
            field = 1;  // the largest denormal rounded up to the smallest normal
        }
    }
    if (field >= T::kMaxField) return Infinity(negative);
    const std::uint16_t sign = negative ? T::kSignBit : 0;
    return T::FromBits(static_cast<std::uint16_t>(sign | field), significand);
}

// Rounds the 128-bit magnitude (high, low) * 2^(exponent127 - 127), not zero.
T NormaliseAndRound(bool negative, int exponent127, std::uint64_t high, std::uint64_t low) {
    int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
    if (shift >= 64) {
        high = low;
        low = 0;
        shift -= 64;
        exponent127 -= 64;
    }
    if (shift != 0) {
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
    }
    return RoundAndPack(negative, exponent127 - shift, high, low);
}

// a + b for finite nonzero operands.
T AddFinite(T a, T b) {
    Unpacked x = Unpack(a), y = Unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        const Unpacked larger = y;
        y = x;
        x = larger;
    }
    // Both significands times 2^62, so that the sum has room for a carry
    // and a difference keeps 62 bits below its leading bit; the smaller one
    // is aligned with a sticky bit.  Below a distance of 2 nothing is lost,
    // so a cancellation of leading bits is exact; from 2 up the result
    // loses at most one leading bit and the sticky bit stays far below the
    // rounding position.
    const std::uint64_t x_high = x.significand >> 2, x_low = x.significand << 62;
    std::uint64_t y_high = y.significand >> 2, y_low = y.significand << 62;
    ShiftRightSticky(y_high, y_low, x.exponent - y.exponent > 200 ? 200 : x.exponent - y.exponent);
    std::uint64_t high, low;
    if (x.negative == y.negative) {
        low = x_low + y_low;
        high = x_high + y_high + (low < x_low ? 1 : 0);
    } else {
        low = x_low - y_low;
        high = x_high - y_high - (x_low < y_low ? 1 : 0);
        if ((high | low) == 0) return Zero(false);  // x - x is +0 when rounding to nearest
    }
    return NormaliseAndRound(x.negative, x.exponent + 2, high, low);
}

T Add(T a, T b) {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    if (IsInf(a)) return IsInf(b) && SignBit(a) != SignBit(b) ? kDefaultNaN : a;
    if (IsInf(b)) return b;
    if (IsZero(a)) return IsZero(b) ? Zero(SignBit(a) && SignBit(b)) : b;
    if (IsZero(b)) return a;
    return AddFinite(a, b);
}

}  // namespace

SoftwareExtended operator+(SoftwareExtended a, SoftwareExtended b) noexcept { return Add(a, b); }

SoftwareExtended operator-(SoftwareExtended a, SoftwareExtended b) noexcept {
    // The x87 keeps a NaN's sign when it subtracts it; only a number changes sign.
    return Add(a, IsNaN(b) ? b : -b);
}

SoftwareExtended operator*(SoftwareExtended a, SoftwareExtended b) noexcept {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    const bool negative = SignBit(a) != SignBit(b);
    if (IsInf(a) || IsInf(b)) return IsZero(a) || IsZero(b) ? kDefaultNaN : Infinity(negative);
    if (IsZero(a) || IsZero(b)) return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
    const detail::Wide product = detail::Multiply(x.significand, y.significand);
    return NormaliseAndRound(negative, x.exponent + y.exponent + 1, product.high, product.low);
}

SoftwareExtended operator/(SoftwareExtended a, SoftwareExtended b) noexcept {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    const bool negative = SignBit(a) != SignBit(b);
    if (IsInf(a)) return IsInf(b) ? kDefaultNaN : Infinity(negative);
    if (IsInf(b)) return Zero(negative);
    if (IsZero(b)) return IsZero(a) ? kDefaultNaN : Infinity(negative);
    if (IsZero(a)) return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    // Q = floor(x * 2^64 / y) in (2^63, 2^65), the remainder r for the rest.
    // From 2^64 up Q has one bit beyond the 64 kept, and r is the sticky bit;
    // below, the bit beyond comes from comparing r with half of y.
    const bool above = x.significand >= y.significand;
    std::uint64_t remainder = 0;
    const std::uint64_t low =
        detail::DivideHigh(above ? x.significand - y.significand : x.significand, y.significand, remainder);
    const int exponent = x.exponent - y.exponent;
    if (above) {
        const std::uint64_t rest = ((low & 1) << 63) | (remainder != 0 ? 1 : 0);
        return RoundAndPack(negative, exponent, T::kLeadingBit | (low >> 1), rest);
    }
    std::uint64_t rest = 0;
    if (remainder != 0) {
        const std::uint64_t other = y.significand - remainder;  // r compared with y - r is 2r with y
        rest = remainder > other ? kHalf | 1 : remainder == other ? kHalf : 1;
    }
    return RoundAndPack(negative, exponent - 1, low, rest);
}

bool operator==(SoftwareExtended a, SoftwareExtended b) noexcept {
    if (IsNaN(a) || IsNaN(b)) return false;
    if (IsZero(a) && IsZero(b)) return true;
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

std::partial_ordering operator<=>(SoftwareExtended a, SoftwareExtended b) noexcept {
    if (IsNaN(a) || IsNaN(b)) return std::partial_ordering::unordered;
    if (IsZero(a) && IsZero(b)) return std::partial_ordering::equivalent;
    if (SignBit(a) != SignBit(b))
        return SignBit(a) ? std::partial_ordering::less : std::partial_ordering::greater;
    // Same sign: the fields order the magnitudes, denormals and zero included.
    const auto order = Field(a) != Field(b) ? Field(a) <=> Field(b) : a.Significand() <=> b.Significand();
    if (order == 0) return std::partial_ordering::equivalent;
    return (order < 0) != SignBit(a) ? std::partial_ordering::less : std::partial_ordering::greater;
}

SoftwareExtended::operator double() const noexcept {
    const bool negative = SignBit(*this);
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    if (IsNaN(*this)) return detail::BitCast<double>(sign | 0x7FF8000000000000 | ((significand_ << 1) >> 12));
    if (IsInf(*this)) return detail::BitCast<double>(sign | 0x7FF0000000000000);
    if (IsZero(*this)) return detail::BitCast<double>(sign);
    const Unpacked x = Unpack(*this);
    // 53 bits are kept from 2^-1022 up; below, the last kept bit is 2^-1074.
    const int shift = x.exponent >= -1022 ? 11 : 11 + (-1022 - x.exponent);
    if (shift > 64) return detail::BitCast<double>(sign);  // below half of 2^-1074
    std::uint64_t kept = shift == 64 ? 0 : x.significand >> shift;
    const std::uint64_t rest = x.significand << (64 - shift);  // the dropped bits, left-aligned
    if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) ++kept;
    if (shift > 11) {
        // A subnormal; a carry into 2^52 makes it the smallest normal, which
        // the same bit pattern already says.
        return detail::BitCast<double>(sign | kept);
    }
    int exponent = x.exponent;
    if (kept == std::uint64_t{1} << 53) {
        kept >>= 1;
        ++exponent;
    }
    if (exponent > 1023) return detail::BitCast<double>(sign | 0x7FF0000000000000);
    const std::uint64_t field = static_cast<std::uint64_t>(exponent + 1023);
    return detail::BitCast<double>(sign | (field << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

SoftwareExtended Trunc(SoftwareExtended value) noexcept {
    if (IsNaN(value)) return Quiet(value);
    if (IsInf(value) || IsZero(value)) return value;
    const Unpacked x = Unpack(value);
    if (x.exponent < 0) return Zero(x.negative);
    if (x.exponent >= 63) return value;
    const std::uint64_t fraction_bits = (std::uint64_t{1} << (63 - x.exponent)) - 1;
    return T::FromBits(value.SignExponent(), value.Significand() & ~fraction_bits);
}

namespace detail {

std::int64_t RoundToInt64(SoftwareExtended value) noexcept {
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    if (IsNaN(value) || IsInf(value)) return kIndefinite;
    if (IsZero(value)) return 0;
    const Unpacked x = Unpack(value);
    if (x.exponent >= 63) return kIndefinite;  // -2^63 itself is the indefinite's bit pattern too
    if (x.exponent < -1) return 0;             // below one half
    // The integer part and the bits below the point, the latter left-aligned.
    const int shift = 63 - x.exponent;  // 1 .. 64
    std::uint64_t whole = shift == 64 ? 0 : x.significand >> shift;
    const std::uint64_t fraction = shift == 64 ? x.significand : x.significand << (64 - shift);
    if (fraction > kHalf || (fraction == kHalf && (whole & 1) != 0)) ++whole;
    if (whole > (std::uint64_t{1} << 63) || (whole == (std::uint64_t{1} << 63) && !x.negative))
        return kIndefinite;
    return static_cast<std::int64_t>(x.negative ? 0 - whole : whole);
}

std::int64_t TruncateToInt64(SoftwareExtended value) noexcept {
    if (IsZero(value)) return 0;
    const Unpacked x = Unpack(value);
    if (x.exponent < 0) return 0;
    const std::uint64_t whole = x.significand >> (63 - x.exponent);
    return static_cast<std::int64_t>(x.negative ? 0 - whole : whole);
}

int BinaryExponent(SoftwareExtended value) noexcept { return Unpack(value).exponent; }

}  // namespace detail
}  // namespace angulos
