// The command line of angulos-cli: what it asks for, read without acting
// on it.  Printing help or the version, and leaving, are the caller's.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace angulos::cli {

// Wrong usage: the message, then the usage, go to the standard error, and
// the exit status is 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The default limit of --max-line-bytes, and the largest limit it takes.
inline constexpr std::size_t kDefaultMaxLineBytes = std::size_t{1} << 20;
inline constexpr std::size_t kLargestMaxLineBytes = std::size_t{1} << 30;

struct Options {
    bool json = false;
    bool fields = false;
    std::optional<char16_t> thousands_separator;
    std::size_t max_line_bytes = kDefaultMaxLineBytes;
    std::vector<std::string_view> operands;  // the subcommand and its texts
};

// What the command line asks for: the help or the version (the first of
// them given ends the reading, as later arguments no longer matter), or a
// run with its options.
struct Request {
    enum class Kind { Run, Help, Version };
    Kind kind = Kind::Run;
    Options options;
};

// Throws UsageError for a command line that asks for nothing it can do.
Request ParseArguments(int argc, char** argv);

// The synopsis, printed with the help and after a usage error.
std::string_view UsageText() noexcept;

// The help that follows the synopsis.
std::string HelpText();

// An argument's UTF-8 as the conversions' UTF-16; `what` names it in the
// UsageError that a byte string which is no UTF-8 gives.
std::u16string DecodeArgument(std::string_view argument, std::string_view what);

}  // namespace angulos::cli
