// angulos-cli: the converter window's three conversions from the command
// line (one angle per run) and in batch (the field-set protocol on standard
// input and output).  The arguments are read by options.cpp, the rows and
// their subcommands are commands.hpp's table, the texts go out through
// output.cpp, field_display.cpp and field_lines.cpp.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "angulos/angle_conversions.hpp"
#include "angulos/failures.hpp"
#include "angulos/floating_point.hpp"
#include "angulos/number_format.hpp"
#include "angulos/utf8.hpp"
#include "commands.hpp"
#include "field_display.hpp"
#include "field_lines.hpp"
#include "line_stream.hpp"
#include "options.hpp"
#include "output.hpp"
#include "platform.hpp"
#include "terminal_text.hpp"

namespace angulos::cli {
namespace {

int RunCommand(const Options& options) {
    const std::string_view name = options.operands[0];
    const std::size_t texts = options.operands.size() - 1;
    const Command* const command = CommandNamed(name);
    if (command == nullptr) throw UsageError("unknown command '" + std::string(name) + "'");
    const std::size_t wanted = command->field_count;
    if (texts != wanted) {
        throw UsageError(std::string(name) + " takes " + std::to_string(wanted) +
                         (wanted == 1 ? " text" : " texts") + ", got " + std::to_string(texts));
    }
    FieldSet fields = InitialFieldSet();
    for (std::size_t i = 0; i < wanted; ++i) {
        Text(fields, command->fields[i]) = DecodeArgument(options.operands[i + 1], command->operands[i]);
    }

    try {
        Convert(command->row, fields);
    } catch (const ConversionFailure& failure) {
        // With the full stop of the window's box; unlike the box, a
        // terminal shows a long quoted text whole.
        PrintMessage(ToUtf8(WithFullStop(failure.message())));
        return EXIT_FAILURE;
    }
    // JSON is exact to a file or a pipe, for the program that reads it; a
    // person at a terminal gets the same JSON with every control escaped.
    if (!options.json) {
        Print(RowsText(fields));
    } else if (IsTerminal(kStandardOutput)) {
        Print(PrintableJson(JsonText(fields)));
    } else {
        Print(JsonText(fields));
    }
    return EXIT_SUCCESS;
}

// Output is sent on when it reaches this size even if more input is ready,
// so that what is held back stays small.
constexpr std::size_t kOutputFlushSize = 1 << 16;

// A byte order mark, which some editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

int RunFields(std::size_t max_line_bytes) {
    // The answers are exact bytes to a file or a pipe; to a terminal, where
    // a person reads them, the controls in their texts are shown escaped,
    // since an escape sequence there would be the terminal's command.
    const bool to_terminal = IsTerminal(kStandardOutput);
    const auto send = [to_terminal](std::string_view answers) {
        if (to_terminal) {
            WriteAll(kStandardOutput, PrintableLines(answers));
        } else {
            WriteAll(kStandardOutput, answers);
        }
    };
    LineReader reader(0, max_line_bytes);
    FieldLineConverter converter([&send](std::string& answers) { send(answers); });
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
            send(out);
            out.clear();
            // The answer to a long line leaves a large buffer behind; a
            // batch should not keep it to its end.
            if (out.capacity() > 4 * kOutputFlushSize) {
                std::string().swap(out);
                out.reserve(2 * kOutputFlushSize);
            }
        }
    }
    send(out);
    return EXIT_SUCCESS;
}

int Run(int argc, char** argv) {
    const Request request = ParseArguments(argc, argv);
    if (request.kind == Request::Kind::Help) {
        Print(UsageText());
        Print(HelpText());
        return EXIT_SUCCESS;
    }
    if (request.kind == Request::Kind::Version) {
        Print(std::string("angulos-cli " ANGULOS_VERSION " (Extended: ") + ExtendedName() + ")\n");
        return EXIT_SUCCESS;
    }
    const Options& options = request.options;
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
        PrintError(UsageText());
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
