// The core's floating-point set-up, which angulos.exe and this suite run
// first, with the x87 Extended that both Windows builds use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "extended.hpp"
#include "extended_internal.hpp"

namespace {

void LoadControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

class X87Precision : public testing::Test {
protected:
    // Whatever a test did to the unit, the rest of the suite runs as set up.
    void TearDown() override { angulos::SetUpFloatingPoint(); }
};

TEST_F(X87Precision, TheWordIsSixtyFourBitsNearestAllMasked) {
    EXPECT_TRUE(angulos::SetUpFloatingPoint());
    EXPECT_EQ(angulos::detail::X87ControlWord(), angulos::kX87ControlWord);
    EXPECT_TRUE(angulos::ExtendedPrecisionHolds());
}

// The word a Windows process starts with: precision control 10, 53 bits.
// The probe has to notice it, and the set-up has to undo it.
TEST_F(X87Precision, RepairsTheFiftyThreeBitStartOfAWindowsProcess) {
    LoadControlWord(0x027F);
    EXPECT_FALSE(angulos::ExtendedPrecisionHolds());
    EXPECT_TRUE(angulos::SetUpFloatingPoint());
    EXPECT_EQ(angulos::detail::X87ControlWord(), angulos::kX87ControlWord);
    EXPECT_TRUE(angulos::ExtendedPrecisionHolds());
}

// Rounding toward zero and unmasked overflow and invalid-operation traps
// are put back too.
TEST_F(X87Precision, PutsBackRoundingToNearestAndTheExceptionMasks) {
    LoadControlWord(0x0F72);
    EXPECT_TRUE(angulos::SetUpFloatingPoint());
    EXPECT_EQ(angulos::detail::X87ControlWord(), angulos::kX87ControlWord);

    // Three quarters of a unit in the last place above one: to nearest it
    // is one unit up, toward zero it would stay one.
    volatile angulos::Extended one = 1.0L;
    volatile angulos::Extended sum = one + 0x1.8p-64L;
    EXPECT_EQ(sum, 1.0L + 0x1p-63L);

    // With the overflow trap unmasked this would end the process.
    volatile angulos::Extended largest = std::numeric_limits<angulos::Extended>::max();
    volatile angulos::Extended product = largest * largest;
    EXPECT_TRUE(std::isinf(product));
}

}  // namespace
