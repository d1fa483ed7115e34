// The x87 unit's control word, set as the conversions need it.
//
// Windows starts a process with the precision control at 53 bits (and the
// MinGW runtime's start-up may reset it again), while every Extended step
// of the conversions must round to the full 64-bit significand.  The
// program therefore sets the word itself, before anything computes, and
// then checks with angulos::ExtendedPrecisionHolds() that it took.
#pragma once

namespace angulos::win32 {

// 0x037F: the six exception masks set (invalid operation, denormal, zero
// divide, overflow, underflow, precision), precision control 11 (64 bits),
// rounding control 00 (to nearest, ties to even).  Overflow and invalid
// operations are detected from the values, never by a trap.
inline constexpr unsigned short kExtendedControlWord = 0x037F;

// MSVCRT's _controlfp cannot set the precision control on x86-64, so the
// word is loaded directly; pending exception flags are cleared first so
// that unmasking nothing cannot raise a stale one.
inline void SetExtendedPrecision() noexcept {
    const unsigned short word = kExtendedControlWord;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

inline unsigned short CurrentControlWord() noexcept {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

}  // namespace angulos::win32
