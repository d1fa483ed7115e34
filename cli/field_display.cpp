#include "field_display.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "angulos/failures.hpp"
#include "angulos/utf8.hpp"
#include "commands.hpp"
#include "shell/control_table.hpp"
#include "terminal_text.hpp"

namespace angulos::cli {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the two hexadecimal digits of a control character.
char* PutHexByte(char* dest, char c) {
    *dest++ = kHexDigits[(c >> 4) & 0xF];
    *dest++ = kHexDigits[c & 0xF];
    return dest;
}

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

void AppendJsonPart(std::string& out, std::u16string_view text) {
    AppendUtf8<6>(out, text, [](char* dest, char c) {
        char escaped;
        switch (c) {
            case '"':
                escaped = '"';
                break;
            case '\\':
                escaped = '\\';
                break;
            case '\b':
                escaped = 'b';
                break;
            case '\f':
                escaped = 'f';
                break;
            case '\n':
                escaped = 'n';
                break;
            case '\r':
                escaped = 'r';
                break;
            case '\t':
                escaped = 't';
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    std::memcpy(dest, "\\u00", 4);
                    return PutHexByte(dest + 4, c);
                }
                *dest = c;
                return dest + 1;
        }
        dest[0] = '\\';
        dest[1] = escaped;
        return dest + 2;
    });
}

void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    // U+2028 and U+2029 are allowed raw in JSON but end a line in
    // JavaScript source and in some readers of JSON lines; escaped, the
    // object stays one line for everyone.
    for (;;) {
        const std::size_t separator = text.find_first_of(u"\u2028\u2029");
        AppendJsonPart(out, text.substr(0, separator));
        if (separator == std::u16string_view::npos) break;
        out += text[separator] == u'\u2028' ? "\\u2028" : "\\u2029";
        text.remove_prefix(separator + 1);
    }
    out += '"';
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
