/*
 * Prints an angle held in radians as degrees with six decimals.
 */
#include "velmor_core/angle/core.hpp"

#include <fmt/format.h>

namespace velmor_core::angle::core {

std::string display(const Angle& angle) { return fmt::format("{:.6f}°", angle.radians * kRadiansToDegrees); }

}  // namespace velmor_core::angle::core
