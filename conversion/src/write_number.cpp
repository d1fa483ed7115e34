// Extended value to decimal text.
//
// Both float texts come from one decimal form, DecimalDigits, whose digits
// come from a fixed sequence of extended operations: scale to eighteen
// digits through the power tables, round to an integer, then round half up
// at the requested place.  Two roundings, so some 15-digit texts differ from
// a correctly rounded conversion ("0.393259737286764" for a value just below
// 0.3932597372867635); that difference is the behaviour, not a defect.
#include "angulos/write_number.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "angulos/number_format.hpp"
#include "angulos/read_number.hpp"
#include "checked.hpp"
#include "extended_internal.hpp"
#include "scale_by_power_of_ten.hpp"

namespace angulos {
namespace {

constexpr std::int64_t kTenPow17 = 100'000'000'000'000'000;
constexpr std::int64_t kTenPow18 = 1'000'000'000'000'000'000;

constexpr std::array<std::uint64_t, 19> kPowersOfTen = [] {
    std::array<std::uint64_t, 19> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

DecimalForm Zero() { return DecimalForm{}; }

// A text under construction on the stack: the float texts are short, and
// building them in a std::u16string would cost a heap allocation or two
// even where the finished text fits the string's own small buffer.
class SmallText {
public:
    static constexpr std::size_t kCapacity = 64;  // a general text needs at most 30

    SmallText& operator+=(char16_t c) {
        data_[size_++] = c;
        return *this;
    }
    void append(std::size_t count, char16_t c) {
        for (std::size_t k = 0; k < count; ++k) data_[size_++] = c;
    }
    std::u16string str() const { return std::u16string(data_, size_); }

private:
    char16_t data_[kCapacity];
    std::size_t size_ = 0;
};

template <class Text>
void AppendDigits(Text& out, std::string_view digits) {
    for (char d : digits) out += static_cast<char16_t>(d);
}

template <class Text>
void AppendUnsigned(Text& out, std::uint64_t n) {
    char buffer[20];
    int length = 0;
    do {
        buffer[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (length > 0) out += static_cast<char16_t>(buffer[--length]);
}

// "INF", "-INF" or "NAN"; never reaches a field, since the conversions fail
// before they could hand over such a value.
std::u16string SpecialText(const DecimalForm& form) {
    if (form.kind == DecimalForm::Kind::NaN) return u"NAN";
    return form.negative ? u"-INF" : u"INF";
}

// d1[.d2...dk]E[-]n, the sign already written by the caller.
template <class Text>
void AppendExponentForm(Text& out, const DecimalForm& form) {
    const std::string_view digits = form.Digits();
    out += static_cast<char16_t>(digits[0]);
    if (digits.size() > 1) {
        out += DecimalPoint();
        AppendDigits(out, digits.substr(1));
    }
    out += u'E';
    const int power = form.exponent - 1;
    if (power < 0) out += u'-';
    AppendUnsigned(out, static_cast<std::uint64_t>(power < 0 ? -power : power));
}

// The integer part of a form with 1 <= exponent: d1...dE, filled up with
// zeros, grouped in threes from the right when a separator is given.
template <class Text>
void AppendIntegerPart(Text& out, const DecimalForm& form, char16_t separator) {
    const std::string_view digits = form.Digits();
    for (int position = 0; position < form.exponent; ++position) {
        if (separator != kNoThousandsSeparator && position != 0 && (form.exponent - position) % 3 == 0) {
            out += separator;
        }
        out += position < form.count ? static_cast<char16_t>(digits[position]) : u'0';
    }
}

int Clamp(int precision) { return std::clamp(precision, 2, 18); }

// Characters 3 to 5 of the plain text of a fraction part f in [0, 1]: the
// text GeneralText writes with precision 15 from 0.0001 up, but never in the
// exponent form.  That text is "0" (no digits), "1" (a fraction that rounds
// up to one) or "0", the point, -E zeros and the digits; so characters 3 to
// 5 are the first three of the zeros and digits, and nothing for "0" and "1".
// Formed here without building the whole text, since every seconds and
// thousandths field passes through it.
std::u16string PlainFractionDecimals(Extended f) {
    const DecimalForm form = DecimalDigits(f, 15, kUnlimitedDecimals);
    std::u16string decimals;
    if (form.count == 0 || form.exponent == 1) return decimals;
    const std::string_view digits = form.Digits();
    for (int k = form.exponent; k < 0 && decimals.size() < 3; ++k) decimals += u'0';
    for (std::size_t k = 0; k < digits.size() && decimals.size() < 3; ++k) {
        decimals += static_cast<char16_t>(digits[k]);
    }
    return decimals;
}

// The fixed notation: sign, integer digits (zero-filled, grouped unless the
// separator is none), and, when decimals is not 0, the point and exactly
// that many decimals.
template <class Text>
void AppendFixed(Text& text, const DecimalForm& form, int decimals, char16_t separator) {
    if (form.negative) text += u'-';
    if (form.exponent <= 0) {
        text += u'0';
    } else {
        AppendIntegerPart(text, form, separator);
    }
    if (decimals != 0) {
        text += DecimalPoint();
        const std::string_view digits = form.Digits();
        int written = 0;
        if (form.exponent < 0) {
            written = std::min(-form.exponent, decimals);
            text.append(static_cast<std::size_t>(written), u'0');
        }
        for (std::size_t k = static_cast<std::size_t>(std::max(form.exponent, 0));
             k < digits.size() && written < decimals; ++k, ++written) {
            text += static_cast<char16_t>(digits[k]);
        }
        text.append(static_cast<std::size_t>(decimals - written), u'0');
    }
}

}  // namespace

DecimalForm DecimalDigits(Extended value, int precision, int decimals) {
    DecimalForm form;
    // Step 1: the values that have no digits.
    if (IsNaN(value)) {
        form.kind = DecimalForm::Kind::NaN;
        return form;
    }
    if (IsInf(value)) {
        form.kind = DecimalForm::Kind::Infinity;
        form.negative = SignBit(value);
        return form;
    }
    if (value == Extended(0.0)) return Zero();

    // Step 2: estimate the decimal exponent from the binary one.
    // 19728 / 65536 = 0.301025390625 lies just below log10(2) = 0.30102999...,
    // so E0 is within one of the true exponent; step 5 corrects it.  The
    // shift floors toward minus infinity for negative e as well.  The ratio
    // matters beyond being close: whether step 5 divides decides how the
    // last digit rounds.
    const Extended magnitude = Abs(value);
    const int binary_exponent = detail::BinaryExponent(magnitude);
    const int estimate = ((binary_exponent * 19728) >> 16) + 1;

    // Steps 3 and 4: scale to about eighteen digits, round to an integer.
    // Over the whole extended range the scaled value lies in
    // [0.84e17, 2.4e18) (the ratio's error grows with |e| but stays below
    // 0.08 decades), so it fits an int64 and one correction by ten always
    // lands in [1e17, 1e18).
    const Extended scaled = detail::ScaleByPowerOfTen(magnitude, 18 - estimate);
    const std::int64_t rounded = detail::RoundToInt64(scaled);

    // Steps 5 and 6: correct the estimate.  Dividing by ten rounds to 64
    // bits and then to an integer again: that is the second rounding.
    // Multiplying an integer below 10^17 by ten is exact, so it needs none.
    int exponent = estimate;
    std::int64_t digits18 = rounded;
    if (rounded >= kTenPow18) {
        digits18 = detail::RoundToInt64(Extended(rounded) / Extended(10.0));
        exponent = estimate + 1;
    } else if (rounded < kTenPow17) {
        digits18 = rounded * 10;
        exponent = estimate - 1;
    }

    // Step 7: the rounding place.
    int place = decimals == kUnlimitedDecimals ? precision : exponent + decimals;
    if (place < 0) return Zero();
    place = std::min(place, precision);

    // Step 8: round half up on the magnitude at that place.  On the integer
    // N = D1..D18 that is: keep N div 10^(18-p), and add one when the rest
    // is at least 5 * 10^(17-p), which is D(p+1) >= 5.  A carry through
    // nines drops them, as trailing zeros; a carry past D1 (kept = 10^p,
    // also for p = 0) leaves the single digit 1 one decade up.
    std::uint64_t kept = static_cast<std::uint64_t>(digits18);
    int count = 18;
    if (place < 18) {
        const std::uint64_t unit = kPowersOfTen[18 - place];
        const std::uint64_t rest = kept % unit;
        kept /= unit;
        if (rest >= unit / 2) ++kept;
        count = place;
        if (kept == kPowersOfTen[place]) {
            kept = 1;
            count = 1;
            ++exponent;
        }
    }

    // Step 9: drop trailing zeros; nothing left is zero, without a sign.
    if (kept == 0) return Zero();
    while (kept % 10 == 0) {
        kept /= 10;
        --count;
    }
    form.negative = SignBit(value);
    form.exponent = exponent;
    form.count = count;
    for (int k = count - 1; k >= 0; --k) {
        form.digits[static_cast<std::size_t>(k)] = static_cast<char>('0' + kept % 10);
        kept /= 10;
    }
    return form;
}

std::u16string IntegerText(std::int64_t n) {
    std::u16string text;
    // The magnitude goes through unsigned arithmetic so that -2^63 has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(n);
    if (n < 0) {
        text += u'-';
        magnitude = 0 - magnitude;
    }
    AppendUnsigned(text, magnitude);
    return text;
}

std::u16string GeneralText(Extended value, int precision) {
    precision = Clamp(precision);
    const DecimalForm form = DecimalDigits(value, precision, kUnlimitedDecimals);
    if (form.kind != DecimalForm::Kind::Finite) return SpecialText(form);

    SmallText text;
    if (form.negative) text += u'-';
    const std::string_view digits = form.Digits();
    if (form.exponent > precision || form.exponent < -3) {
        AppendExponentForm(text, form);
    } else if (form.exponent <= 0) {
        text += u'0';
        if (!digits.empty()) {
            text += DecimalPoint();
            text.append(static_cast<std::size_t>(-form.exponent), u'0');
            AppendDigits(text, digits);
        }
    } else {
        AppendIntegerPart(text, form, kNoThousandsSeparator);
        if (form.count > form.exponent) {
            text += DecimalPoint();
            AppendDigits(text, digits.substr(static_cast<std::size_t>(form.exponent)));
        }
    }
    return text.str();
}

std::u16string GroupedFixedText(Extended value, int precision, int decimals) {
    precision = Clamp(precision);
    decimals = std::clamp(decimals, 0, 18);
    const DecimalForm form = DecimalDigits(value, precision, decimals);
    if (form.kind != DecimalForm::Kind::Finite) return SpecialText(form);

    if (form.exponent > precision) {
        SmallText text;
        if (form.negative) text += u'-';
        AppendExponentForm(text, form);
        return text.str();
    }
    // At most 18 integer digits here (E <= precision), so it fits the stack.
    SmallText text;
    AppendFixed(text, form, decimals, ThousandsSeparator());
    return text.str();
}

std::u16string PlainFixedText(Extended value, int precision, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    const DecimalForm form = DecimalDigits(value, Clamp(precision), decimals);
    if (form.kind != DecimalForm::Kind::Finite) return SpecialText(form);

    // Up to 4933 integer digits, so on the heap: sign, digits, point,
    // decimals.
    std::u16string text;
    const std::size_t integer_digits = static_cast<std::size_t>(std::max(form.exponent, 1));
    text.reserve(2 + integer_digits + static_cast<std::size_t>(decimals));
    AppendFixed(text, form, decimals, kNoThousandsSeparator);
    return text;
}

std::u16string CopyText(std::u16string_view text, std::int32_t start, std::int32_t count) {
    if (count < 0) return {};
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= text.size()) return {};
    return std::u16string(text.substr(from, static_cast<std::size_t>(count)));
}

std::u16string FractionDigits(double x) {
    // The first three decimals of the plain text, cut rather than rounded:
    // "0.279999999999999" gives "279", "0.5" gives "5", "0" and "1" give
    // nothing.  A negative x is written from its magnitude; the caller puts
    // the sign in front of the whole text.
    return PlainFractionDecimals(FractionPart(Abs(Extended(x))));
}

Checked<std::u16string> checked::WholeDotDigits(double x) {
    // The range check is that of the truncation itself (so -2^63 passes);
    // the sign stands once, in front, and the digits come from the magnitude.
    Checked<std::int64_t> whole = TruncToInt64(x);
    if (!whole.ok()) return whole.TakeFailure();
    std::u16string text;
    if (x < 0) {
        text += u'-';
        AppendUnsigned(text, 0 - static_cast<std::uint64_t>(*whole));
    } else {
        AppendUnsigned(text, static_cast<std::uint64_t>(*whole));
    }
    text += u'.';
    text += FractionDigits(x);
    return text;
}

std::u16string WholeDotDigits(double x) { return ValueOrThrow(checked::WholeDotDigits(x)); }

std::u16string SixDecimalTail(Extended y) { return CopyText(GroupedFixedText(y, 6, 6), 2, 7); }

}  // namespace angulos
