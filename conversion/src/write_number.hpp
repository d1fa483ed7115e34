// Number writing: from values to the texts that the conversions put into
// the fields.  Every character counts, because the conversions cut fixed
// positions out of these texts instead of rounding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "extended.hpp"

namespace angulos {

// The decimal form of a value: +-0.d1d2...dk x 10^exponent, k <= 18, with no
// leading or trailing zero digit.  Zero has no digits and is never negative.
struct DecimalForm {
    enum class Kind { Finite, Infinity, NaN };
    Kind kind = Kind::Finite;
    bool negative = false;
    int exponent = 0;
    int count = 0;                  // number of digits
    std::array<char, 18> digits{};  // '0'..'9'

    std::string_view Digits() const noexcept { return {digits.data(), static_cast<std::size_t>(count)}; }
};

inline constexpr int kUnlimitedDecimals = -1;

// precision: 2..18 significant digits; decimals: 0..18, or kUnlimitedDecimals.
DecimalForm DecimalDigits(Extended value, int precision, int decimals);

std::u16string IntegerText(std::int64_t n);

// Plain notation from 0.0001 to below 10^precision, the exponent form
// ("9E-5", "1E15") outside it.  precision is brought into 2..18.
std::u16string GeneralText(Extended value, int precision);

// Fixed notation with exactly `decimals` decimals and ThousandsSeparator()
// between groups; the exponent form once the value needs more than
// `precision` integer digits.  precision is brought into 2..18; decimals 0..18.
std::u16string GroupedFixedText(Extended value, int precision, int decimals);

// Fixed notation with exactly `decimals` decimals, no thousands separator
// and never the exponent form: all the integer digits of the
// `precision`-digit form, zero-filled however large the value
// ("100000000000000000000.000000" for 1E20).  precision is brought into
// 2..18; decimals 0..18.
std::u16string PlainFixedText(Extended value, int precision, int decimals);

// `count` characters from the 1-based position `start`.  A start below 1
// counts as 1 (count is not reduced for it); a start past the end or a
// negative count gives an empty text.
std::u16string CopyText(std::u16string_view text, std::int32_t start, std::int32_t count);

// Up to three decimals of the fraction part of |x|, cut (not rounded) from
// its 15-significant-digit plain text: "279" for 11.279999999999999.
std::u16string FractionDigits(double x);

// The whole part of x, ".", and FractionDigits(x): "11.279", "38.", "-11.279".
// Throws InvalidOperationFailure where TruncToInt64 would.
std::u16string WholeDotDigits(double x);

// The point and six decimals of a degree fraction in [0, 1): ".719800".
std::u16string SixDecimalTail(Extended y);

}  // namespace angulos
