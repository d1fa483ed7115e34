#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "angulos/conversion.hpp"
#include "bits.hpp"
#include "extended.hpp"
#include "read_number.hpp"
#include "write_number.hpp"

namespace angulos {
namespace {

using testing::U16;

// A field set written as seven UTF-8 texts, in window order, for readable tables.
struct Fields {
    std::string grausGD, graus, minutos, segundos, graus2, minutos2, gm_decimais;
};

FieldSet ToFieldSet(const Fields& f) {
    return {U16(f.grausGD), U16(f.graus),    U16(f.minutos),    U16(f.segundos),
            U16(f.graus2),  U16(f.minutos2), U16(f.gm_decimais)};
}

std::string Show(const FieldSet& f) {
    std::string out;
    for (const Field field : kFields) out += "'" + ToUtf8(Text(f, field)) + "' ";
    return out;
}

// The initial field set with some fields replaced.
FieldSet Initial(const std::function<void(FieldSet&)>& change = {}) {
    FieldSet fields = InitialFieldSet();
    if (change) change(fields);
    return fields;
}

void ExpectFields(const FieldSet& actual, const Fields& expected) {
    EXPECT_EQ(Show(actual), Show(ToFieldSet(expected)));
}

// Runs a conversion that must fail with `message`; returns the fields as the
// failure left them.
FieldSet ExpectFailure(void (*convert)(FieldSet&), FieldSet fields, const std::u16string& message) {
    try {
        convert(fields);
        ADD_FAILURE() << "converted: " << Show(fields);
    } catch (const ConversionFailure& failure) {
        EXPECT_EQ(ToUtf8(failure.message()), ToUtf8(message));
    }
    return fields;
}

class Conversions : public ::testing::Test {
protected:
    void SetUp() override {
        SetDecimalPoint(u'.');
        SetThousandsSeparator(u',');
    }
};

TEST_F(Conversions, InitialTextsAreTheWindowsOwn) {
    ExpectFields(InitialFieldSet(), {"38.719800", "38", "43", "11.28", "38", "43", "188"});
}

TEST_F(Conversions, FieldsAreNamedAndReachedInTheWindowsOrder) {
    constexpr std::string_view kNames[] = {"grausGD", "graus",    "minutos",    "segundos",
                                           "graus2",  "minutos2", "gm_decimais"};
    FieldSet fields;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        EXPECT_EQ(FieldName(kFields[i]), kNames[i]);
        Text(fields, kFields[i]) = U16(std::to_string(i));
    }
    ExpectFields(fields, {"0", "1", "2", "3", "4", "5", "6"});
}

TEST_F(Conversions, EachRowHasItsConversion) {
    // Texts that each conversion changes differently.
    const FieldSet start{u"-12.5", u"7", u"30", u"0", u"1", u"2", u"500"};
    for (const auto& [row, conversion] :
         {std::pair{Row::DecimalDegrees, &ConvertDecimalDegrees},
          std::pair{Row::DegreesMinutesSeconds, &ConvertDegreesMinutesSeconds},
          std::pair{Row::DecimalMinutes, &ConvertDecimalMinutes}}) {
        FieldSet byRow = start;
        FieldSet byFunction = start;
        Convert(row, byRow);
        conversion(byFunction);
        EXPECT_EQ(byRow, byFunction) << static_cast<int>(row);
        EXPECT_NE(byRow, start) << static_cast<int>(row);
    }
    // A failure comes out of Convert as it does from the conversion.
    FieldSet bad = start;
    bad.grausGD = u"abc";
    EXPECT_THROW(Convert(Row::DecimalDegrees, bad), ReadingFailure);
}

// TryConvert returns what Convert throws: the kind and the message, after
// the same writes.  Each kind of failure, before any write and after some,
// and a success.
TEST_F(Conversions, TryConvertReturnsTheFailureConvertThrows) {
    struct Case {
        Row row;
        Fields fields;
        std::optional<FailureKind> kind;
        const char* message;
        Fields after;
    };
    constexpr auto kReading = FailureKind::Reading;
    constexpr auto kOverflow = FailureKind::Overflow;
    constexpr auto kInvalid = FailureKind::InvalidOperation;
    const Case cases[] = {
        {Row::DecimalDegrees,
         {"38.719800", "0", "0", "0", "0", "0", "0"},
         std::nullopt,
         "",
         {"38.719800", "38", "43", "11.279", "38", "43", "187.999"}},
        {Row::DecimalDegrees,
         {"3,8x", "0", "0", "0", "0", "0", "0"},
         kReading,
         "'3.8x' is not a valid floating point value",
         {"3,8x", "0", "0", "0", "0", "0", "0"}},
        {Row::DecimalDegrees,
         {"1e309", "0", "0", "0", "0", "0", "0"},
         kOverflow,
         "Floating point overflow",
         {"1e309", "0", "0", "0", "0", "0", "0"}},
        {Row::DecimalDegrees,
         {"1e19", "0", "0", "0", "0", "0", "0"},
         kInvalid,
         "Invalid floating point operation",
         {"1e19", "0", "0", "0", "0", "0", "0"}},
        {Row::DegreesMinutesSeconds,
         {"0", "38", "43,5", "11.28", "0", "0", "0"},
         kReading,
         "'43,5' is not a valid floating point value",
         {"0", "38", "43,5", "11.28", "0", "0", "0"}},
        {Row::DegreesMinutesSeconds,
         {"0", "38", "43", "1e18", "0", "0", "0"},
         kInvalid,
         "Invalid floating point operation",
         {"277777777777816.498000", "38", "43", "1e18", "38", "43", "0"}},
        {Row::DecimalMinutes,
         {"0", "0", "0", "0", "x", "60", "0"},
         kReading,
         "'x' is not a valid floating point value",
         {"0", "0", "0", "0", "x", "60", "0"}},
        {Row::DecimalMinutes,
         {"0", "0", "0", "0", "38", "43", "1e309"},
         kOverflow,
         "Floating point overflow",
         {"0", "0", "0", "0", "38", "43", "1e309"}},
    };
    for (const Case& c : cases) {
        FieldSet tried = ToFieldSet(c.fields);
        const std::optional<Failure> failure = TryConvert(c.row, tried);
        ExpectFields(tried, c.after);
        EXPECT_EQ(failure.has_value(), c.kind.has_value()) << c.fields.grausGD << " " << c.fields.segundos;

        FieldSet thrown = ToFieldSet(c.fields);
        try {
            Convert(c.row, thrown);
            EXPECT_FALSE(c.kind.has_value()) << c.message;
        } catch (const ConversionFailure& exception) {
            ASSERT_TRUE(failure.has_value()) << c.message;
            EXPECT_EQ(failure->kind, c.kind);
            EXPECT_EQ(ToUtf8(failure->message), c.message);
            EXPECT_EQ(exception.kind(), failure->kind);
            EXPECT_EQ(exception.message(), failure->message);
            // Each kind is thrown as its own class.
            EXPECT_EQ(dynamic_cast<const ReadingFailure*>(&exception) != nullptr, c.kind == kReading);
            EXPECT_EQ(dynamic_cast<const OverflowFailure*>(&exception) != nullptr, c.kind == kOverflow);
            EXPECT_EQ(dynamic_cast<const InvalidOperationFailure*>(&exception) != nullptr,
                      c.kind == kInvalid);
        }
        EXPECT_EQ(thrown, tried) << c.message;
    }
}

// ---------------------------------------------------------------- degrees

struct DegreesCase {
    const char* grausGD;
    const char *graus, *minutos, *segundos, *gm_decimais;
};

void PrintTo(const DegreesCase& c, std::ostream* os) { *os << '"' << c.grausGD << '"'; }

class DecimalDegrees : public Conversions, public ::testing::WithParamInterface<DegreesCase> {};

TEST_P(DecimalDegrees, WritesBothOtherRows) {
    const DegreesCase& c = GetParam();
    FieldSet fields = Initial([&](FieldSet& f) { f.grausGD = U16(c.grausGD); });
    ConvertDecimalDegrees(fields);
    ExpectFields(fields, {c.grausGD, c.graus, c.minutos, c.segundos, c.graus, c.minutos, c.gm_decimais});
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalDegrees,
    ::testing::Values(
        // The seconds and thousandths are cut, not rounded: "11.279", "187.999".
        DegreesCase{"38.719800", "38", "43", "11.279", "187.999"},
        DegreesCase{"38,7198", "38", "43", "11.279", "187.999"},
        DegreesCase{"3.87198e1", "38", "43", "11.279", "187.999"},
        DegreesCase{"  38.7198  ", "38", "43", "11.279", "187.999"},
        DegreesCase{"38.7198e", "38", "43", "11.279", "187.999"},
        // Without whole degrees the Double keeps more bits of the fraction.
        DegreesCase{"0.7198", "0", "43", "11.280", "188.000"}, DegreesCase{"38", "38", "0", "0.", "0."},
        DegreesCase{"38.5", "38", "30", "0.", "0."}, DegreesCase{"38.75", "38", "45", "0.", "0."},
        DegreesCase{"38.1", "38", "6", "0.000", "0.000"},
        DegreesCase{"38.99", "38", "59", "24.000", "400.000"},
        DegreesCase{"38.999", "38", "59", "56.400", "940.000"},
        DegreesCase{"38.9", "38", "53", "59.999", "999.999"}, DegreesCase{"0.0001", "0", "0", "0.36", "6."},
        DegreesCase{"-9223372036854775808", "-9223372036854775808", "0", "0.", "0."},
        // Whole degrees are the full 64-bit truncation (no 32-bit wrap).
        DegreesCase{"3000000000", "3000000000", "0", "0.", "0."},
        DegreesCase{"4294967334.7198", "4294967334", "43", "11.279", "187.999"},
        // Negative values: the sign in front, the decimals of the magnitude.
        DegreesCase{"-38.7198", "-38", "-43", "-11.279", "-187.999"},
        DegreesCase{"-0.0001", "0", "0", "-0.36", "-6."},
        // A 113-bit long double in place of the Extended gives "50.881" and "848.020".
        DegreesCase{"2661246534.530800104265211", "2661246534", "31", "50.879", "847.991"}));

TEST_F(Conversions, DecimalDegreesWritesTheTextsOfTheseIntermediates) {
    // The steps behind "11.279" and "187.999", pinned bit for bit: the
    // degrees d (4043 5C22 6809 D495) give the stored minutes m = 43.188
    // (4045 9810 624D D2EC); the seconds from m's fraction are stored as s,
    // 11.2799999999976, and the thousandths t = (s / 60) * 1000 as
    // 187.99999999996.  Both lie just below what fewer roundings would give,
    // so the cut texts show a step left out, merged or moved.
    const double s = testing::DoubleFromBits("4026 8F5C 28F5 BD40");
    const double t = testing::DoubleFromBits("4067 7FFF FFFF FA78");
    EXPECT_EQ(ToUtf8(GeneralText(FractionPart(s), 15)), "0.279999999997585");
    EXPECT_EQ(ToUtf8(GeneralText(FractionPart(t), 15)), "0.999999999959755");

    FieldSet fields = InitialFieldSet();
    ConvertDecimalDegrees(fields);
    EXPECT_EQ(fields.segundos, WholeDotDigits(s));
    EXPECT_EQ(fields.gm_decimais, WholeDotDigits(t));
    EXPECT_EQ(ToUtf8(fields.segundos), "11.279");
    EXPECT_EQ(ToUtf8(fields.gm_decimais), "187.999");
}

TEST_F(Conversions, DecimalDegreesFailuresChangeNothing) {
    struct Case {
        const char* text;
        const char16_t* message;
    };
    for (const Case& c : {Case{"", u"'' is not a valid floating point value"},
                          Case{"abc", u"'abc' is not a valid floating point value"},
                          Case{"38,7,1", u"'38.7.1' is not a valid floating point value"},
                          Case{"38.7198\xC2\xB0", u"'38.7198\u00B0' is not a valid floating point value"},
                          Case{"\t38.7198", u"'\t38.7198' is not a valid floating point value"},
                          Case{"1e309", u"Floating point overflow"},
                          Case{"9223372036854775808", u"Invalid floating point operation"},
                          Case{"1e308", u"Invalid floating point operation"},
                          Case{"-9223372036854777856", u"Invalid floating point operation"}}) {
        const FieldSet before = Initial([&](FieldSet& f) { f.grausGD = U16(c.text); });
        EXPECT_EQ(ExpectFailure(ConvertDecimalDegrees, before, c.message), before) << c.text;
    }
}

// --------------------------------------------------- degrees-minutes-seconds

struct DmsCase {
    const char *graus, *minutos, *segundos;
    const char *grausGD, *gm_decimais;
};

void PrintTo(const DmsCase& c, std::ostream* os) {
    *os << '"' << c.graus << "\" \"" << c.minutos << "\" \"" << c.segundos << '"';
}

class DegreesMinutesSeconds : public Conversions, public ::testing::WithParamInterface<DmsCase> {};

TEST_P(DegreesMinutesSeconds, WritesDecimalDegreesAndDecimalMinutes) {
    const DmsCase& c = GetParam();
    FieldSet fields = Initial([&](FieldSet& f) {
        f.graus = U16(c.graus);
        f.minutos = U16(c.minutos);
        f.segundos = U16(c.segundos);
    });
    ConvertDegreesMinutesSeconds(fields);
    ExpectFields(fields, {c.grausGD, c.graus, c.minutos, c.segundos, c.graus, c.minutos, c.gm_decimais});
}

INSTANTIATE_TEST_SUITE_P(
    Table, DegreesMinutesSeconds,
    ::testing::Values(
        // T is exactly 188 because the seconds are divided while extended.
        DmsCase{"38", "43", "11.28", "38.719800", "188."}, DmsCase{"38", "43", "11,28", "38.719800", "188."},
        DmsCase{"38", "43.5", "11.28", "38.728133", "188."}, DmsCase{"38", "43", "0", "38.716667", "0."},
        DmsCase{"38", "43", "0.5", "38.716806", "8.333"}, DmsCase{"38", "43", "1", "38.716944", "16.666"},
        DmsCase{"38", "43", "30", "38.725000", "500."}, DmsCase{"38", "43", "59.94", "38.733317", "999.000"},
        DmsCase{"38", "43", "59.999", "38.733333", "999.983"},
        DmsCase{"38", "43", "60", "38.733333", "1000."}, DmsCase{"38", "0", "0", "38.000000", "0."},
        DmsCase{"38", "30", "0", "38.500000", "0."}, DmsCase{"38", "59", "0", "38.983333", "0."},
        // The degrees text is copied, not read.
        DmsCase{" 38 ", "43", "11.28", " 38 .719800", "188."},
        DmsCase{"abc", "43", "11.28", "abc.719800", "188."}, DmsCase{"", "43", "11.28", ".719800", "188."},
        DmsCase{"38", " 43 ", "11.28", "38.719800", "188."},
        // Also for a degree fraction of exactly zero (and of -0), which lies in
        // [0, 1) and so carries nothing.
        DmsCase{"abc", "0", "0", "abc.000000", "0."}, DmsCase{" 38 ", "-0", "-0", " 38 .000000", "0."},
        DmsCase{"38", "43", "-11.28", "38.713533", "-188."},
        // A fraction outside [0, 1) at six decimals carries into the degrees.
        DmsCase{"38", "60", "0", "39.000000", "0."}, DmsCase{"38", "59", "59.999", "39.000000", "999.983"},
        DmsCase{"38", "-9.5", "11.28", "37.844800", "188."},
        DmsCase{"38", "60000", "11.28", "1038.003133", "188."}, DmsCase{"-38", "60", "0", "-39.000000", "0."},
        DmsCase{"-0", "30", "3600", "-1.500000", "60000."}, DmsCase{"38,5", "60", "0", "39.500000", "0."},
        DmsCase{"0", "-30", "0", "-0.500000", "0."}, DmsCase{"1", "-60", "0", "0.000000", "0."},
        // A 113-bit long double in place of the Extended gives "643.265".
        DmsCase{"7", "6", "38.5959", "7.110721", "643.264"}));

TEST_F(Conversions, DegreesMinutesSecondsWritesTheTextsOfTheseIntermediates) {
    // From the initial texts: the seconds divided while extended and stored,
    // a = 11.28 / 3600 (3F69 AB13 8636 571C); the minutes b = 43 / 60
    // (3FE6 EEEE EEEE EEEF); their extended sum, the degree fraction, below;
    // and the thousandths ((a / 60) * 1000) * 3600, exactly 188, written
    // "188." where one bit less would be "187.999".
    const Extended fraction = testing::ExtendedFromBits("3FFE B844 D013 A92A 30E0");

    FieldSet fields = InitialFieldSet();
    ConvertDegreesMinutesSeconds(fields);
    EXPECT_EQ(fields.grausGD, u"38" + SixDecimalTail(fraction));
    EXPECT_EQ(fields.gm_decimais, WholeDotDigits(188.0));
    EXPECT_EQ(ToUtf8(fields.grausGD), "38.719800");
    EXPECT_EQ(ToUtf8(fields.gm_decimais), "188.");
}

TEST_F(Conversions, DegreesMinutesSecondsFailures) {
    struct Case {
        const char *graus, *minutos, *segundos;
        const char16_t* message;
        int written;  // how many of grausGD, graus2, minutos2 were written first
    };
    for (const Case& c : {Case{"38", "43,5", "11.28", u"'43,5' is not a valid floating point value", 0},
                          Case{"38", "43", "", u"'' is not a valid floating point value", 0},
                          Case{"38", "43", "1,2,3", u"'1.2.3' is not a valid floating point value", 0},
                          Case{"38", "43", "1e4932", u"Floating point overflow", 0},
                          Case{"38", "1e311", "0", u"Floating point overflow", 0},
                          // The degrees are read only where the fraction carries.
                          Case{"abc", "60", "0", u"'abc' is not a valid floating point value", 0},
                          Case{"1e309", "60", "0", u"Floating point overflow", 0},
                          // T beyond the Double range: after grausGD alone.
                          Case{"38", "0", "2e307", u"Floating point overflow", 1},
                          // T of 2^63 or more: after grausGD, graus2 and minutos2.
                          Case{"38", "43", "1e18", u"Invalid floating point operation", 3}}) {
        const FieldSet before = Initial([&](FieldSet& f) {
            f.grausGD = u"old";
            f.graus = U16(c.graus);
            f.minutos = U16(c.minutos);
            f.segundos = U16(c.segundos);
            f.graus2 = u"old2";
            f.minutos2 = u"old3";
            f.gm_decimais = u"old4";
        });
        const FieldSet after = ExpectFailure(ConvertDegreesMinutesSeconds, before, c.message);
        EXPECT_EQ(after.grausGD != before.grausGD, c.written >= 1) << c.segundos;
        EXPECT_EQ(after.graus2 == before.graus, c.written >= 3) << c.segundos;
        EXPECT_EQ(after.minutos2 == before.minutos, c.written >= 3) << c.segundos;
        EXPECT_EQ(after.gm_decimais, before.gm_decimais);
        EXPECT_EQ(after.graus, before.graus);
        EXPECT_EQ(after.minutos, before.minutos);
        EXPECT_EQ(after.segundos, before.segundos);
    }
}

TEST_F(Conversions, SecondsOf1e18WriteThreeFieldsThenFail) {
    FieldSet fields = ExpectFailure(ConvertDegreesMinutesSeconds, Initial([](FieldSet& f) {
                                        f.segundos = u"1e18";
                                        f.graus2 = u"x";
                                        f.minutos2 = u"y";
                                    }),
                                    u"Invalid floating point operation");
    EXPECT_EQ(ToUtf8(fields.graus2), "38");
    EXPECT_EQ(ToUtf8(fields.minutos2), "43");
    EXPECT_EQ(ToUtf8(fields.gm_decimais), "188");
    // 1e18 seconds are 2.7e14 degrees: the fraction carries into grausGD.
    EXPECT_EQ(ToUtf8(fields.grausGD).substr(0, 6), "277777");
}

// ------------------------------------------------------------ decimal minutes

struct DmCase {
    const char *graus2, *minutos2, *gm_decimais;
    const char *grausGD, *segundos;
};

void PrintTo(const DmCase& c, std::ostream* os) {
    *os << '"' << c.graus2 << "\" \"" << c.minutos2 << "\" \"" << c.gm_decimais << '"';
}

class DecimalMinutes : public Conversions, public ::testing::WithParamInterface<DmCase> {};

TEST_P(DecimalMinutes, WritesDecimalDegreesAndSeconds) {
    const DmCase& c = GetParam();
    FieldSet fields = Initial([&](FieldSet& f) {
        f.graus2 = U16(c.graus2);
        f.minutos2 = U16(c.minutos2);
        f.gm_decimais = U16(c.gm_decimais);
    });
    ConvertDecimalMinutes(fields);
    ExpectFields(fields, {c.grausGD, c.graus2, c.minutos2, c.segundos, c.graus2, c.minutos2, c.gm_decimais});
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalMinutes,
    ::testing::Values(
        DmCase{"38", "43", "188", "38.719800", "11.28"}, DmCase{"38", "43", "5", "38.716750", "0.3"},
        DmCase{"38", "43", "999", "38.733317", "59.94"},
        DmCase{"38", "43", "187.999", "38.719800", "11.27994"}, DmCase{"38", "43", "1000", "38.733333", "60"},
        DmCase{"38", "43", "0", "38.716667", "0"}, DmCase{"38", "43", "1880", "38.748000", "112.8"},
        DmCase{"38", "43", "188,5", "38.719808", "11.31"},
        // The general text turns to the exponent form below 0.0001.
        DmCase{"38", "43", "0.001", "38.716667", "6E-5"}, DmCase{"38", "43", "0.01", "38.716667", "0.0006"},
        DmCase{"38", "43", "1.88e2", "38.719800", "11.28"}, DmCase{"38", "43", " 188 ", "38.719800", "11.28"},
        DmCase{"38", "43", "-188", "38.713533", "-11.28"}, DmCase{"38", "59", "999", "38.999983", "59.94"},
        DmCase{"abc", "43", "188", "abc.719800", "11.28"}, DmCase{"38", " 43 ", "188", "38.719800", "11.28"},
        DmCase{"abc", "0", "0", "abc.000000", "0"},
        // A fraction outside [0, 1) at six decimals carries into the degrees.
        DmCase{"38", "60", "0", "39.000000", "0"}, DmCase{"38", "-43", "0", "37.283333", "0"},
        DmCase{"38", "59", "999.99", "39.000000", "59.9994"},
        // A 113-bit long double in place of the Extended gives "251.505900".
        DmCase{"251", "30", "354.03", "251.505901", "21.2418"}));

TEST_F(Conversions, DecimalMinutesWritesTheTextsOfTheseIntermediates) {
    // From the initial texts: the seconds s = (188 / 1000) * 60, stored
    // (4026 8F5C 28F5 C28F), then divided into degrees and stored again,
    // a = s / 3600 (3F69 AB13 8636 571B): one bit below the a of the
    // degrees-minutes-seconds row, which divides 11.28 while extended.  The
    // degree fraction b + a is one bit pattern below that row's too.
    const double s = testing::DoubleFromBits("4026 8F5C 28F5 C28F");
    const Extended fraction = testing::ExtendedFromBits("3FFE B844 D013 A92A 30D8");

    FieldSet fields = InitialFieldSet();
    ConvertDecimalMinutes(fields);
    EXPECT_EQ(fields.segundos, GeneralText(s, 15));
    EXPECT_EQ(fields.grausGD, u"38" + SixDecimalTail(fraction));
    EXPECT_EQ(ToUtf8(fields.segundos), "11.28");
    EXPECT_EQ(ToUtf8(fields.grausGD), "38.719800");
}

TEST_F(Conversions, DecimalMinutesFailuresChangeNothing) {
    struct Case {
        const char *graus2, *minutos2, *gm_decimais;
        const char16_t* message;
    };
    for (const Case& c : {Case{"38", "43,5", "188", u"'43,5' is not a valid floating point value"},
                          Case{"38", "43", "", u"'' is not a valid floating point value"},
                          Case{"38", "43", "abc", u"'abc' is not a valid floating point value"},
                          Case{"38", "43", "1e309", u"Floating point overflow"},
                          Case{"x", "60", "0", u"'x' is not a valid floating point value"}}) {
        const FieldSet before = Initial([&](FieldSet& f) {
            f.graus2 = U16(c.graus2);
            f.minutos2 = U16(c.minutos2);
            f.gm_decimais = U16(c.gm_decimais);
        });
        EXPECT_EQ(ExpectFailure(ConvertDecimalMinutes, before, c.message), before) << c.gm_decimais;
    }
}

TEST_F(Conversions, DecimalPointStaysTheWindowsEvenWithAnotherGroupSeparator) {
    SetThousandsSeparator(u'.');
    FieldSet fields = InitialFieldSet();
    ConvertDecimalDegrees(fields);
    EXPECT_EQ(ToUtf8(fields.segundos), "11.279");
    fields.minutos = u"60000";
    ConvertDegreesMinutesSeconds(fields);
    EXPECT_EQ(ToUtf8(fields.grausGD), "1038.003133");  // no grouping in a carried degree
}

}  // namespace
}  // namespace angulos
