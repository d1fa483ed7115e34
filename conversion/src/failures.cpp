#include "angulos/failures.hpp"

#include "angulos/utf8.hpp"

namespace angulos {
namespace {

std::u16string QuotedMessage(std::u16string_view text) {
    std::u16string message;
    message.reserve(text.size() + 40);
    message += u'\'';
    message += text;
    message += u"' is not a valid floating point value";
    return message;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t code_point = byte;
        std::size_t used = 1;
        if (byte >= 0x80) {
            used = DecodeUtf8Sequence(text, i, code_point);
            if (used == 0) {
                code_point = 0xFFFD;
                used = 1;
            }
        }
        char16_t units[2];
        out.append(units, PutUtf16(units, code_point));
        i += used;
    }
    return out;
}

Failure MakeReadingFailure(std::u16string_view text) { return {FailureKind::Reading, QuotedMessage(text)}; }

Failure MakeInvalidOperationFailure() {
    return {FailureKind::InvalidOperation, u"Invalid floating point operation"};
}

Failure MakeOverflowFailure() { return {FailureKind::Overflow, u"Floating point overflow"}; }

ConversionFailure::ConversionFailure(Failure failure)
    : std::runtime_error(ToUtf8(failure.message)), failure_(std::move(failure)) {}

ReadingFailure::ReadingFailure(std::u16string_view text) : ConversionFailure(MakeReadingFailure(text)) {}

InvalidOperationFailure::InvalidOperationFailure() : ConversionFailure(MakeInvalidOperationFailure()) {}

OverflowFailure::OverflowFailure() : ConversionFailure(MakeOverflowFailure()) {}

void ThrowFailure(Failure failure) {
    if (failure.kind == FailureKind::InvalidOperation) throw InvalidOperationFailure();
    if (failure.kind == FailureKind::Overflow) throw OverflowFailure();
    throw ReadingFailure(std::move(failure));
}

}  // namespace angulos
