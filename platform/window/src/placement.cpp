#include "placement.hpp"

#include <algorithm>
#include <cstdint>

namespace platform_window::detail {

namespace {

std::int32_t place_on_axis(std::int32_t origin, std::uint32_t screen, std::uint32_t window) {
  if (window >= screen) return origin;
  return origin + static_cast<std::int32_t>((screen - window) / 2);
}

// The near edge of a window of `size` moved by the least that keeps
// [edge, edge + size) within [origin, origin + screen); size ≤ screen.
std::int32_t keep_on_axis(std::int32_t origin, std::uint32_t screen, std::int32_t edge, std::uint32_t size) {
  const std::int64_t last = std::int64_t{origin} + screen - size;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(edge, origin, last));
}

}  // namespace

Placement keep_on_screen(PhysicalPosition screen_origin, PhysicalSize screen, PhysicalPosition at,
                         PhysicalSize window) {
  const PhysicalSize size{std::min(window.width, screen.width), std::min(window.height, screen.height)};
  return {{keep_on_axis(screen_origin.x, screen.width, at.x, size.width),
           keep_on_axis(screen_origin.y, screen.height, at.y, size.height)},
          size};
}

PhysicalPosition place_on_screen(PhysicalPosition screen_origin, PhysicalSize screen, PhysicalSize window) {
  return {place_on_axis(screen_origin.x, screen.width, window.width),
          place_on_axis(screen_origin.y, screen.height, window.height)};
}

}  // namespace platform_window::detail
