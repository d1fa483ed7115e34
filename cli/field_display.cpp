#include "field_display.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "angulos/failures.hpp"
#include "angulos/json_string.hpp"
#include "angulos/utf8.hpp"
#include "commands.hpp"
#include "shell/control_table.hpp"
#include "terminal_text.hpp"

namespace angulos::cli {

namespace {

// A field text in the table: a tab or line break inside it would break the
// layout and a control character could drive the terminal, so those are
// shown as escapes.  The JSON form carries the exact text.
std::string CellText(std::u16string_view text) { return PrintableText(ToUtf8(text)); }

// Columns are counted in code points, which lines up every text of these
// fields (digits, signs, letters with accents); wide characters are not
// worth a width table here.
std::size_t Width(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A row of the window: its fields' labels over their texts.
void AppendBlock(std::string& out, const Command& command, const FieldSet& fields) {
    const std::size_t n = command.field_count;
    std::array<std::string, kMostRowFields> headings;
    std::array<std::string, kMostRowFields> cells;
    std::array<std::size_t, kMostRowFields> widths;
    for (std::size_t i = 0; i < n; ++i) {
        headings[i] = ToUtf8(shell::Design(shell::HeadingOf(command.fields[i])).text);
        cells[i] = CellText(Text(fields, command.fields[i]));
        widths[i] = std::max(Width(headings[i]), Width(cells[i]));
    }
    const auto append_line = [&](const auto& line) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) {
            text += line[i];
            if (i + 1 < n) text.append(widths[i] - Width(line[i]) + 2, ' ');
        }
        out += text;
        out += '\n';
    };
    append_line(headings);
    append_line(cells);
}

}  // namespace

std::string RowsText(const FieldSet& fields) {
    std::string out;
    for (const Command& command : kCommands) {
        if (!out.empty()) out += '\n';
        AppendBlock(out, command, fields);
    }
    return out;
}

std::string JsonText(const FieldSet& f) {
    std::string out = "{";
    for (const Field field : kFields) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += FieldName(field);
        out += "\":";
        AppendJsonString(out, Text(f, field));
    }
    out += "}\n";
    return out;
}

}  // namespace angulos::cli
