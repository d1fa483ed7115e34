// The field-set protocol of `angulos-cli --fields`: one input line is a
// button and the seven field texts before its click, one output line is the
// outcome and the seven texts after it.  kFieldLinesProtocol below is the
// protocol's one description: --help prints it, and docs/cli.md's section on
// batch use says the same at more length.
//
//   in:   BUTTON \t grausGD \t graus \t minutos \t segundos \t graus2 \t minutos2 \t gm_decimais
//   out:  ok \t <seven texts>
//         fail \t MESSAGE \t <seven texts as the failure left them>
//         error \t REASON
//
// BUTTON is a button of commands.hpp's table; the fields come in the order
// of angulos::kFields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "angulos/angle_conversions.hpp"

namespace angulos::cli {

inline constexpr std::string_view kFieldLinesProtocol =
    "Field-set lines, fields separated by tabs:\n"
    "  in:  BUTTON grausGD graus minutos segundos graus2 minutos2 gm_decimais\n"
    "       BUTTON is 1 (decimal degrees), 2 (degrees-minutes-seconds) or\n"
    "       4 (decimal minutes); the texts are the fields before the click\n"
    "  out: ok and the seven texts after the click, or\n"
    "       fail, the failure's message and the seven texts as it left them, or\n"
    "       error and the reason why the line was not understood\n"
    "Texts are UTF-8 with \\t, \\n, \\r and \\\\ for a tab, a line feed, a carriage\n"
    "return and a backslash; no other backslash sequence is accepted.  A line\n"
    "may end in CR LF.  A byte order mark at the start of the input is skipped.\n";

class FieldLineConverter {
public:
    // Appends the answer to `line` (given without its line feed), and a
    // line feed, to out.  Never throws for any content of the line; only an
    // allocation can fail.
    void ConvertLine(std::string_view line, std::string& out);

private:
    // Kept from line to line so that its strings keep their storage.
    FieldSet fields_;
};

// Appends the answer to a line that was longer than max_line_bytes and so
// was skipped unread.
void AppendTooLongError(std::string& out, std::size_t max_line_bytes);

}  // namespace angulos::cli
