// Exact views of floating-point values for test tables: an Extended as its
// 80 bits (through the type's own field accessors, so the same for the x87
// and the software type) and a Double as its 64, in groups of four hexadecimal digits
// ("4004 9AE1 1340 4EA4 A8C1"), and back.  Printed decimals would hide the
// last bit, which is the whole point of these tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "angulos/failures.hpp"
#include "angulos/utf8.hpp"
#include "extended.hpp"

namespace angulos::testing {

inline std::string Group(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 4) {
        if (i != 0) out += ' ';
        out += hex.substr(i, 4);
    }
    return out;
}

inline std::string Bits(Extended value) {
    char hex[21];
    std::snprintf(hex, sizeof hex, "%04X%016llX", static_cast<unsigned>(SignExponentOf(value)),
                  static_cast<unsigned long long>(SignificandOf(value)));
    return Group(hex);
}

inline std::string Bits(double value) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, 8);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(raw));
    return Group(hex);
}

// The Extended with the given 80 bits, written as Bits() writes them.
inline Extended ExtendedFromBits(const std::string& grouped) {
    std::string hex;
    for (char c : grouped) {
        if (c != ' ') hex += c;
    }
    const std::uint16_t sign_exponent = static_cast<std::uint16_t>(std::stoul(hex.substr(0, 4), nullptr, 16));
    const std::uint64_t significand = std::stoull(hex.substr(4), nullptr, 16);
    return ExtendedFromFields(sign_exponent, significand);
}

// The neighbours of a finite nonzero value with a normal significand, one
// unit in the last place toward and away from zero.
inline Extended NextTowardZero(Extended value) {
    const std::uint64_t significand = SignificandOf(value);
    if (significand == (std::uint64_t{1} << 63) && (SignExponentOf(value) & 0x7FFF) > 1) {
        return ExtendedFromFields(static_cast<std::uint16_t>(SignExponentOf(value) - 1), ~std::uint64_t{0});
    }
    return ExtendedFromFields(SignExponentOf(value), significand - 1);
}
inline Extended NextAwayFromZero(Extended value) {
    const std::uint64_t significand = SignificandOf(value);
    if (significand == ~std::uint64_t{0}) {
        return ExtendedFromFields(static_cast<std::uint16_t>(SignExponentOf(value) + 1),
                                  std::uint64_t{1} << 63);
    }
    return ExtendedFromFields(SignExponentOf(value), significand + 1);
}

inline bool IsFinite(Extended value) { return !IsInf(value) && !IsNaN(value); }

inline double DoubleFromBits(const std::string& grouped) {
    std::string hex;
    for (char c : grouped) {
        if (c != ' ') hex += c;
    }
    const std::uint64_t raw = std::stoull(hex, nullptr, 16);
    double value;
    std::memcpy(&value, &raw, 8);
    return value;
}

// UTF-8 test literals into the UTF-16 texts of the fields.
inline std::u16string U16(const std::string& utf8) { return FromUtf8(utf8); }

}  // namespace angulos::testing

#if !defined(ANGULOS_EXTENDED_X87)
namespace angulos {
// GoogleTest prints a failed comparison of software Extendeds as their bits.
inline void PrintTo(SoftwareExtended value, std::ostream* os) { *os << testing::Bits(value); }
}  // namespace angulos
#endif
