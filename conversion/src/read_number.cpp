// Decimal text to extended value.
//
// The value of a text is fixed by a sequence of extended roundings: one per
// digit while the digits are accumulated, then one per power-of-ten table
// entry while scaling.  That is not the correctly rounded value in every
// case ("1e-30" and "1e33" come out one unit off), and it must not be: the
// conversions cut digits out of the texts they write, so the last bit of a
// value read here can show up in a field.
#include "read_number.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "angulos/failures.hpp"
#include "angulos/number_format.hpp"
#include "checked.hpp"
#include "extended_internal.hpp"
#include "scale_by_power_of_ten.hpp"

namespace angulos {

std::u16string ReplaceCommas(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c == u',') c = u'.';
    }
    return out;
}

namespace {

// The power tables reach down to 10^-5119; a scale of this many places
// below the point or more is taken as zero without scaling.  Such a value
// need not be zero: "1" with 4811 zeros and "e-4999" reads 1e-188, and the
// same text with a point and 121 more zeros before the "e" would be
// 1e-188 too, but its scale is -5120 and it reads 0.  That is the reading
// this program has always given, so the cut-off stays where the tables end.
constexpr std::int64_t kZeroScale = 5120;

// The exponent digits stop as soon as the exponent reaches this; a digit
// left over makes the text no number.  So no exponent exceeds 4999.
constexpr int kExponentCap = 500;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// D as the digits fold in: D := D * 10, then D := D + digit, two extended
// roundings per digit.  Both are exact while the result stays below 2^64
// (every such integer fits the 64-bit significand), so up to there D is
// kept as an integer: the same values with no rounding to decide, at a
// fraction of the cost for the software Extended.  From the first step
// that could round, D is an Extended and every step rounds as written.
class DigitAccumulator {
public:
    void Fold(int digit) {
        if (exact_ && whole_ <= kExactLimit) {
            whole_ = whole_ * 10 + static_cast<std::uint64_t>(digit);
            return;
        }
        if (exact_) {
            value_ = Extended(whole_);
            exact_ = false;
        }
        // Once D has overflowed, every further fold gives the infinity
        // again and the text is no number (step 5); the digits are then
        // only skipped, as arithmetic on an infinity is many times slower
        // on the x87 unit.
        if (IsInf(value_)) return;
        value_ = value_ * 10.0;
        value_ = value_ + Extended(digit);
    }
    Extended Value() const { return exact_ ? Extended(whole_) : value_; }

private:
    // The largest D for which D * 10 + 9 is still below 2^64.
    static constexpr std::uint64_t kExactLimit = (~std::uint64_t{0} - 9) / 10;
    std::uint64_t whole_ = 0;
    Extended value_ = 0.0;
    bool exact_ = true;
};

// The reading itself.  For a text that is no number it returns what
// no_number() gives: the checked reading returns the failure, the public
// one throws it.  Each caller has its own instance, which takes it inline,
// so that neither passes the value through memory once more (with the x87
// the public ReadNumber returns it in a register).
//
// With kCommasArePoints, every "," is read as the "." that ReplaceCommas
// would have put in its place, so that a pasted hundred million characters
// are not copied for it.
template <class Result, bool kCommasArePoints = false, class NoNumber>
Result Read(std::u16string_view original, NoNumber no_number) {
    // Characters outside ASCII and NUL never take part in the syntax: there
    // is no code page here to map look-alikes into ASCII, so any of them
    // falls through every test below and makes the text no number.
    const char16_t point = DecimalPoint();
    const std::size_t n = original.size();
    std::size_t i = 0;
    struct Units {
        std::u16string_view text;
        char16_t operator[](std::size_t at) const noexcept {
            const char16_t c = text[at];
            if constexpr (kCommasArePoints) return c == u',' ? u'.' : c;
            return c;
        }
    } const text{original};

    // Step 1: leading spaces (0x20 only), then an optional sign.
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Step 2: integer digits, point, fraction digits, each digit folded in
    // with two roundings: D := D * 10, then D := D + digit.  D is exact while
    // below 2^64, that is for up to 19 significant digits.
    DigitAccumulator accumulator;
    std::int64_t fraction_digits = 0;
    bool mantissa_seen = false;
    while (i < n && IsDigit(text[i])) {
        accumulator.Fold(text[i] - u'0');
        mantissa_seen = true;
        ++i;
    }
    if (i < n && text[i] == point) {
        mantissa_seen = true;  // "." alone is zero, "5." is five
        ++i;
        while (i < n && IsDigit(text[i])) {
            accumulator.Fold(text[i] - u'0');
            ++fraction_digits;
            ++i;
        }
    }
    if (!mantissa_seen) return no_number();

    // Step 3: the exponent.  A letter without digits counts as 0.
    int exponent = 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool exponent_negative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            exponent_negative = text[i] == u'-';
            ++i;
        }
        while (i < n && IsDigit(text[i]) && exponent < kExponentCap) {
            exponent = exponent * 10 + (text[i] - u'0');
            ++i;
        }
        if (exponent_negative) exponent = -exponent;
    }

    // Step 4: trailing spaces, then the end.
    while (i < n && text[i] == u' ') ++i;
    if (i != n) return no_number();

    // Step 5: scale.  An accumulation that overflowed is no number whatever
    // the scale does afterwards; multiplying can only keep an infinity, and
    // dividing by table entries (all >= 1) can never create one, so looking
    // at the two values is the whole overflow check.
    const Extended digits = accumulator.Value();
    if (IsInf(digits)) return no_number();
    const std::int64_t scale = exponent - fraction_digits;
    Extended value =
        scale <= -kZeroScale ? Extended(0.0) : detail::ScaleByPowerOfTen(digits, static_cast<int>(scale));
    if (IsInf(value)) return no_number();

    // Step 6: the sign; a zero (also one that underflowed) becomes -0.
    return negative ? -value : value;
}

}  // namespace

Checked<Extended> checked::ReadNumber(std::u16string_view text) {
    return Read<Checked<Extended>>(text, [&] { return Checked<Extended>(MakeReadingFailure(text)); });
}

Checked<Extended> checked::ReadNumberWithCommasReplaced(std::u16string_view text) {
    return Read<Checked<Extended>, true>(text, [&] {
        // The message quotes the text as ReplaceCommas would have handed it
        // over: after the opening quote, the text's units, commas replaced.
        Failure failure = MakeReadingFailure(text);
        const auto quoted = failure.message.begin() + 1;
        std::replace(quoted, quoted + static_cast<std::ptrdiff_t>(text.size()), u',', u'.');
        return Checked<Extended>(std::move(failure));
    });
}

Extended ReadNumber(std::u16string_view text) {
    return Read<Extended>(text, [&]() -> Extended { throw ReadingFailure(text); });
}

double ToDouble(Extended value) { return ValueOrThrow(checked::ToDouble(value)); }

std::int64_t TruncToInt64(Extended value) { return ValueOrThrow(checked::TruncToInt64(value)); }

std::int64_t TruncToInt64(double value) { return ValueOrThrow(checked::TruncToInt64(value)); }

Extended FractionPart(Extended value) noexcept {
    // Exact: value and its truncation share the exponent, so the difference
    // needs no more bits than value has.  x - x is +0 under round to
    // nearest, which gives whole values, -3 and -0 included, a +0.
    return value - Trunc(value);
}

Extended FractionPart(double value) noexcept {
    // Exact in Double arithmetic too: the fraction's bits are some of the
    // Double's own.  As above, a whole value gives +0.
    return value - std::trunc(value);
}

}  // namespace angulos
