// The field-set protocol of `angulos-cli --fields`: one input line is a
// button and the seven field texts before its click, one output line is the
// outcome and the seven texts after it.
//
//   in:   BUTTON \t grausGD \t graus \t minutos \t segundos \t graus2 \t minutos2 \t gm_decimais
//   out:  ok \t <seven texts>
//         fail \t MESSAGE \t <seven texts as the failure left them>
//         error \t REASON
//
// Texts are UTF-8, with "\t", "\n", "\r" and "\\" standing for a tab, a
// line feed, a carriage return and a backslash, both ways.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "angulos/angle_conversions.hpp"

namespace angulos::cli {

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

// Appends text in the protocol's escaped form (a total UTF-8 encoding).
void AppendEscaped(std::string& out, std::u16string_view text);

}  // namespace angulos::cli
