// The core suite's main for Windows.  The tests are the Linux ones,
// unchanged; only the floating-point set-up comes first, as angulos.exe
// does it, because Windows starts a process at 53-bit x87 precision.
#include <gtest/gtest.h>

#include <cstdio>

#include "angulos/floating_point.hpp"
#include "extended_internal.hpp"

int main(int argc, char** argv) {
    if (!angulos::SetUpFloatingPoint()) {
        std::fprintf(stderr,
                     "core_tests: the x87 precision control did not take 64 bits (control word 0x%04X)\n",
                     angulos::detail::X87ControlWord());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
