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

}  // namespace

std::string PrintableText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        if (byte < 0x80) {
            ++pos;
            if (byte == '\t') {
                out += "\\t";
            } else if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                AppendHex(out, byte, 2);
            } else {
                out += static_cast<char>(byte);
            }
            continue;
        }
        char32_t code_point;
        const std::size_t used = DecodeUtf8Sequence(bytes, pos, code_point);
        if (used == 0) {
            out += "\\x";
            AppendHex(out, byte, 2);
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

}  // namespace angulos::cli
