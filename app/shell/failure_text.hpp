// The text that the failure box shows for a failure's message.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace angulos::shell {

// A quoted text longer than this many UTF-16 units is shown elided.  A
// field holds up to 32,767 characters, and a reading failure quotes all of
// them; a text with no blank cannot wrap, so the box would grow wider than
// any screen.  64 characters of the box font stay under 800 pixels even for
// the widest letters, and no number anyone types is that long.
inline constexpr std::size_t kLongestQuotedText = 64;

// The elision mark put in place of the middle of a long quoted text.
inline constexpr char16_t kEllipsis = u'\u2026';

// The message with a full stop appended when it ends in a character after
// "." in code order (a letter, a digit, "?" or ":", but not ".", ")", "'",
// "!" or a blank), and, when it starts with a quoted text longer than
// kLongestQuotedText, with the middle of that text replaced by kEllipsis.
// The quoted text runs from the leading "'" to the last "'", so quotes
// inside it are kept.  An empty message stays empty.
std::u16string FailureBoxText(std::u16string_view message);

// The text a failure carries: the message of a conversion failure, the
// what() (UTF-8) of any other exception; for a failure that wraps others
// (std::nested_exception), the innermost one's message, unless that is
// empty.  A wrapped exception that is no std::exception carries none.
std::u16string FailureMessage(const std::exception& failure);

}  // namespace angulos::shell
