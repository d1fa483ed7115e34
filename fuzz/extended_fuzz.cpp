// The software Extended against the x87 on operands the fuzzer picks: every
// operation and conversion must give the same bits (a NaN counts as any
// NaN).  A mismatch prints both operands and both results as bits, then
// aborts.
//
// Input: 20 bytes, two operands of 2 bytes sign and exponent and 8 bytes
// significand, little-endian.  Each is made a canonical encoding first (the
// leading bit set exactly when the exponent field is not zero), since the
// conversions never produce the x87's unnormals and pseudo-denormals.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extended.hpp"
#include "extended_internal.hpp"

namespace {

using angulos::SoftwareExtended;

static_assert(std::is_same_v<angulos::Extended, long double>, "the comparison needs the x87 Extended");

struct Fields {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
};

Fields Canonical(Fields f) {
    constexpr std::uint64_t kLeading = std::uint64_t{1} << 63;
    const bool zero_field = (f.sign_exponent & 0x7FFF) == 0;
    f.significand = zero_field ? f.significand & ~kLeading : f.significand | kLeading;
    return f;
}

Fields Read(const std::uint8_t* data) {
    Fields f;
    std::memcpy(&f.sign_exponent, data, 2);
    std::memcpy(&f.significand, data + 2, 8);
    return Canonical(f);
}

Fields Of(long double v) { return {angulos::SignExponentOf(v), angulos::SignificandOf(v)}; }
Fields Of(SoftwareExtended v) { return {v.SignExponent(), v.Significand()}; }

[[noreturn]] void Mismatch(const char* what, Fields a, Fields b, Fields x87, Fields soft) {
    std::fprintf(stderr, "%s of %04X %016llX and %04X %016llX: x87 %04X %016llX, software %04X %016llX\n",
                 what, a.sign_exponent, static_cast<unsigned long long>(a.significand), b.sign_exponent,
                 static_cast<unsigned long long>(b.significand), x87.sign_exponent,
                 static_cast<unsigned long long>(x87.significand), soft.sign_exponent,
                 static_cast<unsigned long long>(soft.significand));
    std::abort();
}

void Check(const char* what, Fields a, Fields b, long double x, SoftwareExtended s) {
    if (std::isnan(x) && IsNaN(s)) return;
    const Fields fx = Of(x), fs = Of(s);
    if (std::isnan(x) != IsNaN(s) || fx.sign_exponent != fs.sign_exponent ||
        fx.significand != fs.significand) {
        Mismatch(what, a, b, fx, fs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 20) return 0;
    const Fields a = Read(data), b = Read(data + 10);
    const long double xa = angulos::ExtendedFromFields(a.sign_exponent, a.significand);
    const long double xb = angulos::ExtendedFromFields(b.sign_exponent, b.significand);
    const SoftwareExtended sa = SoftwareExtended::FromBits(a.sign_exponent, a.significand);
    const SoftwareExtended sb = SoftwareExtended::FromBits(b.sign_exponent, b.significand);

    Check("sum", a, b, xa + xb, sa + sb);
    Check("difference", a, b, xa - xb, sa - sb);
    Check("product", a, b, xa * xb, sa * sb);
    Check("quotient", a, b, xa / xb, sa / sb);
    Check("trunc", a, a, std::trunc(xa), Trunc(sa));
    if ((xa < xb) != (sa < sb) || (xa == xb) != (sa == sb) || (xa > xb) != (sa > sb)) {
        Mismatch("comparison", a, b, a, b);
    }

    const double xd = static_cast<double>(xa), sd = static_cast<double>(sa);
    std::uint64_t xbits, sbits;
    std::memcpy(&xbits, &xd, 8);
    std::memcpy(&sbits, &sd, 8);
    if (std::isnan(xd) ? !std::isnan(sd) : xbits != sbits) {
        Mismatch("rounding to Double", a, a, {0, xbits}, {0, sbits});
    }
    // The Double back, exactly.
    Check("Double to Extended", a, a, static_cast<long double>(xd), SoftwareExtended(xd));

    const std::int64_t xr = angulos::detail::RoundToInt64(xa), sr = angulos::detail::RoundToInt64(sa);
    if (xr != sr) {
        Mismatch("rounding to int64", a, a, {0, static_cast<std::uint64_t>(xr)},
                 {0, static_cast<std::uint64_t>(sr)});
    }
    if (xa >= -0x1p63L && xa < 0x1p63L) {
        const std::int64_t xt = angulos::detail::TruncateToInt64(xa),
                           st = angulos::detail::TruncateToInt64(sa);
        if (xt != st) {
            Mismatch("truncation to int64", a, a, {0, static_cast<std::uint64_t>(xt)},
                     {0, static_cast<std::uint64_t>(st)});
        }
    }
    return 0;
}
