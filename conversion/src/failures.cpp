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

std::u16string WithFullStop(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.') text += u'.';
    return text;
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
