#include "extended.hpp"

#include <cstdint>

#include "extended_internal.hpp"

namespace angulos {

#if defined(ANGULOS_EXTENDED_X87)

const char* ExtendedName() noexcept { return "x87"; }

bool SetUpFloatingPoint() noexcept {
    // Pending exception flags are cleared first, so that loading a word
    // cannot raise a stale one.  MSVCRT's _controlfp cannot set the
    // precision control on x86-64, so the word is loaded directly.
    const unsigned short word = kX87ControlWord;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
    return ExtendedPrecisionHolds();
}

#else

const char* ExtendedName() noexcept { return "software"; }

bool SetUpFloatingPoint() noexcept { return ExtendedPrecisionHolds(); }

#endif

#if defined(__x86_64__) || defined(__i386__)
unsigned short detail::X87ControlWord() noexcept {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}
#endif

bool ExtendedPrecisionHolds() noexcept {
    // volatile keeps the compiler from folding the sum at compile time,
    // where it would be computed in the compiler's precision, not the FPU's.
    volatile double one = 1.0;
    volatile double tiny = 0x1p-63;
    const Extended sum = Extended(one) + Extended(tiny);
    return sum != Extended(one);
}

}  // namespace angulos
