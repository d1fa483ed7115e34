// The failure rule: what the user sees when a click's conversion fails.
//
// Every failure that escapes a "Converter" handler becomes one modal box
// (the toolkit's ReportFailure shows it); none ends the program, none is
// logged, and the window goes on afterwards.  This file decides the box's
// text, for the three failures of the conversions and for anything else a
// handler might let escape.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace angulos::shell {

// A quoted text longer than this many UTF-16 units is shown elided.  A
// field takes a text of any length, and a reading failure quotes all of it;
// a text with no blank cannot wrap, so the box would grow wider than
// any screen.  64 characters of the box font stay under 800 pixels even for
// the widest letters, and no number anyone types is that long.
inline constexpr std::size_t kLongestQuotedText = 64;

// The elision mark put in place of the middle of a long quoted text.
inline constexpr char16_t kEllipsis = u'\u2026';

// The controls that isolate a text from the bidirectional ordering of the
// words around it (left-to-right, right-to-left and first-strong isolate,
// and the pop that closes any of them).
inline constexpr char16_t kLeftToRightIsolate = u'\u2066';
inline constexpr char16_t kRightToLeftIsolate = u'\u2067';
inline constexpr char16_t kFirstStrongIsolate = u'\u2068';
inline constexpr char16_t kPopDirectionalIsolate = u'\u2069';

// angulos::WithFullStop, and, when the message starts with a quoted text:
// the middle of that text replaced by kEllipsis when it is longer than
// kLongestQuotedText, and the text isolated when it holds anything beyond
// ASCII (each of its lines between kFirstStrongIsolate and
// kPopDirectionalIsolate, its own unmatched isolate controls balanced
// inside), so that nothing in a user's text can reorder the words of the
// message around it, in any box.  The quoted text runs from the leading
// "'" to the last "'", so quotes inside it are kept.
std::u16string FailureBoxText(std::u16string_view message);

// The text a failure carries: the message of a conversion failure, the
// what() (UTF-8) of any other exception; for a failure that wraps others
// (std::nested_exception), the innermost one's message, unless that is
// empty.  A wrapped exception that is no std::exception carries none.
std::u16string FailureMessage(const std::exception& failure);

// What a failure that carries no message shows: an exception that is no
// std::exception.  The conversions raise none, but a box that is empty, or
// no box at all, would tell the user nothing about why the click changed
// nothing; this says so in the failures' own words.
inline constexpr std::u16string_view kNoMessageFailure = u"The conversion failed without a message";

// The text of the box for any failure that escaped a handler:
// FailureBoxText of its FailureMessage, or of kNoMessageFailure when it is
// no std::exception.
std::u16string BoxTextOf(const std::exception_ptr& failure);

}  // namespace angulos::shell
