#include "shell/failure_rule.hpp"

#include "angulos/failures.hpp"
#include "angulos/utf8.hpp"

namespace angulos::shell {
namespace {

bool IsHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// The middle of `text` replaced by the ellipsis, kLongestQuotedText units
// in all.  A cut never splits a surrogate pair: the half pair is dropped
// with the middle.
std::u16string ElideMiddle(std::u16string_view text) {
    constexpr std::size_t kHead = kLongestQuotedText / 2;
    constexpr std::size_t kTail = kLongestQuotedText - kHead - 1;
    std::u16string_view head = text.substr(0, kHead);
    std::u16string_view tail = text.substr(text.size() - kTail);
    if (IsHighSurrogate(head.back())) head.remove_suffix(1);
    if (IsLowSurrogate(tail.front())) tail.remove_prefix(1);

    std::u16string elided(head);
    elided += kEllipsis;
    elided += tail;
    return elided;
}

std::u16string OwnMessage(const std::exception& failure) {
    if (const auto* conversion = dynamic_cast<const angulos::ConversionFailure*>(&failure)) {
        return conversion->message();
    }
    return angulos::FromUtf8(failure.what());
}

// The failure that `failure` wraps, or nullptr; a wrapped exception that is
// no std::exception carries no message and counts as no failure.
std::exception_ptr Inner(const std::exception& failure) {
    const auto* nested = dynamic_cast<const std::nested_exception*>(&failure);
    if (nested == nullptr || nested->nested_ptr() == nullptr) return nullptr;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const std::exception&) {
        return std::current_exception();
    } catch (...) {
        return nullptr;
    }
}

std::u16string InnermostMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& current) {
        if (std::exception_ptr inner = Inner(current)) return InnermostMessage(inner);
        return OwnMessage(current);
    } catch (...) {
        return {};
    }
}

}  // namespace

std::u16string FailureMessage(const std::exception& failure) {
    if (std::exception_ptr inner = Inner(failure)) {
        std::u16string innermost = InnermostMessage(inner);
        if (!innermost.empty()) return innermost;
    }
    return OwnMessage(failure);
}

std::u16string FailureBoxText(std::u16string_view message) {
    // A quoted field text may be a million characters long: it is elided
    // on the message as it stands, so that only the short text of the box
    // is ever copied.  The full stop depends on the last character alone,
    // which the elision keeps.
    if (message.starts_with(u'\'')) {
        const std::size_t closing = message.rfind(u'\'');
        if (closing > 0 && closing - 1 > kLongestQuotedText) {
            std::u16string text(1, u'\'');
            text += ElideMiddle(message.substr(1, closing - 1));
            text += message.substr(closing);
            return WithFullStop(text);
        }
    }
    return WithFullStop(message);
}

std::u16string BoxTextOf(const std::exception_ptr& failure) {
    if (failure == nullptr) return FailureBoxText(kNoMessageFailure);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& escaped) {
        return FailureBoxText(FailureMessage(escaped));
    } catch (...) {
        return FailureBoxText(kNoMessageFailure);
    }
}

}  // namespace angulos::shell
