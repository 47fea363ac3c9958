#pragma once
// What creation and the rebuild share.

#include <optional>

#include "fendrix_hal/hal.hpp"

namespace fendrix_hal::detail {

// The device of the Hal's adapter, as every Hal asks for it: label
// "fendrix-hal-device", the fixed limits, the memory hint.
std::optional<HalError> request_hal_device(Hal& hal);

}  // namespace fendrix_hal::detail
