#pragma once
// Where a new window goes on its screen, from its size in device pixels: on
// each axis centred when it fits, else at the screen's near edge, so that
// it lies wholly on the screen wherever it fits and its top-left corner is
// on the screen where it does not.

#include "platform_window/types.hpp"

namespace platform_window::detail {

PhysicalPosition place_on_screen(PhysicalPosition screen_origin, PhysicalSize screen, PhysicalSize window);

}  // namespace platform_window::detail
