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

ConversionFailure::ConversionFailure(FailureKind kind, std::u16string message)
    : std::runtime_error(ToUtf8(message)), kind_(kind), message_(std::move(message)) {}

ReadingFailure::ReadingFailure(std::u16string_view text)
    : ConversionFailure(FailureKind::Reading, QuotedMessage(text)) {}

InvalidOperationFailure::InvalidOperationFailure()
    : ConversionFailure(FailureKind::InvalidOperation, u"Invalid floating point operation") {}

OverflowFailure::OverflowFailure() : ConversionFailure(FailureKind::Overflow, u"Floating point overflow") {}

}  // namespace angulos
