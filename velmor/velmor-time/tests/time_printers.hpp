#pragma once
// GoogleTest printers, so that a failing comparison shows the values as text.

#include <ostream>

#include "velmor_time/errors.hpp"

namespace velmor_time {
inline void PrintTo(const TimeError& e, std::ostream* os) { *os << debug(e); }
}  // namespace velmor_time
