// The scaling that both number reading and number writing share; internal
// to the core.
#pragma once

#include "angulos/extended.hpp"

namespace angulos::detail {

// value * 10^exponent through the power tables, one rounding per table
// entry used, in a fixed order.  exponent must lie in [-5119, 4999]; below
// that the caller takes zero.  The result may be infinite when it overflows.
Extended ScaleByPowerOfTen(Extended value, int exponent) noexcept;

}  // namespace angulos::detail
