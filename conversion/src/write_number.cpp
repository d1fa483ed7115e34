// Extended value to decimal text.
//
// Both float texts come from one decimal form, DecimalDigits, whose digits
// come from a fixed sequence of extended operations: scale to eighteen
// digits through the power tables, round to an integer, then round half up
// at the requested place.  Two roundings, so some 15-digit texts differ from
// a correctly rounded conversion ("0.393259737286764" for a value just below
// 0.3932597372867635); that difference is the behaviour, not a defect.
#include "write_number.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "angulos/number_format.hpp"
#include "checked.hpp"
#include "extended_internal.hpp"
#include "number_text.hpp"
#include "read_number.hpp"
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

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` last digits of n (< 10^9), leading zeros included, ending at
// end; two at a time, each pair one division of n.
void SpellDigits32(char* end, int count, std::uint32_t n) {
    for (; count >= 2; count -= 2) {
        const std::size_t pair = 2 * static_cast<std::size_t>(n % 100);
        n /= 100;
        end -= 2;
        end[0] = kDigitPairs[pair];
        end[1] = kDigitPairs[pair + 1];
    }
    if (count == 1) end[-1] = static_cast<char>('0' + n);
}

// The `count` digits of n (< 10^18) at out.  The last nine and the ones
// before them are spelled apart, with 32-bit divisions: they are shorter
// than 64-bit ones, and the two halves do not wait on each other.
void SpellDigits(char* out, int count, std::uint64_t n) {
    constexpr std::uint64_t kTenPow9 = 1'000'000'000;
    if (count <= 9) {
        SpellDigits32(out + count, count, static_cast<std::uint32_t>(n));
        return;
    }
    SpellDigits32(out + count, 9, static_cast<std::uint32_t>(n % kTenPow9));
    SpellDigits32(out + count - 9, count - 9, static_cast<std::uint32_t>(n / kTenPow9));
}

using detail::NumberText;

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
std::u16string_view SpecialText(const DecimalForm& form) {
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

// Appends characters 3 to 5 of the plain text of a fraction part f in
// [0, 1]: the text GeneralText writes with precision 15 from 0.0001 up, but
// never in the exponent form.  That text is "0" (no digits), "1" (a fraction
// that rounds up to one) or "0", the point, -E zeros and the digits; so
// characters 3 to 5 are the first three of the zeros and digits, and nothing
// for "0" and "1".  Formed here without building the whole text, since every
// seconds and thousandths field passes through it.
void AppendPlainFractionDecimals(NumberText& text, Extended f) {
    const DecimalForm form = DecimalDigits(f, 15, kUnlimitedDecimals);
    if (form.count == 0 || form.exponent == 1) return;
    const std::string_view digits = form.Digits();
    int written = 0;
    for (int k = form.exponent; k < 0 && written < 3; ++k, ++written) text += u'0';
    for (std::size_t k = 0; k < digits.size() && written < 3; ++k, ++written) {
        text += static_cast<char16_t>(digits[k]);
    }
}

// FractionDigits(x), appended.
void AppendFractionDigits(NumberText& text, double x) {
    // The first three decimals of the plain text, cut rather than rounded:
    // "0.279999999999999" gives "279", "0.5" gives "5", "0" and "1" give
    // nothing.  A negative x is written from its magnitude; the caller puts
    // the sign in front of the whole text.
    AppendPlainFractionDecimals(text, FractionPart(std::fabs(x)));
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
    // One form, filled in place and returned on every path, so that it is
    // built where the caller keeps it.  Zero is the form as it starts.
    DecimalForm form;

    // Step 1: the values that have no digits, told apart by the fields of
    // the format: one look at the bits, where the x87 would be asked about
    // each kind and the sign in turn.
    const std::uint16_t sign_exponent = SignExponentOf(value);
    const std::uint64_t significand = SignificandOf(value);
    const bool negative = (sign_exponent & 0x8000) != 0;
    if ((sign_exponent & 0x7FFF) == 0x7FFF) {
        // Only the leading bit set is an infinity; anything more is a NaN.
        if ((significand << 1) != 0) {
            form.kind = DecimalForm::Kind::NaN;
        } else {
            form.kind = DecimalForm::Kind::Infinity;
            form.negative = negative;
        }
        return form;
    }
    if ((sign_exponent & 0x7FFF) == 0 && significand == 0) return form;

    // Step 2: estimate the decimal exponent from the binary one.
    // 19728 / 65536 = 0.301025390625 lies just below log10(2) = 0.30102999...,
    // so E0 is within one of the true exponent; step 5 corrects it.  The
    // shift floors toward minus infinity for negative e as well.  The ratio
    // matters beyond being close: whether step 5 divides decides how the
    // last digit rounds.
    const int binary_exponent = detail::BinaryExponentOfFields(sign_exponent, significand);
    const int estimate = ((binary_exponent * 19728) >> 16) + 1;

    // Steps 3 and 4: scale to about eighteen digits, round to an integer.
    // Over the whole extended range the scaled value lies in
    // [0.84e17, 2.4e18) (the ratio's error grows with |e| but stays below
    // 0.08 decades), so it fits an int64 and one correction by ten always
    // lands in [1e17, 1e18).
    const Extended scaled = detail::ScaleByPowerOfTen(Abs(value), 18 - estimate);
    const std::int64_t rounded = detail::RoundToInt64(scaled);
    // A scaled value beyond 2^63 would round to the integer indefinite, -2^63.
    assert(rounded >= 84'000'000'000'000'000 && rounded < 2'400'000'000'000'000'000);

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
    if (place < 0) return form;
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
    // A nonzero kept has at most 17 of them, so taking off 16, 8, 4, 2 and
    // 1 where they are there leaves none: five tests, where one zero at a
    // time took up to 17 divisions one after another ("11.28" has 13).
    if (kept == 0) return form;
    for (int zeros = 16; zeros >= 1; zeros /= 2) {
        if (kept % kPowersOfTen[zeros] == 0) {
            kept /= kPowersOfTen[zeros];
            count -= zeros;
        }
    }
    form.negative = negative;
    form.exponent = exponent;
    form.count = count;
    SpellDigits(form.digits.data(), count, kept);
    return form;
}

NumberText detail::IntegerText(std::int64_t n) {
    NumberText text;
    // The magnitude goes through unsigned arithmetic so that -2^63 has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(n);
    if (n < 0) {
        text += u'-';
        magnitude = 0 - magnitude;
    }
    AppendUnsigned(text, magnitude);
    return text;
}

NumberText detail::GeneralText(Extended value, int precision) {
    precision = Clamp(precision);
    const DecimalForm form = DecimalDigits(value, precision, kUnlimitedDecimals);
    NumberText text;
    if (form.kind != DecimalForm::Kind::Finite) {
        text.append(SpecialText(form));
        return text;
    }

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
    return text;
}

NumberText detail::GroupedFixedText(Extended value, int precision, int decimals) {
    precision = Clamp(precision);
    decimals = std::clamp(decimals, 0, 18);
    const DecimalForm form = DecimalDigits(value, precision, decimals);
    NumberText text;
    if (form.kind != DecimalForm::Kind::Finite) {
        text.append(SpecialText(form));
    } else if (form.exponent > precision) {
        if (form.negative) text += u'-';
        AppendExponentForm(text, form);
    } else {
        // At most 18 integer digits here (E <= precision).
        AppendFixed(text, form, decimals, ThousandsSeparator());
    }
    return text;
}

std::u16string IntegerText(std::int64_t n) { return detail::IntegerText(n).str(); }

std::u16string GeneralText(Extended value, int precision) {
    return detail::GeneralText(value, precision).str();
}

std::u16string GroupedFixedText(Extended value, int precision, int decimals) {
    return detail::GroupedFixedText(value, precision, decimals).str();
}

std::u16string PlainFixedText(Extended value, int precision, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    const DecimalForm form = DecimalDigits(value, Clamp(precision), decimals);
    if (form.kind != DecimalForm::Kind::Finite) return std::u16string(SpecialText(form));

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
    NumberText text;
    AppendFractionDigits(text, x);
    return text.str();
}

Checked<NumberText> checked::WholeDotDigits(double x) {
    // The range check is that of the truncation itself (so -2^63 passes);
    // the sign stands once, in front, and the digits come from the magnitude.
    Checked<std::int64_t> whole = TruncToInt64(x);
    if (!whole.ok()) return whole.TakeFailure();
    NumberText text;
    if (x < 0) {
        text += u'-';
        AppendUnsigned(text, 0 - static_cast<std::uint64_t>(*whole));
    } else {
        AppendUnsigned(text, static_cast<std::uint64_t>(*whole));
    }
    text += u'.';
    AppendFractionDigits(text, x);
    return text;
}

std::u16string WholeDotDigits(double x) { return ValueOrThrow(checked::WholeDotDigits(x)).str(); }

std::u16string SixDecimalTail(Extended y) { return CopyText(GroupedFixedText(y, 6, 6), 2, 7); }

}  // namespace angulos
