// Texts a user can paste into a field that no sensible number has: huge,
// empty, binary.  Each must give a value or the reading failure, quickly and
// without touching memory it should not (the sanitizer build runs these).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "angulos/conversion.hpp"
#include "checked.hpp"
#include "extended.hpp"
#include "read_number.hpp"

namespace angulos {
namespace {

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

TEST(HostileInput, AMillionDigitsOverflowUnlessTheyAreZeros) {
    // A million-digit integer overflows the accumulation: no number.
    EXPECT_THROW(ReadNumber(Repeat(u'7', 1'000'000)), ReadingFailure);
    // The same digits after the point accumulate past the extended range
    // too, and the overflow decides even though the scale would shrink it.
    EXPECT_THROW(ReadNumber(u"." + Repeat(u'7', 1'000'000)), ReadingFailure);
    // Zeros never overflow: a million fraction zeros and a one is zero.
    EXPECT_EQ(ReadNumber(u"0." + Repeat(u'0', 1'000'000) + u"1"), 0.0);
    // A million leading zeros do not change the value.
    EXPECT_EQ(ReadNumber(Repeat(u'0', 1'000'000) + u"38.7198"), ReadNumber(u"38.7198"));
}

TEST(HostileInput, DigitsAfterTheAccumulationOverflowsChangeNothing) {
    // The largest extended value is about 1.19e4932: 4933 ones still fit,
    // 4934 do not, and so on up to a million; the failure quotes the whole
    // text every time, as for any other text that is no number.
    struct Case {
        char16_t digit;
        std::size_t count;
        bool number;
    };
    for (const Case& c :
         {Case{u'1', 4933, true}, Case{u'1', 4934, false}, Case{u'9', 4932, true}, Case{u'9', 4933, false},
          Case{u'1', 1'000'000, false}, Case{u'9', 1'000'000, false}}) {
        const std::u16string text = Repeat(c.digit, c.count);
        if (c.number) {
            EXPECT_NO_THROW(ReadNumber(text)) << c.count << " digits " << static_cast<char>(c.digit);
            continue;
        }
        try {
            ReadNumber(text);
            ADD_FAILURE() << c.count << " digits " << static_cast<char>(c.digit) << " read as a number";
        } catch (const ReadingFailure& failure) {
            EXPECT_EQ(failure.message(), u"'" + text + u"' is not a valid floating point value");
        }
    }
    // An overflowed accumulation stays no number whatever follows: more
    // digits after the point, or an exponent that would scale it back.
    EXPECT_THROW(ReadNumber(Repeat(u'1', 5000) + u"." + Repeat(u'1', 5000)), ReadingFailure);
    EXPECT_THROW(ReadNumber(Repeat(u'1', 5000) + u"e-4999"), ReadingFailure);
    EXPECT_THROW(ReadNumber(u"0." + Repeat(u'1', 1'000'000) + u"e4999"), ReadingFailure);
    // The last digits that still fit are all folded in: 4933 ones scaled
    // back by 10^-4932 are 10/9 up to the roundings on the way.
    EXPECT_NEAR(ToDouble(ReadNumber(Repeat(u'1', 4933) + u"e-4932")), 10.0 / 9.0, 1e-12);
}

// A scale of 5120 places below the point or more reads as zero, where the
// power tables end, even when the digits would leave a normal number.
TEST(HostileInput, AScaleOfMinus5120OrBelowReadsZeroWhateverTheDigits) {
    const std::u16string digits = u"1" + Repeat(u'0', 4811);
    const double scaled = ToDouble(ReadNumber(digits + u"e-4999"));
    EXPECT_NEAR(scaled / 1e-188, 1.0, 1e-12);
    const Extended cut = ReadNumber(digits + u"." + Repeat(u'0', 121) + u"e-4999");
    EXPECT_EQ(cut, Extended(0.0));
    EXPECT_FALSE(SignBit(cut));
    EXPECT_TRUE(SignBit(ReadNumber(u"-" + digits + u"." + Repeat(u'0', 121) + u"e-4999")));
    // One zero fewer is a scale of -5119, still within the tables.
    EXPECT_NEAR(ToDouble(ReadNumber(digits + u"." + Repeat(u'0', 120) + u"e-4999")) / 1e-188, 1.0, 1e-12);
}

TEST(HostileInput, AMillionSpacesAroundANumberOrAlone) {
    EXPECT_EQ(ReadNumber(Repeat(u' ', 1'000'000) + u"1.5" + Repeat(u' ', 1'000'000)), 1.5);
    EXPECT_THROW(ReadNumber(Repeat(u' ', 1'000'000)), ReadingFailure);
}

TEST(HostileInput, TheFailureQuotesTheWholeTextEvenWhenHuge) {
    const std::u16string text = Repeat(u'x', 100'000);
    try {
        ReadNumber(text);
        ADD_FAILURE();
    } catch (const ReadingFailure& failure) {
        EXPECT_EQ(failure.message().size(), text.size() + 38);
    }
}

// The conversions read their first field with commas as points, in place
// rather than in a replaced copy of a text that may be a hundred million
// characters long: the same value, or the same failure quoting the text
// with its commas replaced.
TEST(HostileInput, CommasReadAsPointsInPlaceAsInAReplacedCopy) {
    for (const std::u16string& text :
         {std::u16string(u"38,7198"), std::u16string(u","), std::u16string(u"-,5e3"), std::u16string(u"1,5,"),
          std::u16string(u"1.5,"), std::u16string(u" ,1e,"), Repeat(u',', 1'000'000),
          u"1," + Repeat(u'0', 1'000'000) + u"1"}) {
        Checked<Extended> in_place = checked::ReadNumberWithCommasReplaced(text);
        Checked<Extended> copied = checked::ReadNumber(ReplaceCommas(text));
        ASSERT_EQ(in_place.ok(), copied.ok()) << text.size();
        if (in_place.ok()) {
            EXPECT_EQ(*in_place, *copied);
            EXPECT_EQ(SignBit(*in_place), SignBit(*copied));
        } else {
            EXPECT_TRUE(in_place.TakeFailure() == copied.TakeFailure()) << text.size();
        }
    }
    EXPECT_EQ(*checked::ReadNumberWithCommasReplaced(u"-,5e3"), -500.0);
}

TEST(HostileInput, HugeExponentDigitsStopEarly) {
    EXPECT_THROW(ReadNumber(u"1e99999999999"), ReadingFailure);
    EXPECT_THROW(ReadNumber(u"1e" + Repeat(u'9', 1'000'000)), ReadingFailure);
    EXPECT_EQ(ReadNumber(u"1e-" + Repeat(u'0', 1'000'000) + u"1"), Extended(1.0) / 10.0);
}

TEST(HostileInput, EveryConversionSurvivesBinaryFields) {
    const std::u16string binary{u'\0', static_cast<char16_t>(0xD800), u'\xFFFF', u'1',
                                static_cast<char16_t>(0xDFFF)};
    for (void (*convert)(FieldSet&) :
         {ConvertDecimalDegrees, ConvertDegreesMinutesSeconds, ConvertDecimalMinutes}) {
        FieldSet fields{binary, binary, binary, binary, binary, binary, binary};
        EXPECT_THROW(convert(fields), ReadingFailure);
        EXPECT_EQ(fields.grausGD, binary);
    }
}

TEST(HostileInput, FailureTextsAreValidUtf8EvenForLoneSurrogates) {
    const std::u16string text{u'a', static_cast<char16_t>(0xD800), u'b'};
    try {
        ReadNumber(text);
        ADD_FAILURE();
    } catch (const ReadingFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "'a\xEF\xBF\xBD"
                     "b' is not a valid floating point value");
    }
    EXPECT_EQ(ToUtf8(u"\U0001F30E"), "\xF0\x9F\x8C\x8E");
}

TEST(HostileInput, FromUtf8ReplacesWhatIsNotUtf8) {
    struct Case {
        const char* utf8;
        const char16_t* utf16;
    };
    for (const Case& c : {Case{"plain \xC3\xA3", u"plain \u00E3"}, Case{"\xF0\x9F\x8C\x8E", u"\U0001F30E"},
                          Case{"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong "/"
                          Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
                          Case{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
                          Case{"a\xE2\x82", u"a\uFFFD\uFFFD"}, Case{"", u""}}) {
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(FromUtf8(ToUtf8(c.utf16)), c.utf16);
    }
}

}  // namespace
}  // namespace angulos
