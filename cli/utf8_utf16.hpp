// UTF-8 to UTF-16 and back: the texts of the conversions are UTF-16, and
// everything that enters or leaves this program is UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace angulos::cli {

// Decodes the one UTF-8 sequence that starts at bytes[pos] (which must be a
// byte of 0x80 or more; ASCII is the caller's fast path) and appends it as
// one or two UTF-16 units.  Returns the number of bytes used, or 0 when the
// bytes there are no well-formed UTF-8: a stray continuation byte, a
// sequence cut short, an overlong form, an encoded surrogate, or a code
// point beyond U+10FFFF.  Accepting any of these would let two different
// byte strings stand for the same text, or one stand for none.
std::size_t DecodeUtf8Sequence(std::string_view bytes, std::size_t pos, std::u16string& out);

// Appends the UTF-16 form of a whole UTF-8 text.  Returns false, and sets
// bad_offset to the offset of the first byte that is not UTF-8, when the
// text is not well-formed; out then holds the part before it.
bool AppendUtf16(std::string_view bytes, std::u16string& out, std::size_t& bad_offset);

namespace detail {
void AppendCodePoint(std::string& out, char32_t code_point);
}

// Appends text as UTF-8.  Each unit below 0x80 goes through
// write_ascii(out, unit), so that the caller decides how to escape it;
// everything else is encoded as it stands.  The encoding is total: a lone
// surrogate, which no UTF-8 can carry, becomes U+FFFD, as the conversion
// library's own ToUtf8 does.  The conversions copy texts as given, so such a
// text can only come from a caller of the library, never from our input,
// but no text may make the output ill-formed.
template <typename AsciiWriter>
void AppendUtf8(std::string& out, std::u16string_view text, AsciiWriter write_ascii) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit < 0x80) {
            write_ascii(out, static_cast<char>(unit));
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        detail::AppendCodePoint(out, unit);
    }
}

inline void AppendUtf8(std::string& out, std::u16string_view text) {
    AppendUtf8(out, text, [](std::string& o, char c) { o.push_back(c); });
}

inline std::string Utf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

}  // namespace angulos::cli
