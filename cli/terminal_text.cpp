#include "terminal_text.hpp"

#include "angulos/utf8.hpp"

namespace angulos::cli {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, char32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

// The C1 controls, and the bidirectional controls: the marks (U+200E,
// U+200F, the Arabic letter mark U+061C) as well as the embeddings,
// overrides and isolates, since a mark can turn the direction of a line's
// neutral characters as well.
bool DrivesTheTerminal(char32_t code_point) {
    return (code_point >= 0x80 && code_point <= 0x9F) || code_point == 0x061C || code_point == 0x200E ||
           code_point == 0x200F || (code_point >= 0x202A && code_point <= 0x202E) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
}

// How the escapes are written: as a message or a table shows them, or in
// lines whose tabs and line feeds are their own structure (--fields), or as
// JSON's own escapes, which leave the JSON the same text (--json).
enum class Form { kText, kLines, kJson };

std::string Escaped(std::string_view bytes, Form form) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        if (byte < 0x80) {
            ++pos;
            if (byte >= 0x20 && byte != 0x7F) {
                out += static_cast<char>(byte);
            } else if (form != Form::kText && (byte == '\t' || byte == '\n')) {
                out += static_cast<char>(byte);
            } else if (form == Form::kJson) {
                out += "\\u00";
                AppendHex(out, byte, 2);
            } else if (byte == '\t') {
                out += "\\t";
            } else if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else {
                out += "\\x";
                AppendHex(out, byte, 2);
            }
            continue;
        }
        char32_t code_point;
        const std::size_t used = DecodeUtf8Sequence(bytes, pos, code_point);
        if (used == 0) {
            // JSON has no escape for a byte; what stands for it in the
            // text it came from is U+FFFD.
            out += form == Form::kJson ? "\\uFFFD" : "\\x";
            if (form != Form::kJson) AppendHex(out, byte, 2);
            ++pos;
        } else if (DrivesTheTerminal(code_point)) {
            out += "\\u";
            AppendHex(out, code_point, 4);
            pos += used;
        } else {
            out.append(bytes.substr(pos, used));
            pos += used;
        }
    }
    return out;
}

}  // namespace

std::string PrintableText(std::string_view bytes) { return Escaped(bytes, Form::kText); }

std::string PrintableLines(std::string_view bytes) { return Escaped(bytes, Form::kLines); }

std::string PrintableJson(std::string_view json) { return Escaped(json, Form::kJson); }

}  // namespace angulos::cli
