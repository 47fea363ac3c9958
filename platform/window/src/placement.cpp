#include "placement.hpp"

#include <cstdint>

namespace platform_window::detail {

namespace {

std::int32_t place_on_axis(std::int32_t origin, std::uint32_t screen, std::uint32_t window) {
  if (window >= screen) return origin;
  return origin + static_cast<std::int32_t>((screen - window) / 2);
}

}  // namespace

PhysicalPosition place_on_screen(PhysicalPosition screen_origin, PhysicalSize screen, PhysicalSize window) {
  return {place_on_axis(screen_origin.x, screen.width, window.width),
          place_on_axis(screen_origin.y, screen.height, window.height)};
}

}  // namespace platform_window::detail
