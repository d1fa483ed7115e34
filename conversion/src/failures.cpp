/*
 * Builds the conversions' failures as a kind plus a UTF-16 message, and the exception classes that
 * carry them. Each exception forms its UTF-8 what() text lazily, once, in storage held by
 * shared_ptr, which copies of it share. ThrowFailure turns a Failure back into the matching
 * exception type.
 */
#include "angulos/failures.hpp"

#include <mutex>
#include <string>

#include "angulos/utf8.hpp"

namespace angulos {
namespace {

std::u16string QuotedMessage(std::u16string_view text) {
    std::u16string message;
    // The extra 40 covers the 38 fixed units (two quotes and the tail), so the appends below never
    // reallocate.
    message.reserve(text.size() + 40);
    message += u'\'';
    message += text;
    message += u"' is not a valid floating point value";
    return message;
}

}  // namespace

std::u16string WithFullStop(std::u16string_view message) {
    std::u16string text(message);
    // Any last unit at or below '.' gets no stop: "Done!" stays as is, since '!' (0x21) is below
    // '.' (0x2E), while "Done" becomes "Done.".
    if (!text.empty() && text.back() > u'.') text += u'.';
    return text;
}

Failure MakeReadingFailure(std::u16string_view text) { return {FailureKind::Reading, QuotedMessage(text)}; }

Failure MakeInvalidOperationFailure() {
    return {FailureKind::InvalidOperation, u"Invalid floating point operation"};
}

Failure MakeOverflowFailure() { return {FailureKind::Overflow, u"Floating point overflow"}; }

struct ConversionFailure::Utf8Message {
    std::once_flag formed;
    std::string text;
};

ConversionFailure::ConversionFailure(Failure failure)
    : std::runtime_error(""), failure_(std::move(failure)), utf8_(std::make_shared<Utf8Message>()) {}

const char* ConversionFailure::what() const noexcept {
    try {
        // call_once makes concurrent what() calls convert only once. If the conversion throws, the
        // fallback text is returned instead.
        std::call_once(utf8_->formed, [this] { utf8_->text = ToUtf8(failure_.message); });
        return utf8_->text.c_str();
    } catch (...) {
        return "a conversion failed; its message does not fit in memory as UTF-8";
    }
}

ReadingFailure::ReadingFailure(std::u16string_view text) : ConversionFailure(MakeReadingFailure(text)) {}

InvalidOperationFailure::InvalidOperationFailure() : ConversionFailure(MakeInvalidOperationFailure()) {}

OverflowFailure::OverflowFailure() : ConversionFailure(MakeOverflowFailure()) {}

void ThrowFailure(Failure failure) {
    if (failure.kind == FailureKind::InvalidOperation) throw InvalidOperationFailure();
    if (failure.kind == FailureKind::Overflow) throw OverflowFailure();
    // Any kind other than the two above, Reading included, is thrown as a ReadingFailure.
    throw ReadingFailure(std::move(failure));
}

}  // namespace angulos
