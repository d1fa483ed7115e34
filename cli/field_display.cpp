#include "field_display.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "angulos/failures.hpp"
#include "angulos/utf8.hpp"
#include "field_names.hpp"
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

template <std::size_t N>
void AppendBlock(std::string& out, const std::array<std::string_view, N>& headings,
                 const std::array<std::u16string_view, N>& texts) {
    std::array<std::string, N> cells;
    std::array<std::size_t, N> widths;
    for (std::size_t i = 0; i < N; ++i) {
        cells[i] = CellText(texts[i]);
        widths[i] = std::max(Width(headings[i]), Width(cells[i]));
    }
    const auto append_line = [&](const auto& line) {
        std::string text;
        for (std::size_t i = 0; i < N; ++i) {
            text += line[i];
            if (i + 1 < N) text.append(widths[i] - Width(line[i]) + 2, ' ');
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

std::string RowsText(const FieldSet& f) {
    std::string out;
    AppendBlock<1>(out, {"Graus Decimais"}, {f.grausGD});
    out += '\n';
    AppendBlock<3>(out, {"Graus", "Minutos", "Segundos"}, {f.graus, f.minutos, f.segundos});
    out += '\n';
    AppendBlock<3>(out, {"Graus", "Minutos", "Decimais"}, {f.graus2, f.minutos2, f.gm_decimais});
    return out;
}

std::string JsonText(const FieldSet& f) {
    std::string out = "{";
    for (const FieldEntry& field : kFields) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += field.name;
        out += "\":";
        AppendJsonString(out, f.*field.member);
    }
    out += "}\n";
    return out;
}

}  // namespace angulos::cli
