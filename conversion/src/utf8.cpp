/*
 * Turns UTF-8 into UTF-16 in two ways and turns code points back into UTF-8. AppendUtf16 is
 * strict: it stops at the first malformed sequence and reports where it starts. FromUtf8 is
 * lenient: it writes U+FFFD for each byte it can't decode and carries on. Both send ASCII straight
 * through and give every byte from 0x80 up to DecodeUtf8Sequence, which checks and decodes one
 * whole sequence.
 */
#include "angulos/utf8.hpp"

#include <cassert>

namespace angulos {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t DecodeUtf8Sequence(std::string_view bytes, std::size_t pos, char32_t& code_point) {
    // Callers must handle ASCII bytes themselves. A return of 0 means the bytes at pos don't start
    // a well-formed sequence.
    assert(pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) >= 0x80);
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
    const std::size_t left = bytes.size() - pos;
    const unsigned char lead = at(0);

    // The well-formed sequences of the Unicode standard (its table 3-7).  The
    // second byte's range is what shuts out the overlong forms (after E0 and
    // F0), the surrogates (after ED) and the code points past U+10FFFF
    // (after F4); C0, C1 and F5 to FF never start a sequence.
    std::size_t length;
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        // The lead byte's payload comes first, and each continuation adds six bits. For example,
        // C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        if (lead == 0xE0) second_min = 0xA0;
        if (lead == 0xED) second_max = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        if (lead == 0xF0) second_min = 0x90;
        if (lead == 0xF4) second_max = 0x8F;
    } else {
        // Reached for continuation bytes 80 to BF as lead bytes, and for C0, C1 and F5 to FF.
        return 0;
    }
    // The length test runs first, so at(1) and the loop below never read past the end of bytes.
    if (left < length || at(1) < second_min || at(1) > second_max) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(at(i))) return 0;
        code_point = (code_point << 6) | (at(i) & 0x3F);
    }
    return length;
}

bool AppendUtf16(std::string_view bytes, std::u16string& out, std::size_t& bad_offset) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++pos;
            continue;
        }
        char32_t code_point;
        const std::size_t used = DecodeUtf8Sequence(bytes, pos, code_point);
        if (used == 0) {
            // Units decoded before the bad sequence stay in out.
            bad_offset = pos;
            return false;
        }
        char16_t units[2];
        out.append(units, PutUtf16(units, code_point));
        pos += used;
    }
    return true;
}

char* PutUtf8(char* dest, char32_t c) {
    // Writes one to four bytes, so dest needs room for four. Returns one past the last byte
    // written. For example, U+20AC becomes E2 82 AC.
    if (c < 0x80) {
        *dest++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *dest++ = static_cast<char>(0xC0 | (c >> 6));
        *dest++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *dest++ = static_cast<char>(0xE0 | (c >> 12));
        *dest++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *dest++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *dest++ = static_cast<char>(0xF0 | (c >> 18));
        *dest++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *dest++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *dest++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return dest;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    // Each input byte yields at most one UTF-16 unit, so this reservation is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t code_point = byte;
        std::size_t used = 1;
        if (byte >= 0x80) {
            used = DecodeUtf8Sequence(text, i, code_point);
            if (used == 0) {
                // Only the lead byte is skipped. For example, E2 82 'A' gives U+FFFD, U+FFFD, 'A',
                // because the lone 82 also fails on its own.
                code_point = 0xFFFD;
                used = 1;
            }
        }
        char16_t units[2];
        out.append(units, PutUtf16(units, code_point));
        i += used;
    }
    return out;
}

}  // namespace angulos
