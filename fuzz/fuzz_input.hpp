// Turning fuzzer bytes into field texts.  Bytes are taken as Latin-1
// characters, so that the digits, signs and letters the reading cares about
// are one byte each and the fuzzer finds them quickly; the byte 0xFF takes
// the next two bytes as one raw UTF-16 unit, so that NUL, lone surrogates
// and every other unit are reachable too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace angulos::fuzz {

inline std::u16string TextFromBytes(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            text += static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8));
            i += 2;
        } else {
            text += static_cast<char16_t>(data[i]);
        }
    }
    return text;
}

}  // namespace angulos::fuzz
