// The three ways a conversion can fail.  Each carries the message that the
// user sees, as UTF-16 text; the window adds the full stop when it shows it.
//
// A failure is a value (Failure) inside the core and for a caller that asks
// for it so (TryConvert); everywhere else it is thrown as the exception of
// its kind.  Throwing one costs a few microseconds, ten conversions' worth,
// and angulos-cli's batch mode may meet a failure on every other line.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace angulos {

enum class FailureKind { Reading, InvalidOperation, Overflow };

struct Failure {
    FailureKind kind;
    std::u16string message;

    friend bool operator==(const Failure&, const Failure&) = default;
};

// The failures as values.  The reading failure's message quotes the text
// exactly as it was handed to the reading.
Failure MakeReadingFailure(std::u16string_view text);
Failure MakeInvalidOperationFailure();
Failure MakeOverflowFailure();

// Throws the exception of the failure's kind (below), with its message.
[[noreturn]] void ThrowFailure(Failure failure);

class ConversionFailure : public std::runtime_error {
public:
    FailureKind kind() const noexcept { return failure_.kind; }
    const std::u16string& message() const noexcept { return failure_.message; }

    // The message in UTF-8, formed the first time it is asked for: a
    // reading failure quotes its whole text, and the window, which shows
    // message(), should not hold the text once more in UTF-8 for nothing.
    // Should the memory for it run out, a shorter text says so.
    const char* what() const noexcept override;

protected:
    explicit ConversionFailure(Failure failure);

private:
    struct Utf8Message;
    Failure failure_;
    // Shared by the copies of the exception, as the standard exceptions
    // share their what().
    std::shared_ptr<Utf8Message> utf8_;
};

// A text that is not a number, or whose value overflows the extended range.
// The message quotes the text exactly as it was handed to the reading.
class ReadingFailure : public ConversionFailure {
public:
    explicit ReadingFailure(std::u16string_view text);

private:
    friend void ThrowFailure(Failure failure);
    explicit ReadingFailure(Failure failure) : ConversionFailure(std::move(failure)) {}
};

// A value outside the signed 64-bit range where a whole number is needed.
class InvalidOperationFailure : public ConversionFailure {
public:
    InvalidOperationFailure();
};

// A value beyond the Double range where a Double is stored.
class OverflowFailure : public ConversionFailure {
public:
    OverflowFailure();
};

// The message as a sentence, as a failure is shown to the user: with a
// full stop appended when it ends in a character after "." in code order
// (a letter, a digit, "?" or ":", but not ".", ")", "'", "!" or a blank).
// An empty message stays empty.
std::u16string WithFullStop(std::u16string_view message);

}  // namespace angulos
