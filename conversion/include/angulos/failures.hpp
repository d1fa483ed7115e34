// The three ways a conversion can fail.  Each carries the message that the
// user sees, as UTF-16 text; the window adds the full stop when it shows it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace angulos {

enum class FailureKind { Reading, InvalidOperation, Overflow };

class ConversionFailure : public std::runtime_error {
public:
    FailureKind kind() const noexcept { return kind_; }
    const std::u16string& message() const noexcept { return message_; }

protected:
    ConversionFailure(FailureKind kind, std::u16string message);

private:
    FailureKind kind_;
    std::u16string message_;
};

// A text that is not a number, or whose value overflows the extended range.
// The message quotes the text exactly as it was handed to the reading.
class ReadingFailure : public ConversionFailure {
public:
    explicit ReadingFailure(std::u16string_view text);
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

// UTF-8 form of a UTF-16 text; a lone surrogate becomes U+FFFD.  Used for
// what(), and by anything that has to print a message.
std::string ToUtf8(std::u16string_view text);

// UTF-16 form of a UTF-8 text, for messages that come as UTF-8 (what() of
// an exception that is not one of ours); every byte that does not begin a
// well-formed sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

}  // namespace angulos
