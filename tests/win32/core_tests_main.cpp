// The core suite's main for Windows.  The tests are the Linux ones,
// unchanged; only the x87 unit is set up first, as angulos.exe does it,
// because Windows starts a process at 53-bit precision.
#include <gtest/gtest.h>

#include <cstdio>

#include "angulos/extended.hpp"
#include "x87_precision.hpp"

int main(int argc, char** argv) {
    angulos::win32::SetExtendedPrecision();
    if (!angulos::ExtendedPrecisionHolds()) {
        std::fprintf(stderr,
                     "core_tests: the x87 precision control did not take 64 bits (control word 0x%04X)\n",
                     angulos::win32::CurrentControlWord());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
