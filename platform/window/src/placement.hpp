#pragma once
// Where a window goes on its screen. A new one, placed from its size in device pixels: on
// each axis centred when it fits, else at the screen's near edge, so that
// it lies wholly on the screen wherever it fits and its top-left corner is
// on the screen where it does not. One whose size changed (a new scale)
// keeps its place where it still fits, and otherwise moves, and shrinks if it
// must, onto the screen.

#include "platform_window/types.hpp"

namespace platform_window::detail {

PhysicalPosition place_on_screen(PhysicalPosition screen_origin, PhysicalSize screen, PhysicalSize window);

struct Placement {
  PhysicalPosition position;
  PhysicalSize size;
  bool operator==(const Placement&) const = default;
};

// Where a window that is at `at` with `window`'s size goes to lie wholly on
// the screen: on each axis no larger than the screen, and moved by the least
// that brings it inside (a window already inside stays where it is).
Placement keep_on_screen(PhysicalPosition screen_origin, PhysicalSize screen, PhysicalPosition at,
                         PhysicalSize window);

}  // namespace platform_window::detail
