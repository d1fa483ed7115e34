#include "angulos/json_string.hpp"

#include "angulos/utf8.hpp"

namespace angulos {

namespace {

// The longest escape, \u00XX.
constexpr std::size_t kEscapeRoom = 6;

// Stores an ASCII character at dest as it stands inside a JSON string,
// escaped where it must be; returns the end.
template <typename Unit>
Unit* PutJsonAscii(Unit* dest, char c) {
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
            if (static_cast<unsigned char>(c) >= 0x20) {
                *dest = static_cast<Unit>(c);
                return dest + 1;
            }
            constexpr char kHexDigits[] = "0123456789ABCDEF";
            for (const char unit : {'\\', 'u', '0', '0', kHexDigits[(c >> 4) & 0xF], kHexDigits[c & 0xF]})
                *dest++ = static_cast<Unit>(unit);
            return dest;
    }
    dest[0] = static_cast<Unit>('\\');
    dest[1] = static_cast<Unit>(escaped);
    return dest + 2;
}

constexpr std::u16string_view kLineSeparators = u"\u2028\u2029";

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    // Encoded a stretch at a time between the line separators, which are
    // not ASCII and so not PutJsonAscii's to escape.
    for (;;) {
        const std::size_t separator = text.find_first_of(kLineSeparators);
        AppendUtf8<kEscapeRoom>(out, text.substr(0, separator), PutJsonAscii<char>);
        if (separator == std::u16string_view::npos) break;
        out += text[separator] == u'\u2028' ? "\\u2028" : "\\u2029";
        text.remove_prefix(separator + 1);
    }
    out += '"';
}

void AppendJsonString(std::u16string& out, std::u16string_view text) {
    out += u'"';
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            char16_t escape[kEscapeRoom];
            out.append(escape, PutJsonAscii(escape, static_cast<char>(unit)));
        } else if (kLineSeparators.find(unit) != std::u16string_view::npos) {
            out += unit == u'\u2028' ? u"\\u2028" : u"\\u2029";
        } else {
            out += unit;
        }
    }
    out += u'"';
}

}  // namespace angulos
