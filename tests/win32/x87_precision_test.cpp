// The x87 set-up that angulos.exe and this suite run first.
#include "x87_precision.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "angulos/extended.hpp"

namespace {

void LoadControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

class X87Precision : public testing::Test {
protected:
    // Whatever a test did to the unit, the rest of the suite runs as set up.
    void TearDown() override { angulos::win32::SetExtendedPrecision(); }
};

TEST_F(X87Precision, TheWordIsSixtyFourBitsNearestAllMasked) {
    angulos::win32::SetExtendedPrecision();
    EXPECT_EQ(angulos::win32::CurrentControlWord(), 0x037F);
    EXPECT_TRUE(angulos::ExtendedPrecisionHolds());
}

// The word a Windows process starts with: precision control 10, 53 bits.
// The probe has to notice it, and the set-up has to undo it.
TEST_F(X87Precision, RepairsTheFiftyThreeBitStartOfAWindowsProcess) {
    LoadControlWord(0x027F);
    EXPECT_FALSE(angulos::ExtendedPrecisionHolds());
    angulos::win32::SetExtendedPrecision();
    EXPECT_EQ(angulos::win32::CurrentControlWord(), 0x037F);
    EXPECT_TRUE(angulos::ExtendedPrecisionHolds());
}

// Rounding toward zero and unmasked overflow and invalid-operation traps
// are put back too.
TEST_F(X87Precision, PutsBackRoundingToNearestAndTheExceptionMasks) {
    LoadControlWord(0x0F72);
    angulos::win32::SetExtendedPrecision();
    EXPECT_EQ(angulos::win32::CurrentControlWord(), 0x037F);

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
