// angulos-cli: the converter window's three conversions from the command
// line (one angle per run) and in batch (the field-set protocol on standard
// input and output).
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "angulos/angle_conversions.hpp"
#include "angulos/extended.hpp"
#include "angulos/failures.hpp"
#include "angulos/number_format.hpp"
#include "angulos/utf8.hpp"
#include "field_display.hpp"
#include "field_lines.hpp"
#include "line_stream.hpp"
#include "platform.hpp"
#include "shell/failure_rule.hpp"
#include "terminal_text.hpp"

namespace angulos::cli {
namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// The default limit of --max-line-bytes, and the largest limit it takes.
constexpr std::size_t kDefaultMaxLineBytes = std::size_t{1} << 20;
constexpr std::size_t kLargestMaxLineBytes = std::size_t{1} << 30;

constexpr std::string_view kUsage =
    "Usage: angulos-cli [OPTION]... dd GRAUS_DECIMAIS\n"
    "       angulos-cli [OPTION]... dms GRAUS MINUTOS SEGUNDOS\n"
    "       angulos-cli [OPTION]... dm GRAUS MINUTOS DECIMAIS\n"
    "       angulos-cli [OPTION]... --fields\n";

constexpr std::string_view kHelp =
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
    "\n"
    "Field-set lines, fields separated by tabs:\n"
    "  in:  BUTTON grausGD graus minutos segundos graus2 minutos2 gm_decimais\n"
    "       BUTTON is 1 (decimal degrees), 2 (degrees-minutes-seconds) or\n"
    "       4 (decimal minutes); the texts are the fields before the click\n"
    "  out: ok and the seven texts after the click, or\n"
    "       fail, the failure's message and the seven texts as it left them, or\n"
    "       error and the reason why the line was not understood\n"
    "Texts are UTF-8 with \\t, \\n, \\r and \\\\ for a tab, a line feed, a carriage\n"
    "return and a backslash; no other backslash sequence is accepted.  A line\n"
    "may end in CR LF.  A byte order mark at the start of the input is skipped.\n"
    "\n"
    "In the table and in messages, control characters and bidirectional\n"
    "controls of a text are shown escaped (\\x1B, \\u202E); --json and --fields\n"
    "give texts exactly.\n"
    "\n"
    "Exit status: 0 on success, 1 when a conversion fails or a stream cannot\n"
    "be read or written, 2 on wrong usage.  In --fields mode, failures and\n"
    "errors are answers, and the exit status is 0.\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool json = false;
    bool fields = false;
    std::optional<char16_t> thousands_separator;
    std::size_t max_line_bytes = kDefaultMaxLineBytes;
    std::vector<std::string_view> operands;  // the subcommand and its texts
};

void Print(std::string_view text) { WriteText(kStandardOutput, text); }

// The standard error stream is the last resort: when even it cannot be
// written there is nobody left to tell.
void PrintError(std::string_view text) {
    try {
        WriteText(kStandardError, text);
    } catch (const StreamFailure&) {
    }
}

// A message that may quote texts of the user's: shown with its controls
// escaped, so that no quoted text can drive the terminal.
void PrintMessage(std::string_view message) { PrintError("angulos-cli: " + PrintableText(message) + "\n"); }

std::u16string DecodeArgument(std::string_view argument, std::string_view what) {
    std::u16string text;
    std::size_t bad_offset = 0;
    if (!AppendUtf16(argument, text, bad_offset)) {
        throw UsageError(std::string(what) + " is not UTF-8 (byte " + std::to_string(bad_offset + 1) + ")");
    }
    return text;
}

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

Options ParseArguments(int argc, char** argv) {
    Options options;
    bool only_operands = false;
    bool max_line_bytes_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (only_operands || !argument.starts_with("--")) {
            options.operands.push_back(argument);
        } else if (argument == "--") {
            only_operands = true;
        } else if (argument == "--help") {
            Print(kUsage);
            Print(kHelp);
            std::exit(EXIT_SUCCESS);
        } else if (argument == "--version") {
            Print(std::string("angulos-cli " ANGULOS_VERSION " (Extended: ") + angulos::ExtendedName() + ")\n");
            std::exit(EXIT_SUCCESS);
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--fields") {
            options.fields = true;
        } else if (argument.starts_with("--thousands-separator=")) {
            options.thousands_separator = SeparatorFromOption(argument.substr(argument.find('=') + 1));
        } else if (argument.starts_with("--max-line-bytes=")) {
            options.max_line_bytes = MaxLineBytesFromOption(argument.substr(argument.find('=') + 1));
            max_line_bytes_given = true;
        } else {
            throw UsageError("unknown option '" + std::string(argument) + "'");
        }
    }
    if (options.fields) {
        if (options.json) throw UsageError("--json and --fields cannot be combined");
        if (!options.operands.empty()) throw UsageError("--fields takes no other arguments");
    } else if (options.operands.empty()) {
        throw UsageError("no command given");
    } else if (max_line_bytes_given) {
        throw UsageError("--max-line-bytes applies to --fields only");
    }
    return options;
}

int RunCommand(const Options& options) {
    const std::string_view command = options.operands[0];
    const std::size_t texts = options.operands.size() - 1;
    FieldSet fields = InitialFieldSet();
    void (*convert)(FieldSet&);
    std::array<std::u16string FieldSet::*, 3> row;
    std::array<std::string_view, 3> names;
    std::size_t wanted;
    if (command == "dd") {
        convert = ConvertDecimalDegrees;
        row = {&FieldSet::grausGD};
        names = {"GRAUS_DECIMAIS"};
        wanted = 1;
    } else if (command == "dms") {
        convert = ConvertDegreesMinutesSeconds;
        row = {&FieldSet::graus, &FieldSet::minutos, &FieldSet::segundos};
        names = {"GRAUS", "MINUTOS", "SEGUNDOS"};
        wanted = 3;
    } else if (command == "dm") {
        convert = ConvertDecimalMinutes;
        row = {&FieldSet::graus2, &FieldSet::minutos2, &FieldSet::gm_decimais};
        names = {"GRAUS", "MINUTOS", "DECIMAIS"};
        wanted = 3;
    } else {
        throw UsageError("unknown command '" + std::string(command) + "'");
    }
    if (texts != wanted) {
        throw UsageError(std::string(command) + " takes " + std::to_string(wanted) +
                         (wanted == 1 ? " text" : " texts") + ", got " + std::to_string(texts));
    }
    for (std::size_t i = 0; i < wanted; ++i) {
        fields.*row[i] = DecodeArgument(options.operands[i + 1], names[i]);
    }

    try {
        convert(fields);
    } catch (const ConversionFailure& failure) {
        // With the full stop of the window's box; unlike the box, a
        // terminal shows a long quoted text whole.
        PrintMessage(ToUtf8(shell::WithFullStop(failure.message())));
        return EXIT_FAILURE;
    }
    Print(options.json ? JsonText(fields) : RowsText(fields));
    return EXIT_SUCCESS;
}

// Output is sent on when it reaches this size even if more input is ready,
// so that what is held back stays small.
constexpr std::size_t kOutputFlushSize = 1 << 16;

// A byte order mark, which some editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

int RunFields(std::size_t max_line_bytes) {
    LineReader reader(0, max_line_bytes);
    FieldLineConverter converter;
    std::string out;
    out.reserve(2 * kOutputFlushSize);
    std::string_view line;
    bool first = true;
    for (LineReader::Result got; (got = reader.Next(line)) != LineReader::Result::kEnd; first = false) {
        if (got == LineReader::Result::kTooLong) {
            AppendTooLongError(out, max_line_bytes);
        } else {
            if (first && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
            converter.ConvertLine(line, out);
        }
        // Each answer is written before the program could wait for more
        // input, so a co-process that sends a line and waits for its answer
        // always gets it.  While further lines are already at hand, answers
        // are gathered instead: a write per line would cost more than the
        // conversion itself and slow a batch file several times over, and
        // nobody can be waiting for an answer to a line that is not yet
        // read.
        if (out.size() >= kOutputFlushSize || !reader.LineReady()) {
            WriteAll(kStandardOutput, out);
            out.clear();
            // The answer to a long line leaves a large buffer behind; a
            // batch should not keep it to its end.
            if (out.capacity() > 4 * kOutputFlushSize) {
                std::string().swap(out);
                out.reserve(2 * kOutputFlushSize);
            }
        }
    }
    WriteAll(kStandardOutput, out);
    return EXIT_SUCCESS;
}

int Run(int argc, char** argv) {
    const Options options = ParseArguments(argc, argv);
    // The window sets the decimal point to "." when it is created, whatever
    // the user's settings say; so does this program.
    SetDecimalPoint(u'.');
    SetThousandsSeparator(options.thousands_separator ? *options.thousands_separator
                                                      : SystemThousandsSeparator());
    return options.fields ? RunFields(options.max_line_bytes) : RunCommand(options);
}

}  // namespace

int Main(int argc, char** argv) {
    SetUpProcess();
    if (!SetUpFloatingPoint()) {
        PrintError("angulos-cli: this machine's extended precision arithmetic does not round to 64 bits\n");
        return EXIT_FAILURE;
    }
    try {
        return Run(argc, argv);
    } catch (const UsageError& error) {
        PrintMessage(error.what());
        PrintError(kUsage);
        PrintError("Try 'angulos-cli --help' for more information.\n");
        return 2;
    } catch (const StreamFailure& failure) {
        PrintMessage(failure.what());
        return EXIT_FAILURE;
    } catch (const std::bad_alloc&) {
        PrintError("angulos-cli: out of memory\n");
        return EXIT_FAILURE;
    }
}

}  // namespace angulos::cli
