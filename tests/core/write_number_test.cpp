#include "write_number.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "angulos/conversion.hpp"
#include "bits.hpp"
#include "extended.hpp"
#include "read_number.hpp"

namespace angulos {
namespace {

std::string Utf8(const std::u16string& text) { return ToUtf8(text); }

struct TextCase {
    Extended value;
    const char* text;
};

// Restores the separators a test changed, so the tests stay independent.
class WithSeparators : public ::testing::Test {
protected:
    void SetUp() override {
        SetDecimalPoint(u'.');
        SetThousandsSeparator(u',');
    }
    void TearDown() override { SetUp(); }
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class GeneralText15 : public ::testing::TestWithParam<TextCase> {};

TEST_P(GeneralText15, WritesExactly) { EXPECT_EQ(Utf8(GeneralText(GetParam().value, 15)), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Table, GeneralText15,
    ::testing::Values(TextCase{0.28, "0.28"}, TextCase{11.28, "11.28"}, TextCase{45.6, "45.6"},
                      TextCase{0.0625, "0.0625"}, TextCase{100.0, "100"},
                      TextCase{0.279999999997585, "0.279999999997585"}, TextCase{0.27999999999999997, "0.28"},
                      TextCase{std::nextafter(1.0, 0.0), "1"}, TextCase{59.99999999999999, "60"},
                      // Plain from 0.0001 on, the exponent form below it and from 10^15 on.
                      TextCase{0.0001, "0.0001"}, TextCase{0.00009, "9E-5"}, TextCase{0.00001, "1E-5"},
                      TextCase{0x1p-45, "2.8421709430404E-14"}, TextCase{-0x1p-45, "-2.8421709430404E-14"},
                      TextCase{123456789012345.6, "123456789012346"},
                      TextCase{999999999999999.0, "999999999999999"}, TextCase{1e15, "1E15"},
                      TextCase{1.5e300, "1.5E300"}, TextCase{-1e-300, "-1E-300"}, TextCase{-0.5, "-0.5"},
                      TextCase{0.0, "0"}, TextCase{-0.0, "0"},
                      TextCase{Extended(1.0) / 3.0, "0.333333333333333"},
                      TextCase{Extended(2.0) / 3.0, "0.666666666666667"},
                      // Two roundings, to 18 digits and then at 15: a correctly rounded
                      // conversion would end both in 3.
                      TextCase{0.3932597372867635, "0.393259737286764"},
                      TextCase{0.01304542298133635, "0.0130454229813364"},
                      // The exponent estimate's ratio decides which values take the division
                      // by ten: 19728/65536 and a ratio one above it first estimate apart at
                      // the binary exponents 289 and -289, where only one of the two divides.
                      // For these two values that ends the eighteen digits in 500 against 499,
                      // and so changes the fifteenth.
                      TextCase{0x1.bd14d866d8982p+289, "1.72929168559157E87"},
                      TextCase{0x1.0624497a23f94p-289, "1.02950266649075E-87"},
                      // The extremes of the extended range still write.
                      TextCase{std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
                      TextCase{std::numeric_limits<Extended>::denorm_min(), "3.64519953188247E-4951"}));

TEST(GeneralText, PrecisionIsBroughtIntoTwoToEighteen) {
    EXPECT_EQ(Utf8(GeneralText(Extended(1.0) / 3.0, 0)), "0.33");
    EXPECT_EQ(Utf8(GeneralText(Extended(1.0) / 3.0, 99)), "0.333333333333333333");
    // Eighteen is also where the exponent form starts: 10^18 has nineteen
    // integer digits, one more than the largest precision.
    EXPECT_EQ(Utf8(GeneralText(1e18, 99)), "1E18");
    EXPECT_EQ(Utf8(GeneralText(ReadNumber(u"999999999999999999"), 99)), "999999999999999999");
    EXPECT_EQ(Utf8(GeneralText(std::numeric_limits<Extended>::infinity(), 15)), "INF");
    EXPECT_EQ(Utf8(GeneralText(-std::numeric_limits<Extended>::infinity(), 15)), "-INF");
    EXPECT_EQ(Utf8(GeneralText(std::numeric_limits<Extended>::quiet_NaN(), 15)), "NAN");
}

class GroupedFixed66 : public WithSeparators, public ::testing::WithParamInterface<TextCase> {};

TEST_P(GroupedFixed66, WritesExactly) {
    EXPECT_EQ(Utf8(GroupedFixedText(GetParam().value, 6, 6)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroupedFixed66,
    ::testing::Values(TextCase{0.7198, "0.719800"}, TextCase{0.71979999999999, "0.719800"},
                      TextCase{1.0, "1.000000"}, TextCase{0.0123456789, "0.012346"},
                      TextCase{0.9999996, "1.000000"}, TextCase{12.3456789, "12.345700"},
                      TextCase{1.0031333, "1.003130"}, TextCase{1234.5, "1,234.500000"},
                      TextCase{123456.789, "123,457.000000"}, TextCase{999999.4, "999,999.000000"},
                      TextCase{999999.5, "1E6"}, TextCase{1000000.0, "1E6"}, TextCase{1234567.0, "1.23457E6"},
                      TextCase{-1234567.0, "-1.23457E6"}, TextCase{-0.5, "-0.500000"},
                      TextCase{-0.0000004, "0.000000"}, TextCase{-0.0000006, "-0.000001"},
                      TextCase{0.0, "0.000000"}, TextCase{-0.0, "0.000000"}, TextCase{1e-8, "0.000000"},
                      TextCase{0.0000005, "0.000000"}, TextCase{0.0000015, "0.000002"},
                      TextCase{static_cast<Extended>(43.0 / 60.0) + (11.28 / 3600.0), "0.719800"}));

TEST_F(WithSeparators, GroupedFixedTextFollowsTheThousandsSeparator) {
    SetThousandsSeparator(u'.');
    EXPECT_EQ(Utf8(GroupedFixedText(1234.5, 6, 6)), "1.234.500000");
    SetThousandsSeparator(kNoThousandsSeparator);
    EXPECT_EQ(Utf8(GroupedFixedText(1234.5, 6, 6)), "1234.500000");
    SetThousandsSeparator(u'\u00A0');
    EXPECT_EQ(GroupedFixedText(1234567.0, 18, 2), u"1\u00A0234\u00A0567.00");
    EXPECT_EQ(GroupedFixedText(123.0, 18, 0), u"123");
}

TEST_F(WithSeparators, GroupedFixedTextBringsDecimalsIntoZeroToEighteen) {
    EXPECT_EQ(Utf8(GroupedFixedText(0.5, 18, 99)), "0.500000000000000000");
    EXPECT_EQ(Utf8(GroupedFixedText(0.5, 18, 18)), "0.500000000000000000");
    // No decimals: rounded half up at the units, and no point.
    EXPECT_EQ(Utf8(GroupedFixedText(2.5, 18, -1)), "3");
}

// The carried degrees' text: every integer digit, no separator, never the
// exponent form, whatever the separator setting.
TEST_F(WithSeparators, PlainFixedTextNeitherGroupsNorTurnsToTheExponentForm) {
    SetThousandsSeparator(u',');
    EXPECT_EQ(Utf8(PlainFixedText(1234567.0, 18, 6)), "1234567.000000");
    EXPECT_EQ(Utf8(PlainFixedText(1e20, 18, 6)), "100000000000000000000.000000");
    EXPECT_EQ(Utf8(PlainFixedText(-39.25, 18, 6)), "-39.250000");
    EXPECT_EQ(Utf8(PlainFixedText(0.25, 18, 0)), "0");
    EXPECT_EQ(Utf8(PlainFixedText(123456789012345678901.0, 2, 1)), "120000000000000000000.0");
    EXPECT_EQ(PlainFixedText(std::numeric_limits<double>::max(), 18, 6).size(), 309u + 7u);
}

TEST_F(WithSeparators, ThousandsSeparatorFromLocaleText) {
    EXPECT_EQ(ThousandsSeparatorFromLocaleText(u"."), u'.');
    EXPECT_EQ(ThousandsSeparatorFromLocaleText(u"\u202F"), u'\u202F');
    EXPECT_EQ(ThousandsSeparatorFromLocaleText(u""), kNoThousandsSeparator);
    EXPECT_EQ(ThousandsSeparatorFromLocaleText(u"'."), u',');
}

TEST(DecimalDigits, EstimateAndTwoRoundings) {
    // E0 from 19728/65536 is one below the truth here, so step 5 divides.
    const DecimalForm form = DecimalDigits(0.01304542298133635, 15, kUnlimitedDecimals);
    EXPECT_EQ(form.Digits(), "130454229813364");
    EXPECT_EQ(form.exponent, -1);
    EXPECT_FALSE(form.negative);

    // Rounding at place 0 keeps no digit: 0.5 and up becomes 1, below is zero.
    EXPECT_EQ(DecimalDigits(0.6, 18, 0).Digits(), "1");
    EXPECT_EQ(DecimalDigits(0.6, 18, 0).exponent, 1);
    EXPECT_EQ(DecimalDigits(0.4, 18, 0).count, 0);
    // A place before the first digit is zero, never negative.
    const DecimalForm tiny = DecimalDigits(-1e-9, 6, 6);
    EXPECT_EQ(tiny.count, 0);
    EXPECT_FALSE(tiny.negative);
    // All eighteen digits when asked for.
    EXPECT_EQ(DecimalDigits(Extended(1.0) / 3.0, 18, kUnlimitedDecimals).Digits(), "333333333333333333");
    EXPECT_EQ(DecimalDigits(ReadNumber(u"0.999999999999999999"), 18, kUnlimitedDecimals).exponent, 0);
    EXPECT_EQ(DecimalDigits(std::numeric_limits<Extended>::infinity(), 15, 0).kind,
              DecimalForm::Kind::Infinity);
}

// The scaling to eighteen digits is claimed to land in int64 range with one
// correction by ten at every binary exponent; a miss there would spell the
// integer indefinite.  So every exponent of the range, denormals included,
// at both ends (2^e and the largest value below 2^(e+1)): the eighteen
// digits must read back to within one unit of their last place.
TEST(DecimalDigits, EighteenDigitsAtEveryBinaryExponent) {
    const Extended smallest = ExtendedFromFields(0, 1);  // 2^-16445
    int failures = 0;
    for (int field = 0; field <= 0x7FFE && failures < 10; ++field) {
        const int top_bits = field == 0 ? 63 : 1;  // denormals: each leading bit in turn
        for (int bit = 0; bit < top_bits && failures < 10; ++bit) {
            const std::uint64_t low = field == 0 ? std::uint64_t{1} << bit : std::uint64_t{1} << 63;
            const std::uint64_t high = field == 0 ? (low << 1) - 1 : ~std::uint64_t{0};
            for (const std::uint64_t significand : {low, high}) {
                const Extended value = ExtendedFromFields(static_cast<std::uint16_t>(field), significand);
                const DecimalForm form = DecimalDigits(value, 18, kUnlimitedDecimals);
                std::u16string text = u"0.";
                for (char digit : form.Digits()) text += static_cast<char16_t>(digit);
                text += u'e' + testing::U16(std::to_string(form.exponent).c_str());
                const Extended back = ReadNumber(text);
                const Extended error = Abs(back - value);
                const Extended relative = value * Extended(2e-17);
                const Extended allowed = relative < smallest ? smallest : relative;
                const bool ok = form.kind == DecimalForm::Kind::Finite && !form.negative && form.count > 0 &&
                                form.digits[0] != '0' && error <= allowed;
                if (!ok) {
                    ++failures;
                    ADD_FAILURE() << testing::Bits(value) << " gave " << ToUtf8(text);
                }
            }
        }
    }
}

TEST(DecimalDigits, SpellsEveryCountOfDigits) {
    // Whole numbers below 10^18 are exact, so their digits are their own:
    // each count from 1 to 18, and zeros inside the last nine digits and
    // at their front, where the two halves of the spelling meet.
    for (const char* digits :
         {"7", "38", "188", "4321", "98765", "123456", "1234567", "12345678", "123456789", "1000000001",
          "98000000007", "120000000034", "1234567890123", "99999999999999", "100000000000000001",
          "123456789012345678", "900000000000000009"}) {
        const DecimalForm form = DecimalDigits(ReadNumber(testing::U16(digits)), 18, kUnlimitedDecimals);
        EXPECT_EQ(form.Digits(), digits);
        EXPECT_EQ(form.exponent, static_cast<int>(std::string_view(digits).size()));
    }
}

TEST(IntegerText, FullRangeWithoutGrouping) {
    EXPECT_EQ(Utf8(IntegerText(0)), "0");
    EXPECT_EQ(Utf8(IntegerText(38)), "38");
    EXPECT_EQ(Utf8(IntegerText(-2147483648LL)), "-2147483648");
    EXPECT_EQ(Utf8(IntegerText(std::numeric_limits<std::int64_t>::max())), "9223372036854775807");
    EXPECT_EQ(Utf8(IntegerText(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
}

TEST(CopyText, OneBasedAndForgiving) {
    struct Case {
        const char16_t* text;
        int start, count;
        const char16_t* expected;
    };
    for (const Case& c :
         {Case{u"0.28", 3, 3, u"28"}, Case{u"0", 3, 3, u""}, Case{u"0.719800", 2, 7, u".719800"},
          Case{u"1E6", 2, 7, u"E6"}, Case{u"abc", 0, 2, u"ab"}, Case{u"abc", -5, 2, u"ab"},
          Case{u"abc", 2, -1, u""}, Case{u"abc", 4, 1, u""}, Case{u"", 1, 1, u""},
          Case{u"abc", 1, std::numeric_limits<std::int32_t>::max(), u"abc"}}) {
        EXPECT_EQ(CopyText(c.text, c.start, c.count), c.expected) << Utf8(c.text) << " " << c.start;
    }
}

TEST(WholeDotDigits, CutsThreeDecimalsFromTheFifteenDigitFraction) {
    struct Case {
        double x;
        const char* text;
    };
    for (const Case& c :
         {Case{11.28, "11.279"}, Case{45.6, "45.600"}, Case{38.0, "38."}, Case{1.9999999999999998, "1."},
          Case{188.0 + 0x1p-45, "188.000"}, Case{12.00009, "12.000"}, Case{0.5, "0.5"}, Case{-0.0, "0."},
          // Negative values: the sign once in front, digits from the magnitude.
          Case{-11.28, "-11.279"}, Case{-0.36, "-0.36"}, Case{-188.0, "-188."},
          Case{-0x1p63, "-9223372036854775808."}}) {
        EXPECT_EQ(Utf8(WholeDotDigits(c.x)), c.text) << c.x;
    }
    EXPECT_THROW(WholeDotDigits(0x1p63), InvalidOperationFailure);
    EXPECT_EQ(Utf8(FractionDigits(0x1p-45)), "000");
    EXPECT_EQ(Utf8(FractionDigits(0.0001)), "000");
    EXPECT_EQ(Utf8(FractionDigits(0.28)), "28");
}

TEST(SixDecimalTail, PointAndSixDecimals) {
    EXPECT_EQ(Utf8(SixDecimalTail(0.7198)), ".719800");
    EXPECT_EQ(Utf8(SixDecimalTail(static_cast<Extended>(43.0 / 60.0) + (11.28 / 3600.0))), ".719800");
    EXPECT_EQ(Utf8(SixDecimalTail(1e-9)), ".000000");
}

}  // namespace
}  // namespace angulos
