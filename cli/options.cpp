/*
 * Reads the command line into a Request without acting on it. Each argument is taken in order: an
 * option starting with "--" sets a field of Options, and anything else, or anything after "--",
 * becomes an operand. An option's value is checked as soon as it is read, and a bad one throws
 * UsageError. The checks that depend on the whole line run after the loop. The help is built from
 * the two texts here with field_lines.hpp's protocol text between them.
 */
#include "options.hpp"

#include <charconv>
#include <utility>

#include "angulos/number_format.hpp"
#include "angulos/utf8.hpp"
#include "field_lines.hpp"

namespace angulos::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: angulos-cli [OPTION]... dd GRAUS_DECIMAIS\n"
    "       angulos-cli [OPTION]... dms GRAUS MINUTOS SEGUNDOS\n"
    "       angulos-cli [OPTION]... dm GRAUS MINUTOS DECIMAIS\n"
    "       angulos-cli [OPTION]... --fields\n";

// The help around the field-set protocol, whose text is field_lines.hpp's.
constexpr std::string_view kHelpBeforeProtocol =
    "\n"
    "Converts an angle between decimal degrees, degrees-minutes-seconds and\n"
    "degrees with decimal minutes, exactly as the Angulos window does.\n"
    "\n"
    "  dd   puts the text into the decimal degrees field and converts that row\n"
    "  dms  puts the texts into the degrees, minutes and seconds fields and\n"
    "       converts that row\n"
    "  dm   puts the texts into the degrees, minutes and decimals fields and\n"
    "       converts that row; DECIMAIS counts thousandths of a minute, so\n"
    "       'dm 38 43 188' is 38 degrees 43.188 minutes\n"
    "The other fields hold the window's initial texts.  The three rows are\n"
    "printed as the window then shows them.\n"
    "\n"
    "Options:\n"
    "  --json      print the seven field texts as one JSON object instead\n"
    "  --fields    read field-set lines from standard input until its end and\n"
    "              answer each with one line (below)\n"
    "  --thousands-separator=C     use the character C as thousands separator\n"
    "  --thousands-separator=none  use no thousands separator\n"
    "              (without either, the separator follows the user's regional\n"
    "              settings: LC_NUMERIC on Linux, the region on Windows)\n"
    "  --max-line-bytes=N  in --fields mode, answer a line of more than N bytes\n"
    "              (not counting its line end) with an error line, without\n"
    "              holding it in memory; N is 1 to 1073741824, the default\n"
    "              1048576 (1 MiB)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "  --          take every later argument as a text, even one starting with --\n"
    "A text may start with a single '-': 'angulos-cli dd -38.5' works.\n"
    "\n";

constexpr std::string_view kHelpAfterProtocol =
    "\n"
    "In the table and in messages, control characters and bidirectional\n"
    "controls of a text are shown escaped (\\x1B, \\u202E).  --json and --fields\n"
    "give texts exactly to a file or a pipe; to a terminal they show them\n"
    "escaped too, --json as JSON escapes (\\u009B), so that no text can drive\n"
    "the terminal.\n"
    "\n"
    "Output to a file or a pipe is UTF-8 with LF line ends on every system; on\n"
    "a Windows console, the texts are shown as characters.\n"
    "\n"
    "Exit status: 0 on success, 1 when a conversion fails or a stream cannot\n"
    "be read or written, 2 on wrong usage.  In --fields mode, failures and\n"
    "errors are answers, and the exit status is 0.\n";

// "none" gives kNoThousandsSeparator; any other value must decode to exactly one UTF-16 unit, so
// "." gives u'.', while an empty value (size 0) or "ab" (size 2) throws, and a value that is not
// UTF-8 throws already in DecodeArgument.
char16_t SeparatorFromOption(std::string_view value) {
    if (value == "none") return kNoThousandsSeparator;
    const std::u16string text = DecodeArgument(value, "the thousands separator");
    // The separator is one UTF-16 unit, like every character the window's
    // separator setting can hold; a character outside the Basic
    // Multilingual Plane takes two and cannot be one.
    if (text.size() != 1) {
        throw UsageError("--thousands-separator needs exactly one character (of U+0001 to U+FFFF) or 'none'");
    }
    return text[0];
}

// from_chars takes only decimal digits here, so "-5" and "+5" fail with an error, a number too
// large for size_t fails as out of range, and "10k" leaves end short of the value's end; "0"
// parses but is below 1.
std::size_t MaxLineBytesFromOption(std::string_view value) {
    std::size_t limit = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || limit < 1 ||
        limit > kLargestMaxLineBytes) {
        throw UsageError("--max-line-bytes needs a number of bytes from 1 to " +
                         std::to_string(kLargestMaxLineBytes));
    }
    return limit;
}

}  // namespace

// bad_offset counts from zero, so the message adds one: for "a\xFF" it is 1 and the message says
// "byte 2".
std::u16string DecodeArgument(std::string_view argument, std::string_view what) {
    std::u16string text;
    std::size_t bad_offset = 0;
    if (!AppendUtf16(argument, text, bad_offset)) {
        throw UsageError(std::string(what) + " is not UTF-8 (byte " + std::to_string(bad_offset + 1) + ")");
    }
    return text;
}

Request ParseArguments(int argc, char** argv) {
    Options options;
    bool only_operands = false;
    bool max_line_bytes_given = false;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A single leading '-' is no option, so "-38.5" is an operand; once "--" is seen, every
        // later argument is an operand, even another "--".
        if (only_operands || !argument.starts_with("--")) {
            options.operands.push_back(argument);
        } else if (argument == "--") {
            only_operands = true;
        } else if (argument == "--help") {
            // Returning here leaves every later argument unread, even an unknown option; an
            // earlier bad option has already thrown.
            return Request{Request::Kind::Help, {}};
        } else if (argument == "--version") {
            return Request{Request::Kind::Version, {}};
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--fields") {
            options.fields = true;
        } else if (argument.starts_with("--thousands-separator=")) {
            // The prefix ends with '=', so find('=') finds that one and the value is everything
            // after it: "--thousands-separator==" gives "=". Given twice, the last one wins.
            options.thousands_separator = SeparatorFromOption(argument.substr(argument.find('=') + 1));
        } else if (argument.starts_with("--max-line-bytes=")) {
            options.max_line_bytes = MaxLineBytesFromOption(argument.substr(argument.find('=') + 1));
            max_line_bytes_given = true;
        } else {
            throw UsageError("unknown option '" + std::string(argument) + "'");
        }
    }
    // These checks wait for the end of the loop, so the order of the arguments does not matter:
    // "--json --fields" and "--fields --json" both fail. The subcommand's name and its number of
    // texts are checked only when RunCommand runs.
    if (options.fields) {
        if (options.json) throw UsageError("--json and --fields cannot be combined");
        if (!options.operands.empty()) throw UsageError("--fields takes no other arguments");
    } else if (options.operands.empty()) {
        throw UsageError("no command given");
    } else if (max_line_bytes_given) {
        throw UsageError("--max-line-bytes applies to --fields only");
    }
    // The operands are string_views into argv, so they stay valid only as long as argv does.
    return Request{Request::Kind::Run, std::move(options)};
}

std::string_view UsageText() noexcept { return kUsage; }

std::string HelpText() {
    std::string help(kHelpBeforeProtocol);
    help += kFieldLinesProtocol;
    help += kHelpAfterProtocol;
    return help;
}

}  // namespace angulos::cli
