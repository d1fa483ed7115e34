// The software Extended on its own, against results the x87 gives for the
// same operands (written as bits): the places where a rounding is easy to
// get wrong.  The differential test covers the rest at random; this suite
// runs on every CPU, also where there is no x87 to compare with.
#include "software_extended.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "bits.hpp"
#include "extended_internal.hpp"
#include "wide_arithmetic.hpp"

namespace angulos {
namespace {

using E = SoftwareExtended;

// The software type from bits written as testing::Bits writes them.
E Soft(const std::string& grouped) {
    // Strips the spaces, then reads the first four hex digits as the sign and exponent and the
    // other sixteen as the significand; "3FFF 8000 0000 0000 0000" gives 0x3FFF and
    // 0x8000000000000000, the value 1.0.
    std::string hex;
    for (char c : grouped) {
        if (c != ' ') hex += c;
    }
    return E::FromBits(static_cast<std::uint16_t>(std::stoul(hex.substr(0, 4), nullptr, 16)),
                       std::stoull(hex.substr(4), nullptr, 16));
}

// The inverse of Soft: twenty hex digits (the buffer holds them plus the terminating NUL), sign
// and exponent first, then grouped so they compare with the case texts.
std::string SoftBits(E value) {
    char hex[21];
    std::snprintf(hex, sizeof hex, "%04X%016llX", static_cast<unsigned>(value.SignExponent()),
                  static_cast<unsigned long long>(value.Significand()));
    return testing::Group(hex);
}

// The operands and the expected result are in Soft's grouped form; any operation character other
// than '+', '-' or '*' divides.
struct Case {
    char operation;
    const char* a;
    const char* b;
    const char* result;
};

// 3FBF is 3FFF - 64, so the first three cases add 2^-64, half a unit of a value in [1, 2): a tie
// that leaves an even 1.0, lifts an odd ...0001 to ...0002 and carries the all-ones significand up
// to 2.0. The squaring case, (1.5 + 2^-63)^2 = 2.25 + 1.5 units + 2^-126, shows the tiny tail
// breaking what would be a tie. The denormal cases cross into and out of the normal range, tie to
// even when a shift drops a half, and overflow to infinity.
TEST(SoftwareExtended, RoundsEachOperationAsTheX87Does) {
    for (const Case& c : {
             Case{'+', "3FFF 8000 0000 0000 0000", "3FBF 8000 0000 0000 0000", "3FFF 8000 0000 0000 0000"},
             Case{'+', "3FFF 8000 0000 0000 0001", "3FBF 8000 0000 0000 0000", "3FFF 8000 0000 0000 0002"},
             Case{'+', "3FFF FFFF FFFF FFFF FFFF", "3FBF 8000 0000 0000 0000", "4000 8000 0000 0000 0000"},
             Case{'-', "3FFF 8000 0000 0000 0000", "3FBF 8000 0000 0000 0000", "3FFE FFFF FFFF FFFF FFFF"},
             Case{'-', "3FFF 8000 0000 0000 0000", "3FBE C000 0000 0000 0000", "3FFE FFFF FFFF FFFF FFFF"},
             Case{'-', "4005 C90F DAA2 2168 C235", "4005 C90F DAA2 2168 C234", "3FC6 8000 0000 0000 0000"},
             Case{'-', "4005 C90F DAA2 2168 C235", "4005 C90F DAA2 2168 C235", "0000 0000 0000 0000 0000"},
             Case{'+', "0000 4000 0000 0000 0000", "0000 4000 0000 0000 0000", "0001 8000 0000 0000 0000"},
             Case{'-', "0001 8000 0000 0000 0000", "0000 0000 0000 0000 0001", "0000 7FFF FFFF FFFF FFFF"},
             Case{'*', "3FFF C000 0000 0000 0001", "3FFF C000 0000 0000 0001", "4000 9000 0000 0000 0002"},
             Case{'*', "0001 8000 0000 0000 0000", "3FFE 8000 0000 0000 0000", "0000 4000 0000 0000 0000"},
             Case{'*', "0001 8000 0000 0000 0001", "3FFE 8000 0000 0000 0000", "0000 4000 0000 0000 0000"},
             Case{'*', "0001 8000 0000 0000 0003", "3FFE 8000 0000 0000 0000", "0000 4000 0000 0000 0002"},
             Case{'*', "0000 0000 0000 0000 0001", "3FFE 8000 0000 0000 0000", "0000 0000 0000 0000 0000"},
             Case{'*', "0000 0000 0000 0000 0001", "3FFE C000 0000 0000 0000", "0000 0000 0000 0000 0001"},
             Case{'*', "7FFE FFFF FFFF FFFF FFFF", "4000 8000 0000 0000 0000", "7FFF 8000 0000 0000 0000"},
             Case{'*', "7FFE FFFF FFFF FFFF FFFF", "3FFF 8000 0000 0000 0001", "7FFF 8000 0000 0000 0000"},
             Case{'/', "3FFF 8000 0000 0000 0000", "4000 C000 0000 0000 0000", "3FFD AAAA AAAA AAAA AAAB"},
             Case{'/', "4000 8000 0000 0000 0000", "4000 C000 0000 0000 0000", "3FFE AAAA AAAA AAAA AAAB"},
             Case{'/', "3FFF FFFF FFFF FFFF FFFF", "3FFF 8000 0000 0000 0001", "3FFF FFFF FFFF FFFF FFFD"},
             Case{'/', "0001 8000 0000 0000 0000", "4000 C000 0000 0000 0000", "0000 2AAA AAAA AAAA AAAB"},
             Case{'/', "3FFF 8000 0000 0000 0000", "0000 0000 0000 0000 0001", "7FFF 8000 0000 0000 0000"},
             Case{'/', "C005 9000 0000 0000 0000", "0000 0000 0000 0000 0000", "FFFF 8000 0000 0000 0000"},
         }) {
        const E a = Soft(c.a), b = Soft(c.b);
        // The same character test as Case: whatever is not '+', '-' or '*' is taken as a division.
        const E r = c.operation == '+'   ? a + b
                    : c.operation == '-' ? a - b
                    : c.operation == '*' ? a * b
                                         : a / b;
        // The operands and operation are printed so a failing case can be found in the table.
        EXPECT_EQ(SoftBits(r), c.result) << c.a << ' ' << c.operation << ' ' << c.b;
    }
}

// Each invalid operation gives the same bits: sign set, exponent all ones and the top two
// significand bits set.
TEST(SoftwareExtended, InvalidOperationsGiveTheDefaultNaN) {
    const E inf = std::numeric_limits<E>::infinity();
    const E zero = 0.0;
    for (E r : {inf - inf, -inf + inf, zero * inf, inf * -zero, zero / zero, inf / -inf}) {
        EXPECT_EQ(SoftBits(r), "FFFF C000 0000 0000 0000");
    }
    // A NaN operand only has to give some NaN; its bits are not checked here.
    const E nan = std::numeric_limits<E>::quiet_NaN();
    for (E r : {nan + 1.0, E(1.0) - nan, nan * 2.0, E(2.0) / nan, nan * inf}) EXPECT_TRUE(IsNaN(r));
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    // Every ordered comparison with a NaN is false, so neither side of this or holds.
    EXPECT_FALSE(nan < E(1.0) || nan >= E(1.0));
}

// Round-to-nearest sums of opposite zeros give +0, while a product takes the exclusive or of the
// signs, so -3 * +0 is -0.
TEST(SoftwareExtended, SignedZerosAndComparisons) {
    const E plus = 0.0, minus = -0.0;
    EXPECT_EQ(SoftBits(minus + minus), "8000 0000 0000 0000 0000");
    EXPECT_EQ(SoftBits(minus + plus), "0000 0000 0000 0000 0000");
    EXPECT_EQ(SoftBits(E(-3.0) * plus), "8000 0000 0000 0000 0000");
    EXPECT_TRUE(plus == minus);
    EXPECT_FALSE(minus < plus);
    // Strictly ascending, with only one zero since the two zeros compare equal; the double loop
    // then checks that < and == order every pair exactly by index.
    const E values[] = {-std::numeric_limits<E>::infinity(),
                        std::numeric_limits<E>::lowest(),
                        E(-1.0),
                        -std::numeric_limits<E>::denorm_min(),
                        plus,
                        std::numeric_limits<E>::denorm_min(),
                        std::numeric_limits<E>::min(),
                        E(1.0),
                        std::numeric_limits<E>::max(),
                        std::numeric_limits<E>::infinity()};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        for (std::size_t j = 0; j < std::size(values); ++j) {
            EXPECT_EQ(values[i] < values[j], i < j) << i << ' ' << j;
            EXPECT_EQ(values[i] == values[j], i == j) << i << ' ' << j;
        }
    }
}

// A Double's 53 significand bits fill the top of the 64, so 38.7198 ends in A800 here instead of
// the A8C1 that reading the text gives. The Double 2^-1074 becomes a normal Extended with exponent
// 0x3FFF - 1074 = 0x3BCD.
TEST(SoftwareExtended, ConvertsFromDoublesAndIntegersExactly) {
    EXPECT_EQ(SoftBits(E(38.7198)), "4004 9AE1 1340 4EA4 A800");
    EXPECT_EQ(SoftBits(E(std::numeric_limits<double>::denorm_min())), "3BCD 8000 0000 0000 0000");
    EXPECT_EQ(SoftBits(E(-std::numeric_limits<double>::max())), "C3FE FFFF FFFF FFFF F800");
    EXPECT_EQ(SoftBits(E(std::numeric_limits<std::int64_t>::min())), "C03E 8000 0000 0000 0000");
    EXPECT_EQ(SoftBits(E(std::numeric_limits<std::uint64_t>::max())), "403E FFFF FFFF FFFF FFFF");
    EXPECT_EQ(SoftBits(E(-1)), "BFFF 8000 0000 0000 0000");
    EXPECT_EQ(SoftBits(E(0)), "0000 0000 0000 0000 0000");
    EXPECT_TRUE(IsInf(E(-std::numeric_limits<double>::infinity())) &&
                SignBit(E(-std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(IsNaN(E(std::numeric_limits<double>::quiet_NaN())));
}

// rounded holds the Double's bits as std::bit_cast gives them.
struct ToDoubleCase {
    const char* value;
    std::uint64_t rounded;
};

TEST(SoftwareExtended, RoundsOnceToDoubleSubnormalsIncluded) {
    for (const ToDoubleCase& c : {
             ToDoubleCase{"3FFF 8000 0000 0000 0400", 0x3FF0000000000000},
             ToDoubleCase{"3FFF 8000 0000 0000 0C00", 0x3FF0000000000002},
             ToDoubleCase{"3FFF 8000 0000 0000 0401", 0x3FF0000000000001},
             ToDoubleCase{"3BCC 8000 0000 0000 0000", 0x0000000000000000},
             ToDoubleCase{"3BCB 8000 0000 0000 0000", 0x0000000000000000},
             ToDoubleCase{"3BCB 8000 0000 0000 0001", 0x0000000000000000},
             ToDoubleCase{"3BCD C000 0000 0000 0000", 0x0000000000000002},
             ToDoubleCase{"3C00 FFFF FFFF FFFF FFFF", 0x0010000000000000},
             ToDoubleCase{"43FE FFFF FFFF FFFF FBFF", 0x7FEFFFFFFFFFFFFF},
             ToDoubleCase{"43FE FFFF FFFF FFFF FC00", 0x7FF0000000000000},
             ToDoubleCase{"0000 0000 0000 0000 0001", 0x0000000000000000},
         }) {
        // The negated value must give the same bits with only the sign bit added, so the rounding
        // is to nearest and not toward an infinity.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(Soft(c.value))), c.rounded) << c.value;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(-Soft(c.value))),
                  c.rounded | (std::uint64_t{1} << 63))
            << c.value;
    }
}

// trunc holds the bits of Trunc's Extended result, which keeps the sign of a zero.
struct RoundCase {
    const char* value;
    std::int64_t rounded;    // what fistp stores: ties to even, the integer indefinite outside the range
    std::int64_t truncated;  // when the value lies in [-2^63, 2^63)
    const char* trunc;
};

// The indefinite is also the true value of -2^63, so the third case's truncation legitimately
// equals it.
TEST(SoftwareExtended, IntegerRoundingAndTruncation) {
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    for (const RoundCase& c : {
             // 403D with all ones is 2^63 - 0.5, which rounds to 2^63, outside the range, yet
             // truncates to 2^63 - 1. 403C with all ones is 2^62 - 0.25, rounding to 2^62 and
             // truncating to 2^62 - 1.
             RoundCase{"403D FFFF FFFF FFFF FFFF", kIndefinite, 9223372036854775807,
                       "403D FFFF FFFF FFFF FFFE"},
             RoundCase{"403C FFFF FFFF FFFF FFFF", 4611686018427387904, 4611686018427387903,
                       "403C FFFF FFFF FFFF FFFC"},
             RoundCase{"C03E 8000 0000 0000 0000", kIndefinite, kIndefinite, "C03E 8000 0000 0000 0000"},
             RoundCase{"3FFE 8000 0000 0000 0000", 0, 0, "0000 0000 0000 0000 0000"},
             RoundCase{"3FFE 8000 0000 0000 0001", 1, 0, "0000 0000 0000 0000 0000"},
             RoundCase{"BFFD FFFF FFFF FFFF FFFF", 0, 0, "8000 0000 0000 0000 0000"},
             RoundCase{"4000 A000 0000 0000 0000", 2, 2, "4000 8000 0000 0000 0000"},
             RoundCase{"403E 8000 0000 0000 0000", kIndefinite, 0, "403E 8000 0000 0000 0000"},
         }) {
        const E value = Soft(c.value);
        EXPECT_EQ(detail::RoundToInt64(value), c.rounded) << c.value;
        // The truncated field is only compared inside [-2^63, 2^63); for the last case, 2^63, its
        // 0 is never read.
        if (value < E(0x1p63) && value >= E(-0x1p63)) {
            EXPECT_EQ(detail::TruncateToInt64(value), c.truncated) << c.value;
        }
        EXPECT_EQ(SoftBits(Trunc(value)), c.trunc) << c.value;
    }
    // NaN and the infinities have no integer, so rounding stores the indefinite.
    EXPECT_EQ(detail::RoundToInt64(std::numeric_limits<E>::quiet_NaN()), kIndefinite);
    EXPECT_EQ(detail::RoundToInt64(-std::numeric_limits<E>::infinity()), kIndefinite);
}

// The two paths of the 128-bit helpers against each other and against
// products and quotients that can be checked by hand.  Where the compiler
// has no 128-bit type both names run the portable path, and the pinned
// values still hold it.
TEST(WideArithmetic, PortablePathAgreesWithTheNativeOne) {
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the high word is 2^64 - 2 and the low word is 1.
    const detail::Wide top = detail::MultiplyPortable(~std::uint64_t{0}, ~std::uint64_t{0});
    EXPECT_EQ(top.high, ~std::uint64_t{0} - 1);
    EXPECT_EQ(top.low, 1u);
    std::uint64_t remainder = 0;
    // (2^64 - 2) * 2^64 / (2^64 - 1) = 2^64 - 1 - 1 / (2^64 - 1): quotient 2^64 - 2, remainder 2^64 - 2.
    EXPECT_EQ(detail::DivideHighPortable(~std::uint64_t{0} - 1, ~std::uint64_t{0}, remainder),
              ~std::uint64_t{0} - 1);
    EXPECT_EQ(remainder, ~std::uint64_t{0} - 1);
    // 1 * 2^64 / 2^63 is exactly 2, remainder 0.
    EXPECT_EQ(detail::DivideHighPortable(1, std::uint64_t{1} << 63, remainder), 2u);
    EXPECT_EQ(remainder, 0u);

    // A fixed seed makes every run draw the same operands, so a failure repeats.
    std::mt19937_64 random(20261216);
    for (int k = 0; k < 200000; ++k) {
        // The top bit of b is set, so each divisor is at least 2^63.
        const std::uint64_t a = random(), b = random() | (std::uint64_t{1} << 63);
        // Divisors close to a power of two and dividends just below the
        // divisor are where the digit estimates need their corrections.
        const std::uint64_t divisor = k % 3 == 0   ? b | 0xFFFFFFFF
                                      : k % 3 == 1 ? b & ~std::uint64_t{0xFFFFFFFF}
                                                   : b;
        // Both choices keep high below the divisor, so the quotient fits in 64 bits; the second
        // puts it at most 65536 below.
        const std::uint64_t high = k % 2 == 0 ? a % divisor : divisor - 1 - (a & 0xFFFF);
        const detail::Wide p = detail::MultiplyPortable(a, b), q = detail::Multiply(a, b);
        ASSERT_TRUE(p.high == q.high && p.low == q.low) << a << " * " << b;
        std::uint64_t r1 = 0, r2 = 0;
        const std::uint64_t q1 = detail::DivideHighPortable(high, divisor, r1);
        const std::uint64_t q2 = detail::DivideHigh(high, divisor, r2);
        ASSERT_TRUE(q1 == q2 && r1 == r2) << high << ":0 / " << divisor;
        // And the quotient checks out: q * d + r == high * 2^64, r < d.
        const detail::Wide back = detail::MultiplyPortable(q1, divisor);
        // An unsigned sum that wraps is smaller than its addend, which is how the carry is
        // detected on the next line.
        const std::uint64_t low = back.low + r1;
        ASSERT_TRUE(r1 < divisor && low == 0 && back.high + (low < back.low ? 1 : 0) == high)
            << high << " / " << divisor;
    }
}

}  // namespace
}  // namespace angulos
