#include "shell/failure_rule.hpp"

#include <algorithm>
#include <utility>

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

// Calls use(message) with the message that `failure` carries itself: a
// conversion failure's own text, which may quote a pasted hundred million
// characters and so is not copied, or its what() as UTF-16.
template <class Use>
auto WithOwnMessage(const std::exception& failure, Use use) {
    if (const auto* conversion = dynamic_cast<const angulos::ConversionFailure*>(&failure)) {
        return use(std::u16string_view(conversion->message()));
    }
    return use(std::u16string_view(angulos::FromUtf8(failure.what())));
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

// The innermost failure that `failure` wraps, or `failure` itself.
std::exception_ptr Innermost(std::exception_ptr failure) {
    for (;;) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& current) {
            std::exception_ptr inner = Inner(current);
            if (inner == nullptr) return failure;
            failure = std::move(inner);
        }
    }
}

// Calls use(message) with the message the rule takes from `failure`: the
// innermost wrapped failure's, unless that is empty, else its own.
template <class Use>
auto WithFailureMessage(const std::exception& failure, Use use) {
    if (std::exception_ptr inner = Inner(failure)) {
        try {
            std::rethrow_exception(Innermost(std::move(inner)));
        } catch (const std::exception& innermost) {
            bool empty = false;
            auto result = WithOwnMessage(innermost, [&](std::u16string_view message) {
                empty = message.empty();
                return use(message);
            });
            if (!empty) return result;
        }
    }
    return WithOwnMessage(failure, use);
}

bool IsIsolateInitiator(char16_t c) noexcept { return c >= kLeftToRightIsolate && c <= kFirstStrongIsolate; }

// The characters that end a paragraph for the bidirectional algorithm: it
// orders each paragraph on its own, and every isolate and embedding ends
// with it.
bool EndsAParagraph(char16_t c) noexcept {
    return c == u'\n' || c == u'\r' || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2029;
}

// One paragraph of a quoted text, isolated.  Unbalanced isolate controls of
// the text's own are balanced inside the isolate: a pop with no initiator
// before it would close ours and set the rest of the text free, so it gets
// an initiator of its own at the start; an initiator left open would take
// our pop for its own, so it gets a pop at the end.  A pop of the isolate
// closes every embedding and override opened inside it, and a stray pop of
// an embedding cannot close an isolate, so these need no balancing.
void AppendIsolatedParagraph(std::u16string& out, std::u16string_view paragraph) {
    std::size_t open = 0;
    std::size_t unopened = 0;
    for (const char16_t c : paragraph) {
        if (IsIsolateInitiator(c)) {
            ++open;
        } else if (c == kPopDirectionalIsolate) {
            if (open > 0) {
                --open;
            } else {
                ++unopened;
            }
        }
    }
    out.append(1 + unopened, kFirstStrongIsolate);
    out += paragraph;
    out.append(open + 1, kPopDirectionalIsolate);
}

// A quoted text as the box shows it (elided already): a text of ASCII and
// the elision mark as it stands, any other with each of its paragraphs
// isolated.  Only a character beyond ASCII can have a direction of its own
// or change one (a right-to-left letter, an override, an isolate); a
// right-to-left letter first in the quote would turn the whole sentence
// right to left, and an override would run on past the closing quote and
// reverse the words after it.  Isolated, the text inside the quotes is
// still the user's, and is ordered as the user's own: only how it stands
// among the words around it is fixed.
void AppendQuotedText(std::u16string& out, std::u16string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80 || c == kEllipsis; })) {
        out += text;
        return;
    }
    for (;;) {
        const auto end = std::find_if(text.begin(), text.end(), EndsAParagraph);
        const std::size_t length = static_cast<std::size_t>(end - text.begin());
        if (length > 0) AppendIsolatedParagraph(out, text.substr(0, length));
        if (end == text.end()) return;
        out += text[length];
        text.remove_prefix(length + 1);
    }
}

}  // namespace

std::u16string FailureMessage(const std::exception& failure) {
    return WithFailureMessage(failure, [](std::u16string_view message) { return std::u16string(message); });
}

std::u16string FailureBoxText(std::u16string_view message) {
    // A quoted field text may be a hundred million characters long: it is
    // elided on the message as it stands, so that only the short text of
    // the box is ever copied.  The full stop depends on the last character
    // alone, which the elision and the isolation keep.
    if (message.starts_with(u'\'')) {
        const std::size_t closing = message.rfind(u'\'');
        if (closing > 0) {
            const std::u16string_view quoted = message.substr(1, closing - 1);
            std::u16string text(1, u'\'');
            if (quoted.size() > kLongestQuotedText) {
                AppendQuotedText(text, ElideMiddle(quoted));
            } else {
                AppendQuotedText(text, quoted);
            }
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
        return WithFailureMessage(escaped, FailureBoxText);
    } catch (...) {
        return FailureBoxText(kNoMessageFailure);
    }
}

}  // namespace angulos::shell
