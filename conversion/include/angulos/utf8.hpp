// UTF-8 to UTF-16 and back: the texts of the conversions are UTF-16, while
// messages, terminals and files speak UTF-8.  ToUtf8 and FromUtf8
// (failures.hpp) are the simple forms; these pieces are for callers that
// escape as they encode, or must say where a text stops being UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace angulos {

// Decodes the one UTF-8 sequence that starts at bytes[pos] (which must be a
// byte of 0x80 or more; ASCII is the caller's fast path) into code_point.
// Returns the number of bytes used, or 0 when the bytes there are no
// well-formed UTF-8: a stray continuation byte, a sequence cut short, an
// overlong form, an encoded surrogate, or a code point beyond U+10FFFF.
// Accepting any of these would let two different byte strings stand for the
// same text, or one stand for none.
std::size_t DecodeUtf8Sequence(std::string_view bytes, std::size_t pos, char32_t& code_point);

// Stores a code point as one or two UTF-16 units at dest; returns the end.
inline char16_t* PutUtf16(char16_t* dest, char32_t code_point) {
    if (code_point < 0x10000) {
        *dest++ = static_cast<char16_t>(code_point);
    } else {
        code_point -= 0x10000;
        *dest++ = static_cast<char16_t>(0xD800 + (code_point >> 10));
        *dest++ = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    }
    return dest;
}

// Appends the UTF-16 form of a whole UTF-8 text.  Returns false, and sets
// bad_offset to the offset of the first byte that is not UTF-8, when the
// text is not well-formed; out then holds the part before it.
bool AppendUtf16(std::string_view bytes, std::u16string& out, std::size_t& bad_offset);

// Stores a code point (not a surrogate) as one to four UTF-8 bytes at
// dest; returns the end.
char* PutUtf8(char* dest, char32_t code_point);

// The room PutUtf8Text needs for each unit of a text, when write_ascii
// stores at most kAsciiRoom bytes: a unit of the Basic Multilingual Plane
// takes at most three bytes, a surrogate pair (two units) four.
template <std::size_t kAsciiRoom>
inline constexpr std::size_t kUtf8RoomPerUnit = kAsciiRoom > 3 ? kAsciiRoom : 3;

// Stores text as UTF-8 at dest, which has room for kUtf8RoomPerUnit bytes
// per unit; returns the end.  Each unit below 0x80 goes through
// write_ascii(dest, unit), which stores it at dest, escaped as the caller
// wants it in at most kAsciiRoom bytes, and returns the end; everything else
// is encoded as it stands.
// The encoding is total: a lone surrogate, which no UTF-8 can carry,
// becomes U+FFFD.  The conversions copy texts as given, so a text may hold
// one, but no text may make the output ill-formed.
//
// A pointer and no checks of room, because this runs for every field of
// every line of angulos-cli's batch mode.
template <std::size_t kAsciiRoom, typename AsciiWriter>
char* PutUtf8Text(char* dest, std::u16string_view text, AsciiWriter write_ascii) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit < 0x80) {
            dest = write_ascii(dest, static_cast<char>(unit));
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        dest = PutUtf8(dest, unit);
    }
    return dest;
}

// Appends text as PutUtf8Text stores it.  A piece at a time through a
// buffer of its own: room for the longest form of the whole text (three or
// more bytes a unit) would take and touch that much memory for a text that
// may be a hundred million characters long; this way out grows by what is
// written, once for a text of ASCII, which takes a byte a unit.
template <std::size_t kAsciiRoom, typename AsciiWriter>
void AppendUtf8(std::string& out, std::u16string_view text, AsciiWriter write_ascii) {
    constexpr std::size_t kPieceUnits = 4096;
    out.reserve(out.size() + text.size());
    // One unit more than a piece: a piece never ends between the two units
    // of a surrogate pair, which are encoded together.
    char piece[kUtf8RoomPerUnit<kAsciiRoom> * (kPieceUnits + 1)];
    while (!text.empty()) {
        std::size_t units = text.size() < kPieceUnits ? text.size() : kPieceUnits;
        if (units < text.size() && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) ++units;
        const char* const end = PutUtf8Text<kAsciiRoom>(piece, text.substr(0, units), write_ascii);
        out.append(piece, static_cast<std::size_t>(end - piece));
        text.remove_prefix(units);
    }
}

inline void AppendUtf8(std::string& out, std::u16string_view text) {
    AppendUtf8<1>(out, text, [](char* dest, char c) {
        *dest = c;
        return dest + 1;
    });
}

// UTF-8 form of a UTF-16 text; a lone surrogate becomes U+FFFD.  Used for
// a failure's what(), and by anything that has to print a message.
std::string ToUtf8(std::u16string_view text);

// UTF-16 form of a UTF-8 text, for messages that come as UTF-8 (what() of
// an exception that is not one of ours); every byte that does not begin a
// well-formed sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

}  // namespace angulos
