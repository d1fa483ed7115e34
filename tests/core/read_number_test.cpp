#include "read_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "angulos/conversion.hpp"
#include "bits.hpp"
#include "extended.hpp"
#include "extended_internal.hpp"

namespace angulos {
namespace {

using testing::Bits;
using testing::U16;

Extended Read(const std::string& text) { return ReadNumber(U16(text)); }

// Expects the reading failure with the message that quotes the text.
void ExpectNoNumber(const std::u16string& text) {
    try {
        ReadNumber(text);
        ADD_FAILURE() << "read as a number: " << ToUtf8(text);
    } catch (const ReadingFailure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::Reading);
        EXPECT_EQ(failure.message(), u"'" + text + u"' is not a valid floating point value");
    }
}

TEST(ReplaceCommas, ReplacesEveryCommaAndNothingElse) {
    EXPECT_EQ(ReplaceCommas(u"38,7,1"), u"38.7.1");
    EXPECT_EQ(ReplaceCommas(u"1,5x"), u"1.5x");
    EXPECT_EQ(ReplaceCommas(u"AbC ;\u00B0"), u"AbC ;\u00B0");
    EXPECT_EQ(ReplaceCommas(u""), u"");
}

struct BitsCase {
    const char* text;
    const char* bits;  // the 80 bits of the value read
};

void PrintTo(const BitsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ReadNumberBits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(ReadNumberBits, GivesExactlyTheseBits) {
    EXPECT_EQ(Bits(Read(GetParam().text)), GetParam().bits) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadNumberBits,
    ::testing::Values(
        // The window's initial degrees in its spellings: all nearest, all equal.
        BitsCase{"38.719800", "4004 9AE1 1340 4EA4 A8C1"}, BitsCase{"38.7198", "4004 9AE1 1340 4EA4 A8C1"},
        BitsCase{"3.87198e1", "4004 9AE1 1340 4EA4 A8C1"},
        BitsCase{" 387.198E-1 ", "4004 9AE1 1340 4EA4 A8C1"}, BitsCase{"11.28", "4002 B47A E147 AE14 7AE1"},
        // Exact values.
        BitsCase{"43", "4004 AC00 0000 0000 0000"}, BitsCase{"188", "4006 BC00 0000 0000 0000"},
        BitsCase{"0.5", "3FFE 8000 0000 0000 0000"}, BitsCase{"-12.5", "C002 C800 0000 0000 0000"},
        BitsCase{"5.", "4001 A000 0000 0000 0000"}, BitsCase{".5", "3FFE 8000 0000 0000 0000"},
        // Zeros: the sign survives, also through underflow.
        BitsCase{".", "0000 0000 0000 0000 0000"}, BitsCase{"-.", "8000 0000 0000 0000 0000"},
        BitsCase{"-0", "8000 0000 0000 0000 0000"}, BitsCase{"1e-4999", "0000 0000 0000 0000 0000"},
        BitsCase{"-1e-4999", "8000 0000 0000 0000 0000"}, BitsCase{"1e-4951", "0000 0000 0000 0000 0000"},
        // The smallest positive Extended, a denormal.
        BitsCase{"4e-4951", "0000 0000 0000 0000 0001"},
        // The table entries decide the last bit: one below and one above nearest.
        BitsCase{"1e-30", "3F9B A242 5FF7 5E14 FC31"}, BitsCase{"1e33", "406C C537 1912 364C E306"},
        // Where the digits first leave the 64 bits: 2^64 + 1 is a tie that
        // goes to the even 2^64, and 10 * 2^64 + 5 loses its 5.  Halfway
        // between 2^64 - 1 and 2^64 the sum rounds down twice and the scale
        // once more, ending two units below the nearest value 2^64.
        BitsCase{"18446744073709551617", "403F 8000 0000 0000 0000"},
        BitsCase{"184467440737095516165", "4042 A000 0000 0000 0000"},
        BitsCase{"18446744073709551615.5", "403E FFFF FFFF FFFF FFFE"},
        // Exactly halfway between two Doubles (see ToDouble below).
        BitsCase{"12.99659122", "4002 CFF2 09A2 9617 8400"},
        // An exponent letter without digits is exponent 0; leading zeros are fine.
        BitsCase{"1e", "3FFF 8000 0000 0000 0000"}, BitsCase{"1e+", "3FFF 8000 0000 0000 0000"},
        BitsCase{"1e-", "3FFF 8000 0000 0000 0000"}, BitsCase{"+1", "3FFF 8000 0000 0000 0000"},
        BitsCase{"1e0000000000000", "3FFF 8000 0000 0000 0000"}));

TEST(ReadNumber, FollowsTheTableRoundingsNotTheNearestValue) {
    // The nearest Extended to 10^-30 ends in FC32 and to 10^33 in E305; the
    // reading is one unit off in each case, by design.
    const Extended nearest_minus_30 = testing::ExtendedFromBits("3F9B A242 5FF7 5E14 FC32");
    EXPECT_EQ(Read("1e-30"), testing::NextTowardZero(nearest_minus_30));
#if defined(ANGULOS_EXTENDED_X87)
    // Where long double is the Extended, the C library's correctly rounded
    // reading confirms which value is nearest.
    EXPECT_EQ(std::strtold("1e-30", nullptr), nearest_minus_30);
    EXPECT_EQ(std::strtold("1e33", nullptr), testing::ExtendedFromBits("406C C537 1912 364C E305"));
#endif
}

TEST(ReadNumber, ExponentLeadingZerosAndLimits) {
    EXPECT_EQ(Read("1e0000000000499"), Read("1e499"));
    // 2 table entries, each exact enough: the nearest value, as strtold gives it on the x87.
    EXPECT_EQ(Bits(Read("1e500")), "467B F9B2 FF64 9B86 95D7");
    EXPECT_TRUE(testing::IsFinite(Read("1e4932")));
    EXPECT_TRUE(testing::IsFinite(Read("1.1e4932")));
}

TEST(ReadNumber, LongDigitStringsNearTheTop) {
    const std::string one_then_zeros = "1" + std::string(4931, '0');
    EXPECT_EQ(Bits(Read(one_then_zeros)), "7FFB AC23 C221 16CB F8A4");  // strtold("1e4931") on the x87
    EXPECT_TRUE(testing::IsFinite(Read("1" + std::string(4932, '0'))));
    ExpectNoNumber(U16("1" + std::string(4933, '0')));
    ExpectNoNumber(U16(std::string(4933, '9')));
}

TEST(ReadNumber, AgreesWithCorrectRoundingForShortDigitsAndSmallScales) {
    // Below 2^64 and within 10^27 only one rounding is inexact.
    // The bits are the correctly rounded ones, as strtold reads them on the x87.
    for (const BitsCase& c :
         {BitsCase{"38.7198", "4004 9AE1 1340 4EA4 A8C1"}, BitsCase{"0.1", "3FFB CCCC CCCC CCCC CCCD"},
          BitsCase{"123456789012345678", "4037 DB4D A5D3 1879 A700"},
          BitsCase{"1e27", "4058 CECB 8F27 F420 0F3A"}, BitsCase{"1e-27", "3FA5 9E74 D1B7 91E0 7E48"},
          BitsCase{"18446744073709551615", "403E FFFF FFFF FFFF FFFF"},
          BitsCase{"9.999999999999999999e-8", "3FE7 D6BF 94D5 E57A 42BB"},
          BitsCase{"0.000000000000000000000000001", "3FA5 9E74 D1B7 91E0 7E48"},
          BitsCase{"59.999", "4004 EFFE F9DB 22D0 E560"}}) {
        EXPECT_EQ(Bits(Read(c.text)), c.bits) << c.text;
#if defined(ANGULOS_EXTENDED_X87)
        EXPECT_EQ(Read(c.text), std::strtold(c.text, nullptr)) << c.text;
#endif
    }
}

TEST(ReadNumber, TextsThatAreNoNumber) {
    for (const char* text : {"",
                             " ",
                             "     ",
                             "+",
                             "-",
                             "e5",
                             "E5",
                             "abc",
                             "\t1.5",
                             "1.5\t",
                             "- 1.5",
                             "1 000",
                             "1.2.3",
                             "+-1",
                             "--1",
                             "1e--5",
                             "1e+-5",
                             "INF",
                             "NAN",
                             "inf",
                             "nan",
                             "0x10",
                             "1,5",
                             "1d5",
                             "1e5000",
                             "1e-5000",
                             "1e4999",
                             "1.2e4932",
                             "1e4933",
                             "1e99999999999",
                             "38.7198\xC2\xB0",
                             "\xC2\xA0"
                             "1.5",
                             "1.5\xC2\xA0",
                             "\xEF\xBC\x91",  // a full-width digit one
                             "1e5 5",
                             "e",
                             ".e1x",
                             "1e5e"}) {
        ExpectNoNumber(U16(text));
    }
    // Texts a literal cannot hold: NUL, lone surrogates.
    ExpectNoNumber(std::u16string(u"1\0", 2));
    ExpectNoNumber(std::u16string(1, u'\0'));
    ExpectNoNumber(std::u16string{u'1', static_cast<char16_t>(0xD800)});
    ExpectNoNumber(std::u16string{static_cast<char16_t>(0xDC00), u'2'});
}

TEST(ReadNumber, FollowsTheDecimalPointSetting) {
    SetDecimalPoint(u',');
    EXPECT_EQ(ReadNumber(u"1,5"), 1.5);
    EXPECT_THROW(ReadNumber(u"1.5"), ReadingFailure);
    SetDecimalPoint(u'.');
    EXPECT_EQ(ReadNumber(u"1.5"), 1.5);
}

TEST(ToDouble, RoundsOnceFromExtended) {
    // The halfway value goes to the even Double, whose shortest text is
    // 12.996591219999999 rather than the Double nearest 12.99659122.
    const double rounded = ToDouble(Read("12.99659122"));
    EXPECT_EQ(rounded, 12.996591219999999);
    EXPECT_NE(rounded, 12.99659122);
    EXPECT_EQ(Bits(ToDouble(Read("38.719800"))), "4043 5C22 6809 D495");
    EXPECT_EQ(ToDouble(Read("1e308")), 1e308);
    EXPECT_EQ(ToDouble(Read("1e-320")), 1e-320);  // a denormal, no failure
    EXPECT_TRUE(std::signbit(ToDouble(Read("-0"))));
}

TEST(ToDouble, BeyondTheDoubleRangeIsTheOverflowFailure) {
    for (const char* text : {"1e309", "-1e309", "1e4932", "1.1e4932", "1.7976931348623159e308"}) {
        try {
            ToDouble(Read(text));
            ADD_FAILURE() << text;
        } catch (const OverflowFailure& failure) {
            EXPECT_EQ(failure.message(), u"Floating point overflow");
        }
    }
    // Just below the halfway point to 2^1024 still rounds to the largest Double.
    EXPECT_EQ(ToDouble(Read("1.7976931348623157e308")), std::numeric_limits<double>::max());
}

TEST(TruncToInt64, TruncatesTowardZeroWithinTheSignedRange) {
    EXPECT_EQ(TruncToInt64(-38.5), -38);
    EXPECT_EQ(TruncToInt64(38.5), 38);
    EXPECT_EQ(TruncToInt64(-0x1p63), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(TruncToInt64(Extended(0x1p63) - 1.0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TruncToInt64(-0.99), 0);
}

TEST(TruncToInt64, OutsideTheRangeIsTheInvalidOperationFailure) {
    for (Extended value :
         {Extended(0x1p63), Extended(1e19), Extended(-0x1p63) - 1.0, Extended(1e300),
          std::numeric_limits<Extended>::infinity(), -std::numeric_limits<Extended>::infinity(),
          std::numeric_limits<Extended>::quiet_NaN()}) {
        try {
            TruncToInt64(value);
            ADD_FAILURE() << static_cast<double>(value);
        } catch (const InvalidOperationFailure& failure) {
            EXPECT_EQ(failure.message(), u"Invalid floating point operation");
        }
    }
}

TEST(FractionPart, KeepsTheSignAndGivesPositiveZeroForWholeValues) {
    EXPECT_EQ(FractionPart(-38.5), -0.5);
    EXPECT_EQ(FractionPart(1e300), 0.0);
    for (Extended whole :
         {Extended(-3.0), Extended(3.0), Extended(-0.0), Extended(0.0), Extended(1e300), -Read("1e4000")}) {
        EXPECT_EQ(FractionPart(whole), 0.0);
        EXPECT_FALSE(SignBit(FractionPart(whole))) << static_cast<double>(whole);
    }
    EXPECT_EQ(FractionPart(11.28), Extended(11.28) - 11.0);
}

// The conversions truncate Doubles in Double arithmetic; the answers must be
// those of the Extended forms, the sign of a zero fraction included, and
// the truncation must fail where the Extended one fails.
TEST(TruncToInt64AndFractionPart, DoubleFormsAgreeWithTheExtendedOnes) {
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();
    constexpr double kValues[] = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  -0.99,
                                  1.0,
                                  -1.0,
                                  38.5,
                                  -38.5,
                                  11.28,
                                  0x1p52 - 0.5,
                                  -0x1p52 + 0.5,
                                  0x1p52 + 1,
                                  0x1p53,
                                  kTiny,
                                  -kTiny,
                                  0x1p62 + 0x1p10,
                                  -0x1p63,
                                  0x1p63,
                                  1e300,
                                  -1e300,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (const double x : kValues) {
        if (std::isfinite(x)) {
            EXPECT_EQ(FractionPart(x), FractionPart(Extended(x))) << x;
            EXPECT_EQ(SignBit(FractionPart(x)), SignBit(FractionPart(Extended(x)))) << x;
        }
        std::optional<std::int64_t> from_double, from_extended;
        try {
            from_double = TruncToInt64(x);
        } catch (const InvalidOperationFailure&) {
        }
        try {
            from_extended = TruncToInt64(Extended(x));
        } catch (const InvalidOperationFailure&) {
        }
        EXPECT_EQ(from_double, from_extended) << x;
    }
}

}  // namespace
}  // namespace angulos
