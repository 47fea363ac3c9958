/*
 * Picks the next focus target and computes scroll corrections, without keeping state.
 */
#include "fendrix_compositor/render/hit.hpp"

#include <algorithm>

namespace fendrix_compositor::render::hit {

std::optional<std::uint64_t> next_focus(const std::vector<std::uint64_t>& order,
                                        std::optional<std::uint64_t> current, bool backwards) {
  const std::size_t n = order.size();
  if (n == 0) return std::nullopt;
  if (current) {
    const auto it = std::find(order.begin(), order.end(), *current);
    if (it != order.end()) {
      const std::size_t j = std::size_t(it - order.begin());
      // Adding n first keeps the unsigned index from wrapping below zero when j is 0.
      return order[backwards ? (j + n - 1) % n : (j + 1) % n];
    }
  }
  return backwards ? order[n - 1] : order[0];
}

float reveal_delta(float y0, float y1, float top, float bottom) {
  if (y0 < top) return y0 - top;
  // An item taller than the view aligns its top instead: for a view of 0 to 100 and an item from
  // 50 to 250, the result is 50, not 150.
  if (y1 > bottom) return std::min(y1 - bottom, y0 - top);
  return 0.0f;
}

float clamp_rest(float r, float d) {
  // The limit may have either sign, and std::clamp needs its lower bound first.
  if (d >= 0.0f) return std::clamp(r, 0.0f, d);
  return std::clamp(r, d, 0.0f);
}

}  // namespace fendrix_compositor::render::hit
