#include "angulos/extended.hpp"

namespace angulos {

bool ExtendedPrecisionHolds() noexcept {
    // volatile keeps the compiler from folding the sum at compile time,
    // where it would be computed in the compiler's precision, not the FPU's.
    volatile Extended one = 1.0L;
    volatile Extended tiny = 0x1p-63L;
    volatile Extended sum = one + tiny;
    return sum != one;
}

}  // namespace angulos
