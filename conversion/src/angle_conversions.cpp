// The three conversions.  Every arithmetic step below is one extended
// operation rounded once; a value kept as a Double goes through ToDouble at
// the point where it is named, and later steps start from that Double.  The
// order of the steps is the behaviour: dividing the seconds before or after
// rounding them to a Double decides between "188." and "187.999".
#include "angulos/angle_conversions.hpp"

#include <cmath>
#include <utility>

#include "angulos/number_format.hpp"
#include "checked.hpp"
#include "number_text.hpp"
#include "read_number.hpp"
#include "write_number.hpp"

namespace angulos {
namespace {

constexpr Extended kSixty = 60.0;
constexpr Extended kThousand = 1000.0;
constexpr Extended kSecondsPerDegree = 3600.0;

// The first field each conversion reads, and the degrees when they are read
// for a carry, take commas for points.  They are read as points where they
// stand rather than replaced in a copy of the text, which may be a pasted
// hundred million characters.
Checked<Extended> ReadWithCommasReplaced(const std::u16string& text) {
    return checked::ReadNumberWithCommasReplaced(text);
}

// Writes into `target` the degrees field of a minutes-and-seconds row
// followed by the six decimals of the degree fraction, or returns the
// failure and leaves it as it was.  The degrees text is copied as typed as
// long as the fraction stays in [0, 1) at six decimals.  Otherwise (60
// minutes or more, negative minutes, seconds that round up) copying would
// lose a whole degree or garble the tail, so the degrees are read and the
// fraction carried into them: 38 degrees 60 minutes is "39.000000".
std::optional<Failure> WriteDegreesWithFraction(std::u16string& target, const std::u16string& degrees_text,
                                                Extended fraction) {
    // Below one at six decimals, the fraction's grouped text is "0", the
    // point and six decimals (a fraction of one or more starts with a digit
    // from 1 to 9), and SixDecimalTail is all of it but the "0".
    if (fraction >= Extended(0.0)) {
        const detail::NumberText grouped = detail::GroupedFixedText(fraction, 6, 6);
        if (grouped.view().front() == u'0') {
            target = degrees_text;
            target += grouped.view().substr(1);
            return std::nullopt;
        }
    }

    Checked<Extended> read = ReadWithCommasReplaced(degrees_text);
    if (!read.ok()) return read.TakeFailure();
    Checked<double> degrees = checked::ToDouble(*read);
    if (!degrees.ok()) return degrees.TakeFailure();
    const Extended magnitude = Abs(Extended(*degrees)) + fraction;
    const Extended total = std::signbit(*degrees) ? -magnitude : magnitude;

    // Six decimals from the eighteen-digit form, without grouping and never
    // in the exponent form: a carried degree must read back as a number.
    target = PlainFixedText(total, 18, 6);
    return std::nullopt;
}

// Each conversion returns its failure, having written the fields that come
// before the failing step; the steps are the public conversions' below.

std::optional<Failure> TryConvertDecimalDegrees(FieldSet& fields) {
    // Step 1: the degrees, commas read as points.
    Checked<Extended> read = ReadWithCommasReplaced(fields.grausGD);
    if (!read.ok()) return read.TakeFailure();
    Checked<double> d = checked::ToDouble(*read);
    if (!d.ok()) return d.TakeFailure();
    // Step 2: whole degrees as the full 64-bit truncation, so that
    // 3000000000 stays 3000000000 instead of wrapping at 32 bits.
    Checked<std::int64_t> whole_degrees = checked::TruncToInt64(*d);
    if (!whole_degrees.ok()) return whole_degrees.TakeFailure();
    // Steps 3 and 4: the fraction is exact; the minutes round once.
    const double f = static_cast<double>(FractionPart(*d));
    Checked<double> m = checked::ToDouble(f * kSixty);
    if (!m.ok()) return m.TakeFailure();
    // Step 5: whole minutes, |m| < 60.
    Checked<std::int64_t> whole_minutes = checked::TruncToInt64(*m);
    if (!whole_minutes.ok()) return whole_minutes.TakeFailure();
    // Step 6: seconds from the fraction of the stored minutes.
    Checked<double> s = checked::ToDouble(FractionPart(*m) * kSixty);
    if (!s.ok()) return s.TakeFailure();
    // Step 7 and 8: the texts; the seconds keep three cut decimals.
    const detail::NumberText degrees_text = detail::IntegerText(*whole_degrees);
    const detail::NumberText minutes_text = detail::IntegerText(*whole_minutes);
    Checked<detail::NumberText> seconds_text = checked::WholeDotDigits(*s);
    if (!seconds_text.ok()) return seconds_text.TakeFailure();
    // Step 9: thousandths of a minute, divided first, then multiplied.
    const Extended s_in_minutes = *s / kSixty;
    Checked<double> t = checked::ToDouble(s_in_minutes * kThousand);
    if (!t.ok()) return t.TakeFailure();
    // Steps 10 and 11, in this order.
    degrees_text.CopyTo(fields.graus);
    minutes_text.CopyTo(fields.minutos);
    seconds_text->CopyTo(fields.segundos);
    degrees_text.CopyTo(fields.graus2);
    minutes_text.CopyTo(fields.minutos2);
    Checked<detail::NumberText> thousandths_text = checked::WholeDotDigits(*t);
    if (!thousandths_text.ok()) return thousandths_text.TakeFailure();
    thousandths_text->CopyTo(fields.gm_decimais);
    return std::nullopt;
}

std::optional<Failure> TryConvertDegreesMinutesSeconds(FieldSet& fields) {
    // Step 1: the seconds are divided while still extended, then stored.
    Checked<Extended> seconds = ReadWithCommasReplaced(fields.segundos);
    if (!seconds.ok()) return seconds.TakeFailure();
    Checked<double> a = checked::ToDouble(*seconds / kSecondsPerDegree);
    if (!a.ok()) return a.TakeFailure();
    // Step 2: the minutes are read as typed: a comma there is no number.
    Checked<Extended> minutes = checked::ReadNumber(fields.minutos);
    if (!minutes.ok()) return minutes.TakeFailure();
    Checked<double> b = checked::ToDouble(*minutes / kSixty);
    if (!b.ok()) return b.TakeFailure();
    // Steps 3 and 4: the degree fraction stays extended.
    const Extended fraction = static_cast<Extended>(*b) + *a;
    if (std::optional<Failure> failure = WriteDegreesWithFraction(fields.grausGD, fields.graus, fraction)) {
        return failure;
    }
    // Step 5: thousandths of a minute in three roundings, in this order.
    const Extended a_in_minutes = *a / kSixty;
    const Extended a_in_thousandths = a_in_minutes * kThousand;
    Checked<double> t = checked::ToDouble(a_in_thousandths * kSecondsPerDegree);
    if (!t.ok()) return t.TakeFailure();
    // Steps 6 and 7.
    fields.graus2 = fields.graus;
    fields.minutos2 = fields.minutos;
    Checked<detail::NumberText> thousandths_text = checked::WholeDotDigits(*t);
    if (!thousandths_text.ok()) return thousandths_text.TakeFailure();
    thousandths_text->CopyTo(fields.gm_decimais);
    return std::nullopt;
}

std::optional<Failure> TryConvertDecimalMinutes(FieldSet& fields) {
    // Step 1: thousandths of a minute, stored as a Double before anything else.
    Checked<Extended> thousandths = ReadWithCommasReplaced(fields.gm_decimais);
    if (!thousandths.ok()) return thousandths.TakeFailure();
    Checked<double> g = checked::ToDouble(*thousandths);
    if (!g.ok()) return g.TakeFailure();
    // Step 2: seconds in two roundings, stored.
    const Extended g_in_minutes = *g / kThousand;
    Checked<double> s = checked::ToDouble(g_in_minutes * kSixty);
    if (!s.ok()) return s.TakeFailure();
    // Step 3: seconds in degrees, from the stored seconds.
    Checked<double> a = checked::ToDouble(*s / kSecondsPerDegree);
    if (!a.ok()) return a.TakeFailure();
    // Step 4: the minutes, read as typed.
    Checked<Extended> minutes = checked::ReadNumber(fields.minutos2);
    if (!minutes.ok()) return minutes.TakeFailure();
    Checked<double> b = checked::ToDouble(*minutes / kSixty);
    if (!b.ok()) return b.TakeFailure();
    // Steps 5 and 6.
    const Extended fraction = static_cast<Extended>(*b) + *a;
    if (std::optional<Failure> failure = WriteDegreesWithFraction(fields.grausGD, fields.graus2, fraction)) {
        return failure;
    }
    // Steps 7 and 8: the seconds in full, not cut to three decimals.
    fields.graus = fields.graus2;
    fields.minutos = fields.minutos2;
    detail::GeneralText(*s, 15).CopyTo(fields.segundos);
    return std::nullopt;
}

// The public conversions throw what the checked ones return.
void ThrowIfFailed(std::optional<Failure> failure) {
    if (failure) ThrowFailure(std::move(*failure));
}

}  // namespace

FieldSet InitialFieldSet() { return FieldSet{u"38.719800", u"38", u"43", u"11.28", u"38", u"43", u"188"}; }

void ConvertDecimalDegrees(FieldSet& fields) { ThrowIfFailed(TryConvertDecimalDegrees(fields)); }

void ConvertDegreesMinutesSeconds(FieldSet& fields) {
    ThrowIfFailed(TryConvertDegreesMinutesSeconds(fields));
}

void ConvertDecimalMinutes(FieldSet& fields) { ThrowIfFailed(TryConvertDecimalMinutes(fields)); }

// ------------------------------------------------------------ rows and fields

std::optional<Failure> TryConvert(Row row, FieldSet& fields) {
    switch (row) {
        case Row::DecimalDegrees:
            return TryConvertDecimalDegrees(fields);
        case Row::DegreesMinutesSeconds:
            return TryConvertDegreesMinutesSeconds(fields);
        case Row::DecimalMinutes:
            return TryConvertDecimalMinutes(fields);
    }
    return std::nullopt;
}

void Convert(Row row, FieldSet& fields) { ThrowIfFailed(TryConvert(row, fields)); }

namespace {

// Indexed by Field, so in the order of kFields.
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "grausGD", "graus", "minutos", "segundos", "graus2", "minutos2", "gm_decimais",
};

}  // namespace

std::string_view FieldName(Field field) noexcept { return kFieldNames[static_cast<std::size_t>(field)]; }

}  // namespace angulos
