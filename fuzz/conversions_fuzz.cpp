// The three conversions on arbitrary field sets.  The first byte picks the
// conversion, the rest are the seven texts separated by tab bytes.  Each
// conversion either writes its fields or fails with one of the three
// failures, having written at most the fields that come before the step
// that can fail that way; it never touches a field it only reads.  After a
// successful decimal degrees conversion every text it wrote reads back as a
// number.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "angulos/conversion.hpp"
#include "fuzz_input.hpp"

namespace {

using angulos::FailureKind;
using angulos::FieldSet;

using Member = std::u16string FieldSet::*;
constexpr std::array<Member, 7> kAll = {&FieldSet::grausGD,    &FieldSet::graus,  &FieldSet::minutos,
                                        &FieldSet::segundos,   &FieldSet::graus2, &FieldSet::minutos2,
                                        &FieldSet::gm_decimais};

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Same(const FieldSet& a, const FieldSet& b, std::initializer_list<Member> members) {
    for (Member m : members) {
        if (a.*m != b.*m) return false;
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
    FieldSet before;
    std::size_t start = 1;
    for (std::size_t field = 0; field < kAll.size(); ++field) {
        std::size_t end = start;
        while (end < size && data[end] != '\t') ++end;
        if (start < size) before.*kAll[field] = angulos::fuzz::TextFromBytes(data + start, end - start);
        start = end + 1;
    }

    using angulos::ReplaceCommas;
    FieldSet after = before;
    try {
        switch (button) {
            case 0:
                angulos::ConvertDecimalDegrees(after);
                Require(Same(after, before, {&FieldSet::grausGD}));
                for (Member m : {&FieldSet::graus, &FieldSet::minutos, &FieldSet::segundos, &FieldSet::graus2,
                                 &FieldSet::minutos2, &FieldSet::gm_decimais}) {
                    angulos::ReadNumber(after.*m);  // throws, and so aborts, if it is no number
                }
                break;
            case 1:
                angulos::ConvertDegreesMinutesSeconds(after);
                Require(Same(after, before, {&FieldSet::graus, &FieldSet::minutos, &FieldSet::segundos}));
                Require(after.graus2 == before.graus && after.minutos2 == before.minutos);
                break;
            default:
                angulos::ConvertDecimalMinutes(after);
                Require(
                    Same(after, before, {&FieldSet::graus2, &FieldSet::minutos2, &FieldSet::gm_decimais}));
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
                         {&FieldSet::graus, &FieldSet::minutos, &FieldSet::segundos, &FieldSet::graus2,
                          &FieldSet::minutos2, &FieldSet::gm_decimais}));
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
            Require(
                Same(after, before,
                     {&FieldSet::graus, &FieldSet::minutos, &FieldSet::segundos, &FieldSet::gm_decimais}));
            Require(after.graus2 == before.graus && after.minutos2 == before.minutos);
        }
    }
    return 0;
}
