// Where angulos-cli's texts go: the standard output for results, the
// standard error for messages.
#pragma once

#include <string_view>

namespace angulos::cli {

inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Text for a person on the standard output; throws StreamFailure when it
// cannot be written.
void Print(std::string_view text);

// Text on the standard error, the last resort: when even it cannot be
// written there is nobody left to tell, so this never throws.
void PrintError(std::string_view text);

// "angulos-cli: " and a message that may quote texts of the user's, shown
// with its controls escaped, so that no quoted text can drive the terminal.
void PrintMessage(std::string_view message);

}  // namespace angulos::cli
