// The Extended arithmetic and the floating-point set-up the whole core
// relies on: 64-bit rounding at run time, the helpers that read its bits,
// and a processor state that no failure changes.
#include "extended.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "angulos/conversion.hpp"
#include "bits.hpp"
#include "extended_internal.hpp"
#include "read_number.hpp"
#include "software_extended.hpp"

namespace angulos {
namespace {

using testing::Bits;
using testing::U16;

Extended Read(const std::string& text) { return ReadNumber(U16(text)); }

TEST(ExtendedArithmetic, RoundsToSixtyFourBitsAtRunTime) { EXPECT_TRUE(ExtendedPrecisionHolds()); }

TEST(ExtendedArithmetic, SetUpHoldsAndNamesTheConfiguredExtended) {
    EXPECT_TRUE(SetUpFloatingPoint());
#if defined(ANGULOS_EXTENDED_X87)
    EXPECT_STREQ(ExtendedName(), "x87");
    EXPECT_EQ(detail::X87ControlWord(), kX87ControlWord);
#else
    EXPECT_STREQ(ExtendedName(), "software");
    static_assert(std::is_same_v<Extended, SoftwareExtended>);
#endif
}

TEST(ExtendedHelpers, BinaryExponentAcrossTheRange) {
    struct Case {
        Extended value;
        int exponent;  // floor(log2 |value|)
    };
    for (const Case& c : {Case{1.0, 0}, Case{1.5, 0}, Case{0.75, -1}, Case{38.7198, 5}, Case{1e-300, -997},
                          Case{Read("1e4000"), 13287}, Case{-Read("1e-4000"), -13288},
                          Case{std::numeric_limits<Extended>::max(), 16383},
                          Case{std::numeric_limits<Extended>::min(), -16382},
                          Case{std::numeric_limits<Extended>::denorm_min(), -16445},
                          Case{std::numeric_limits<Extended>::min() / 3.0, -16384}}) {
        EXPECT_EQ(detail::BinaryExponent(c.value), c.exponent) << Bits(c.value);
#if defined(ANGULOS_EXTENDED_X87)
        EXPECT_EQ(detail::BinaryExponent(c.value), std::ilogb(c.value)) << Bits(c.value);
#endif
    }
}

TEST(ExtendedHelpers, RoundToInt64TiesToEven) {
    struct Case {
        Extended value;
        std::int64_t rounded;
    };
    for (const Case& c :
         {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-2.5, -2}, Case{testing::NextAwayFromZero(2.5), 3},
          Case{Extended(999999999999999999) + 0.5, 1000000000000000000},
          Case{Extended(2399999999999999999) + 0.5, 2400000000000000000},
          Case{Extended(123456789012345678), 123456789012345678}}) {
        EXPECT_EQ(detail::RoundToInt64(c.value), c.rounded) << static_cast<double>(c.value);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The SSE control and status register, read straight from the processor so
// that the check does not depend on one C library's fenv_t; the x87 control
// word is the core's own reading.
std::uint32_t Mxcsr() {
    std::uint32_t word;
    __asm__ volatile("stmxcsr %0" : "=m"(word));
    return word;
}

TEST(FloatingPointState, FailuresLeaveTheControlSettingsAsTheyWere) {
    // Every exception stays masked (so nothing can trap), the rounding mode
    // and the x87 precision stay as they were, whichever failure is raised.
    const std::uint16_t x87_before = detail::X87ControlWord();
    const std::uint32_t sse_before = Mxcsr();
    EXPECT_THROW(ToDouble(ReadNumber(u"1e4000")), OverflowFailure);
    EXPECT_THROW(ReadNumber(u"1e4999"), ReadingFailure);
    EXPECT_THROW(TruncToInt64(std::numeric_limits<Extended>::quiet_NaN()), InvalidOperationFailure);
    EXPECT_THROW(TruncToInt64(1e300), InvalidOperationFailure);
    EXPECT_EQ(detail::X87ControlWord(), x87_before);
    EXPECT_EQ(Mxcsr() & ~0x3Fu, sse_before & ~0x3Fu);  // all but the sticky flags
    EXPECT_EQ(detail::X87ControlWord() & 0x3F, 0x3F);  // all six x87 exceptions masked
    EXPECT_EQ((Mxcsr() >> 7) & 0x3F, 0x3Fu);           // and all six SSE ones
    EXPECT_TRUE(ExtendedPrecisionHolds());
}
#endif

}  // namespace
}  // namespace angulos
