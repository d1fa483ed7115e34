// The three conversions on arbitrary field sets.  The first byte picks the
// conversion, the rest are the seven texts separated by tab bytes.  Each
// conversion either writes its fields or fails with one of the three
// failures, having written at most the fields that come before the step
// that can fail that way; it never touches a field it only reads.  After a
// successful decimal degrees conversion every text it wrote reads back as a
// number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "angulos/conversion.hpp"
#include "fuzz_input.hpp"
#include "read_number.hpp"

namespace {

using angulos::FailureKind;
using angulos::Field;
using angulos::FieldSet;
using angulos::Row;
using angulos::Text;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Same(const FieldSet& a, const FieldSet& b, std::initializer_list<Field> fields) {
    for (const Field field : fields) {
        if (Text(a, field) != Text(b, field)) return false;
    }
    return true;
}

bool IsQuotedReadingMessage(const std::u16string& message, std::initializer_list<std::u16string> texts) {
    for (const std::u16string& text : texts) {
        if (message == u"'" + text + u"' is not a valid floating point value") return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int button = data[0] % 3;
    constexpr Row kRows[] = {Row::DecimalDegrees, Row::DegreesMinutesSeconds, Row::DecimalMinutes};
    FieldSet before;
    std::size_t start = 1;
    for (const Field field : angulos::kFields) {
        std::size_t end = start;
        while (end < size && data[end] != '\t') ++end;
        if (start < size) Text(before, field) = angulos::fuzz::TextFromBytes(data + start, end - start);
        start = end + 1;
    }

    using angulos::ReplaceCommas;
    FieldSet after = before;
    try {
        angulos::Convert(kRows[button], after);
        switch (button) {
            case 0:
                Require(Same(after, before, {Field::grausGD}));
                for (const Field field : angulos::kFields) {
                    // Throws, and so aborts, if a written text is no number.
                    if (field != Field::grausGD) angulos::ReadNumber(Text(after, field));
                }
                break;
            case 1:
                Require(Same(after, before, {Field::graus, Field::minutos, Field::segundos}));
                Require(after.graus2 == before.graus && after.minutos2 == before.minutos);
                break;
            default:
                Require(Same(after, before, {Field::graus2, Field::minutos2, Field::gm_decimais}));
                Require(after.graus == before.graus2 && after.minutos == before.minutos2);
                break;
        }
    } catch (const angulos::ReadingFailure& failure) {
        Require(after == before);
        switch (button) {
            case 0:
                Require(IsQuotedReadingMessage(failure.message(), {ReplaceCommas(before.grausGD)}));
                break;
            case 1:
                Require(IsQuotedReadingMessage(
                    failure.message(),
                    {ReplaceCommas(before.segundos), before.minutos, ReplaceCommas(before.graus)}));
                break;
            default:
                Require(IsQuotedReadingMessage(
                    failure.message(),
                    {ReplaceCommas(before.gm_decimais), before.minutos2, ReplaceCommas(before.graus2)}));
        }
    } catch (const angulos::OverflowFailure& failure) {
        Require(failure.message() == u"Floating point overflow");
        // Only the seconds-to-thousandths step of the second conversion
        // fails after a write, and then only grausGD is written.
        if (button == 1) {
            Require(Same(after, before,
                         {Field::graus, Field::minutos, Field::segundos, Field::graus2, Field::minutos2,
                          Field::gm_decimais}));
        } else {
            Require(after == before);
        }
    } catch (const angulos::InvalidOperationFailure& failure) {
        Require(failure.message() == u"Invalid floating point operation");
        // The first conversion fails before writing; the second after
        // writing all but gm_decimais; the third cannot fail this way.
        Require(button != 2);
        if (button == 0) {
            Require(after == before);
        } else {
            Require(Same(after, before, {Field::graus, Field::minutos, Field::segundos, Field::gm_decimais}));
            Require(after.graus2 == before.graus && after.minutos2 == before.minutos);
        }
    }
    return 0;
}
