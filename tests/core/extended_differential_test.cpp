// The software Extended against the x87, bit for bit, on seeded random
// operands.  Most operands are drawn near the places where a rounding is
// easy to get wrong: ties at the 64th bit, carries out of the significand,
// the denormal range and its boundary, the edge of overflow, exact
// cancellation, values near 2^63 for the integer conversions and the
// power-table entries.  A NaN result is compared as "a NaN": the
// conversions only ever test for one.
//
// ANGULOS_DIFFERENTIAL_PAIRS sets the number of operand pairs per operation
// (default ten million); the sanitizer build runs fewer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bits.hpp"
#include "extended.hpp"
#include "extended_internal.hpp"

namespace angulos {
namespace {

static_assert(std::is_same_v<Extended, long double>, "the differential test compares with the x87 Extended");

using E = SoftwareExtended;

struct Fields {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
};

// Every power-table entry in both forms, from the one generated file.
struct PowerPair {
    long double x87;
    E soft;
};
#define ANGULOS_POWER_TYPE PowerPair
#define ANGULOS_POWER(literal, sign_exponent, significand) \
    PowerPair { literal, E::FromBits(sign_exponent, significand) }
#include "power_tables.inc"
#undef ANGULOS_POWER
#undef ANGULOS_POWER_TYPE

std::uint64_t PairsPerOperation() {
    if (const char* text = std::getenv("ANGULOS_DIFFERENTIAL_PAIRS")) return std::strtoull(text, nullptr, 10);
    return 10'000'000;
}

std::string Hex(Fields f) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X %016llX", static_cast<unsigned>(f.sign_exponent),
                  static_cast<unsigned long long>(f.significand));
    return text;
}
Fields Of(long double v) { return {SignExponentOf(v), SignificandOf(v)}; }
Fields Of(E v) { return {v.SignExponent(), v.Significand()}; }
long double X87(Fields f) { return ExtendedFromFields(f.sign_exponent, f.significand); }
E Soft(Fields f) { return E::FromBits(f.sign_exponent, f.significand); }

bool Same(long double x, E s) {
    if (std::isnan(x) || IsNaN(s)) return std::isnan(x) && IsNaN(s);
    return SignExponentOf(x) == s.SignExponent() && SignificandOf(x) == s.Significand();
}

// The operand generator.  Every value it makes is a canonical encoding: the
// leading bit set exactly when the exponent field is not zero.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {
        for (const PowerPair& p : SmallPowers) powers_.push_back(Of(p.x87));
        for (const PowerPair& p : MediumPowers) powers_.push_back(Of(p.x87));
        for (const PowerPair& p : LargePowers) powers_.push_back(Of(p.x87));
    }

    std::uint64_t Bits() { return random_(); }
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

    static Fields Make(bool negative, int field, std::uint64_t significand) {
        if (field <= 0) {
            field = 0;
            significand &= ~(std::uint64_t{1} << 63);
        } else if (field >= 0x7FFF) {
            field = 0x7FFF;
            significand = std::uint64_t{1} << 63;  // an infinity
        } else {
            significand |= std::uint64_t{1} << 63;
        }
        return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand};
    }

    // A significand with a structure that makes roundings hard: few bits
    // (products and sums land on ties), all ones (carries), one bit.
    std::uint64_t Significand() {
        const std::uint64_t bits = random_();
        switch (Below(6)) {
            case 0:
                return bits >> (28 + Below(8)) << (28 + Below(8));  // short: exact products, ties
            case 1:
                return ~std::uint64_t{0} - (bits & 0xFF);  // carries out of 64 bits
            case 2:
                return (std::uint64_t{1} << 63) | (bits & 0xFF);  // just above a power of two
            case 3:
                return (std::uint64_t{1} << 63) | (std::uint64_t{1} << Below(63));
            default:
                return bits;
        }
    }

    // A value of the given scale, field = exponent + 16383.
    Fields Near(int field) { return Make(Below(2) == 0, field, Significand()); }

    Fields Special() {
        switch (Below(7)) {
            case 0:
                return Make(Below(2) == 0, 0, 0);  // zeros
            case 1:
                return Make(Below(2) == 0, 0x7FFF, 0);  // infinities
            case 2:
                return {0x7FFF, 0xC000000000000000 | (Bits() >> 2)};  // quiet NaNs
            case 3:
                return Make(Below(2) == 0, 0, 1 + (Bits() & 0xF));  // tiny denormals
            case 4:
                return Make(Below(2) == 0, 0x7FFE, ~std::uint64_t{0});  // largest
            case 5:
                return Make(Below(2) == 0, 1, 0);  // smallest normal
            default:
                return Make(Below(2) == 0, 0, ~std::uint64_t{0});  // largest denormal
        }
    }

    Fields Power() {
        Fields f = powers_[static_cast<std::size_t>(Below(static_cast<int>(powers_.size())))];
        if (Below(2) == 0) f.sign_exponent |= 0x8000;
        return f;
    }

    // A pair for operation `op`, drawn from one of the hard places.
    std::pair<Fields, Fields> Pair(char op) {
        const int scenario = Below(10);
        const Fields a =
            scenario == 0 ? Make(Below(2) == 0, Below(0x7FFF), Bits()) : Near(0x3FFF + Below(64) - 32);
        const int ea = a.sign_exponent & 0x7FFF;
        switch (scenario) {
            case 0:  // anything
                return {a, Make(Below(2) == 0, Below(0x7FFF), Bits())};
            case 1:  // aligned a few bits apart, around the 64th bit: ties and sticky bits in sums
                return {a, Near(ea - Below(70))};
            case 2: {  // exact cancellation and near-cancellation
                Fields b = a;
                b.significand ^= Bits() & ((std::uint64_t{1} << Below(64)) - 1);
                b = Make(Below(2) == 0, ea - Below(2), b.significand);
                return {a, b};
            }
            case 3: {  // the denormal range and its boundary
                const int fa = Below(80);
                if (op == '*' || op == '/') return {Near(fa), Near(0x3FFF + Below(130) - 65)};
                return {Near(fa), Near(Below(80))};
            }
            case 4: {  // products and quotients at the two ends of the range
                const bool top = Below(2) == 0;
                const int fa = top ? 0x7FFE - Below(70) : 1 + Below(70);
                const int target = top ? 0x7FFE : 1;  // the result's field
                // a * b has the field fa + fb - 16383, a / b has fa - fb + 16383.
                const int fb = op == '/' ? fa + 0x3FFF - target : target + 0x3FFF - fa;
                if (op == '*' || op == '/') return {Near(fa), Near(fb + Below(5) - 2)};
                return {Near(0x7FFE - Below(3)), Near(0x7FFE - Below(3))};
            }
            case 5:  // near overflow
                return {Near(0x7FFE - Below(4)),
                        Near(op == '*' || op == '/' ? 0x3FFF + Below(4) - 1 : 0x7FFE - Below(80))};
            case 6:  // power-table entries
                return {Power(), Below(2) == 0 ? Power() : a};
            case 7:  // special values
                return {Below(2) == 0 ? Special() : a, Special()};
            default:  // ordinary values with hard significands
                return {a, Near(0x3FFF + Below(64) - 32)};
        }
    }

    // A value for the conversions: near 2^63 for the integers, near the
    // Double boundaries (subnormal, overflow, ties in the 11 dropped bits).
    Fields ForConversion() {
        const std::uint64_t bits = Bits();
        switch (Below(6)) {
            case 0:
                return Make(Below(2) == 0, 0x3FFF + 60 + Below(5), Significand());  // 2^60 .. 2^64
            case 1:
                return Make(Below(2) == 0, 0x3FFF - 2 + Below(70), bits >> Below(64) << Below(12));
            case 2: {  // ties and near-ties at the 53rd bit
                const std::uint64_t tie =
                    (bits & ~std::uint64_t{0x7FF}) | 0x400 | (Below(3) == 0 ? bits >> 62 : 0);
                return Make(Below(2) == 0, 0x3FFF - 1100 + Below(2200), tie);
            }
            case 3:
                return Make(Below(2) == 0, 0x3FFF - 1022 - 60 + Below(70),
                            Significand());  // subnormal Doubles
            case 4:
                return Make(Below(2) == 0, 0x3FFF + 1020 + Below(8), Significand());  // Double overflow
            default:
                return Below(4) == 0 ? Special() : Make(Below(2) == 0, Below(0x7FFF), bits);
        }
    }

private:
    std::mt19937_64 random_;
    std::vector<Fields> powers_;
};

// Collects mismatches, printing the first few in full.
class Mismatches {
public:
    explicit Mismatches(const char* what) : what_(what) {}
    ~Mismatches() { EXPECT_EQ(count_, 0u) << what_ << ": mismatches"; }
    void Add(const std::string& line) {
        if (count_++ < 20) ADD_FAILURE() << what_ << ": " << line;
    }

private:
    const char* what_;
    std::uint64_t count_ = 0;
};

void CompareOperation(char op, std::uint64_t seed) {
    Operands operands(seed);
    Mismatches mismatches("operation");
    const std::uint64_t pairs = PairsPerOperation();
    for (std::uint64_t k = 0; k < pairs; ++k) {
        const auto [fa, fb] = operands.Pair(op);
        const long double xa = X87(fa), xb = X87(fb);
        const E sa = Soft(fa), sb = Soft(fb);
        long double x;
        E s;
        switch (op) {
            case '+':
                x = xa + xb, s = sa + sb;
                break;
            case '-':
                x = xa - xb, s = sa - sb;
                break;
            case '*':
                x = xa * xb, s = sa * sb;
                break;
            default:
                x = xa / xb, s = sa / sb;
                break;
        }
        if (!Same(x, s)) {
            mismatches.Add(Hex(fa) + " " + op + " " + Hex(fb) + ": x87 " + Hex(Of(x)) + ", software " +
                           Hex(Of(s)));
        }
        // The comparisons on the same pair.
        if ((xa < xb) != (sa < sb) || (xa == xb) != (sa == sb) || (xa <= xb) != (sa <= sb) ||
            (xa > xb) != (sa > sb)) {
            mismatches.Add("comparison of " + Hex(fa) + " and " + Hex(fb));
        }
    }
}

TEST(ExtendedDifferential, Addition) { CompareOperation('+', 1); }
TEST(ExtendedDifferential, Subtraction) { CompareOperation('-', 2); }
TEST(ExtendedDifferential, Multiplication) { CompareOperation('*', 3); }
TEST(ExtendedDifferential, Division) { CompareOperation('/', 4); }

TEST(ExtendedDifferential, ConversionsToDoubleAndIntegers) {
    Operands operands(5);
    Mismatches mismatches("conversion");
    const std::uint64_t count = PairsPerOperation();
    for (std::uint64_t k = 0; k < count; ++k) {
        const Fields f = operands.ForConversion();
        const long double x = X87(f);
        const E s = Soft(f);
        const double xd = static_cast<double>(x), sd = static_cast<double>(s);
        if (!(std::isnan(xd) ? std::isnan(sd)
                             : std::bit_cast<std::uint64_t>(xd) == std::bit_cast<std::uint64_t>(sd))) {
            mismatches.Add("to Double " + Hex(f) + ": x87 " + testing::Bits(xd) + ", software " +
                           testing::Bits(sd));
        }
        const long double xt = std::trunc(x);
        const E st = Trunc(s);
        if (!Same(xt, st))
            mismatches.Add("trunc " + Hex(f) + ": x87 " + Hex(Of(xt)) + ", software " + Hex(Of(st)));
        if (detail::RoundToInt64(x) != detail::RoundToInt64(s)) {
            mismatches.Add("round to int64 " + Hex(f) + ": x87 " + std::to_string(detail::RoundToInt64(x)) +
                           ", software " + std::to_string(detail::RoundToInt64(s)));
        }
        // The hardware's own truncating conversion, which the core no longer
        // uses (it truncates on the fields, as the software type does).
        if (x >= -0x1p63L && x < 0x1p63L && static_cast<std::int64_t>(x) != detail::TruncateToInt64(s)) {
            mismatches.Add("truncate to int64 " + Hex(f) + ": x87 " +
                           std::to_string(static_cast<std::int64_t>(x)) + ", software " +
                           std::to_string(detail::TruncateToInt64(s)));
        }
        if (!std::isnan(x) && !IsInf(s) && s != E(0.0) &&
            detail::BinaryExponent(x) != detail::BinaryExponent(s)) {
            mismatches.Add("binary exponent " + Hex(f));
        }
    }
}

TEST(ExtendedDifferential, ConversionsFromDoublesAndIntegers) {
    std::mt19937_64 random(6);
    Mismatches mismatches("conversion from");
    const std::uint64_t count = PairsPerOperation() / 4;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t bits = random();
        const double d =
            std::bit_cast<double>(k % 4 == 0 ? bits >> 12 : bits);  // subnormals a quarter of the time
        if (!Same(static_cast<long double>(d), E(d))) mismatches.Add("from Double " + testing::Bits(d));
        const std::int64_t n = static_cast<std::int64_t>(bits >> (k % 64));
        if (!Same(static_cast<long double>(n), E(n))) mismatches.Add("from int64 " + std::to_string(n));
        if (!Same(static_cast<long double>(-n), E(-n))) mismatches.Add("from int64 " + std::to_string(-n));
    }
}

TEST(ExtendedDifferential, PowerTablesAreTheSameValuesInBothForms) {
    std::vector<PowerPair> entries(std::begin(SmallPowers), std::end(SmallPowers));
    entries.insert(entries.end(), std::begin(MediumPowers), std::end(MediumPowers));
    entries.insert(entries.end(), std::begin(LargePowers), std::end(LargePowers));
    ASSERT_EQ(entries.size(), 56u);
    for (const PowerPair& p : entries) {
        EXPECT_TRUE(Same(p.x87, p.soft)) << Hex(Of(p.x87)) << " and " << Hex(Of(p.soft));
    }
}

}  // namespace
}  // namespace angulos
