#include "shell/failure_text.hpp"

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

}  // namespace

std::u16string FailureBoxText(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.') text += u'.';

    if (text.starts_with(u'\'')) {
        const std::size_t closing = text.rfind(u'\'');
        if (closing > 0 && closing - 1 > kLongestQuotedText) {
            const std::size_t quotedLength = closing - 1;
            text =
                u'\'' + ElideMiddle(std::u16string_view(text).substr(1, quotedLength)) + text.substr(closing);
        }
    }
    return text;
}

}  // namespace angulos::shell
