// The whole public interface of the conversion library: the field set, its
// rows and their conversion, the failures, the separators, UTF-8, JSON strings
// and the floating-point set-up.  How numbers are read and written, and the
// Extended type they are computed in, are the library's own (src/).
#pragma once

#include "angulos/angle_conversions.hpp"
#include "angulos/failures.hpp"
#include "angulos/floating_point.hpp"
#include "angulos/json_string.hpp"
#include "angulos/number_format.hpp"
#include "angulos/utf8.hpp"
