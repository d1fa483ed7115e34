// The whole public interface of the conversion library.
#pragma once

#include "angulos/angle_conversions.hpp"
#include "angulos/extended.hpp"
#include "angulos/failures.hpp"
#include "angulos/number_format.hpp"
#include "angulos/read_number.hpp"
#include "angulos/utf8.hpp"
#include "angulos/write_number.hpp"
