// The three conversions.  Every arithmetic step below is one extended
// operation rounded once; a value kept as a Double goes through ToDouble at
// the point where it is named, and later steps start from that Double.  The
// order of the steps is the behaviour: dividing the seconds before or after
// rounding them to a Double decides between "188." and "187.999".
#include "angulos/angle_conversions.hpp"

#include <cmath>

#include "angulos/number_format.hpp"
#include "angulos/read_number.hpp"
#include "angulos/write_number.hpp"

namespace angulos {
namespace {

constexpr Extended kSixty = 60.0;
constexpr Extended kThousand = 1000.0;
constexpr Extended kSecondsPerDegree = 3600.0;

// The first field each conversion reads, and the degrees when they are read
// for a carry, take commas for points.  Without a comma the replacement
// would only copy the text, so it is skipped.
Extended ReadWithCommasReplaced(const std::u16string& text) {
    if (text.find(u',') == std::u16string::npos) return ReadNumber(text);
    return ReadNumber(ReplaceCommas(text));
}

// The degrees field of a minutes-and-seconds row followed by the six
// decimals of the degree fraction.  The degrees text is copied as typed as
// long as the fraction stays in [0, 1) at six decimals.  Otherwise (60
// minutes or more, negative minutes, seconds that round up) copying would
// lose a whole degree or garble the tail, so the degrees are read and the
// fraction carried into them: 38 degrees 60 minutes is "39.000000".
std::u16string DegreesWithFraction(const std::u16string& degrees_text, Extended fraction) {
    // Below one at six decimals, the fraction's grouped text is "0", the
    // point and six decimals (a fraction of one or more starts with a digit
    // from 1 to 9), and SixDecimalTail is all of it but the "0".
    if (fraction >= Extended(0.0) && GroupedFixedText(fraction, 6, 6).front() == u'0') {
        return degrees_text + SixDecimalTail(fraction);
    }

    const double degrees = ToDouble(ReadWithCommasReplaced(degrees_text));
    const Extended magnitude = Abs(Extended(degrees)) + fraction;
    const Extended total = std::signbit(degrees) ? -magnitude : magnitude;

    // Six decimals from the eighteen-digit form, without grouping and never
    // in the exponent form: a carried degree must read back as a number.
    return PlainFixedText(total, 18, 6);
}

}  // namespace

FieldSet InitialFieldSet() { return FieldSet{u"38.719800", u"38", u"43", u"11.28", u"38", u"43", u"188"}; }

void ConvertDecimalDegrees(FieldSet& fields) {
    // Step 1: the degrees, commas read as points.
    const double d = ToDouble(ReadWithCommasReplaced(fields.grausGD));
    // Step 2: whole degrees as the full 64-bit truncation, so that
    // 3000000000 stays 3000000000 instead of wrapping at 32 bits.
    const std::int64_t whole_degrees = TruncToInt64(d);
    // Steps 3 and 4: the fraction is exact; the minutes round once.
    const double f = static_cast<double>(FractionPart(d));
    const double m = ToDouble(f * kSixty);
    // Step 5: whole minutes, |m| < 60.
    const std::int64_t whole_minutes = TruncToInt64(m);
    // Step 6: seconds from the fraction of the stored minutes.
    const double s = ToDouble(FractionPart(m) * kSixty);
    // Step 7 and 8: the texts; the seconds keep three cut decimals.
    const std::u16string degrees_text = IntegerText(whole_degrees);
    const std::u16string minutes_text = IntegerText(whole_minutes);
    const std::u16string seconds_text = WholeDotDigits(s);
    // Step 9: thousandths of a minute, divided first, then multiplied.
    const Extended s_in_minutes = s / kSixty;
    const double t = ToDouble(s_in_minutes * kThousand);
    // Steps 10 and 11, in this order.
    fields.graus = degrees_text;
    fields.minutos = minutes_text;
    fields.segundos = seconds_text;
    fields.graus2 = degrees_text;
    fields.minutos2 = minutes_text;
    fields.gm_decimais = WholeDotDigits(t);
}

void ConvertDegreesMinutesSeconds(FieldSet& fields) {
    // Step 1: the seconds are divided while still extended, then stored.
    const double a = ToDouble(ReadWithCommasReplaced(fields.segundos) / kSecondsPerDegree);
    // Step 2: the minutes are read as typed: a comma there is no number.
    const double b = ToDouble(ReadNumber(fields.minutos) / kSixty);
    // Steps 3 and 4: the degree fraction stays extended.
    const Extended fraction = static_cast<Extended>(b) + a;
    fields.grausGD = DegreesWithFraction(fields.graus, fraction);
    // Step 5: thousandths of a minute in three roundings, in this order.
    const Extended a_in_minutes = a / kSixty;
    const Extended a_in_thousandths = a_in_minutes * kThousand;
    const double t = ToDouble(a_in_thousandths * kSecondsPerDegree);
    // Steps 6 and 7.
    fields.graus2 = fields.graus;
    fields.minutos2 = fields.minutos;
    fields.gm_decimais = WholeDotDigits(t);
}

void ConvertDecimalMinutes(FieldSet& fields) {
    // Step 1: thousandths of a minute, stored as a Double before anything else.
    const double g = ToDouble(ReadWithCommasReplaced(fields.gm_decimais));
    // Step 2: seconds in two roundings, stored.
    const Extended g_in_minutes = g / kThousand;
    const double s = ToDouble(g_in_minutes * kSixty);
    // Step 3: seconds in degrees, from the stored seconds.
    const double a = ToDouble(s / kSecondsPerDegree);
    // Step 4: the minutes, read as typed.
    const double b = ToDouble(ReadNumber(fields.minutos2) / kSixty);
    // Steps 5 and 6.
    const Extended fraction = static_cast<Extended>(b) + a;
    fields.grausGD = DegreesWithFraction(fields.graus2, fraction);
    // Steps 7 and 8: the seconds in full, not cut to three decimals.
    fields.graus = fields.graus2;
    fields.minutos = fields.minutos2;
    fields.segundos = GeneralText(s, 15);
}

// ------------------------------------------------------------ rows and fields

void Convert(Row row, FieldSet& fields) {
    switch (row) {
        case Row::DecimalDegrees:
            return ConvertDecimalDegrees(fields);
        case Row::DegreesMinutesSeconds:
            return ConvertDegreesMinutesSeconds(fields);
        case Row::DecimalMinutes:
            return ConvertDecimalMinutes(fields);
    }
}

namespace {

struct FieldEntry {
    std::u16string FieldSet::*member;
    std::string_view name;
};

// Indexed by Field, so in the order of kFields.
constexpr std::array<FieldEntry, kFieldCount> kFieldTable = {{
    {&FieldSet::grausGD, "grausGD"},
    {&FieldSet::graus, "graus"},
    {&FieldSet::minutos, "minutos"},
    {&FieldSet::segundos, "segundos"},
    {&FieldSet::graus2, "graus2"},
    {&FieldSet::minutos2, "minutos2"},
    {&FieldSet::gm_decimais, "gm_decimais"},
}};

constexpr const FieldEntry& EntryOf(Field field) noexcept {
    return kFieldTable[static_cast<std::size_t>(field)];
}

}  // namespace

std::string_view FieldName(Field field) noexcept { return EntryOf(field).name; }

std::u16string& Text(FieldSet& fields, Field field) noexcept { return fields.*EntryOf(field).member; }

const std::u16string& Text(const FieldSet& fields, Field field) noexcept {
    return fields.*EntryOf(field).member;
}

}  // namespace angulos
