// The failing primitives as the conversions use them inside the core: each
// returns its value or the failure that took its place, and a conversion
// stops at the first failure and hands it on.  The public functions of the
// same names (ReadNumber, ToDouble and TruncToInt64 in read_number.hpp,
// WholeDotDigits in write_number.hpp) throw that failure instead.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "angulos/failures.hpp"
#include "extended.hpp"
#include "extended_internal.hpp"

namespace angulos {

// A value, or the failure that took its place.
template <class T>
class Checked {
public:
    Checked(T value) : value_(std::move(value)) {}              // NOLINT: a value is a success
    Checked(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: and a failure is not

    bool ok() const noexcept { return !failure_.has_value(); }
    // The value; only when ok().
    const T& operator*() const noexcept { return value_; }
    T& operator*() noexcept { return value_; }
    const T* operator->() const noexcept { return &value_; }
    // The failure, handed on; only when not ok().  Moved, not copied: a
    // reading failure quotes its whole text, which may be a pasted million
    // characters.
    Failure TakeFailure() noexcept { return std::move(*failure_); }

private:
    T value_{};
    std::optional<Failure> failure_;
};

// The value, or the failure thrown as the exception of its kind.
template <class T>
T ValueOrThrow(Checked<T> result) {
    if (!result.ok()) ThrowFailure(result.TakeFailure());
    return std::move(*result);
}

namespace checked {

// As angulos::ReadNumber.
Checked<Extended> ReadNumber(std::u16string_view text);

// As angulos::ReadNumber(ReplaceCommas(text)), without the copy: the same
// value, or the same failure quoting the text with its commas replaced.
Checked<Extended> ReadNumberWithCommasReplaced(std::u16string_view text);

// As angulos::ToDouble.  One rounding, to nearest even; below 2^-1022 to a
// multiple of 2^-1074.
inline Checked<double> ToDouble(Extended value) {
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded)) return MakeOverflowFailure();
    return rounded;
}

// As angulos::TruncToInt64, for an Extended and for a Double.
inline Checked<std::int64_t> TruncToInt64(Extended value) {
    // The comparisons are false for a NaN, so it fails here too.  -2^63 is
    // the one value of magnitude 2^63 that fits.
    constexpr double kLimit = 0x1p63;
    if (!(value >= Extended(-kLimit) && value < Extended(kLimit))) return MakeInvalidOperationFailure();
    return detail::TruncateToInt64(value);
}
inline Checked<std::int64_t> TruncToInt64(double value) {
    constexpr double kLimit = 0x1p63;
    if (!(value >= -kLimit && value < kLimit)) return MakeInvalidOperationFailure();
    return static_cast<std::int64_t>(value);
}

}  // namespace checked
}  // namespace angulos
