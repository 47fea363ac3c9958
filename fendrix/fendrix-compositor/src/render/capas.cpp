#include "fendrix_compositor/render/capas.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform_unicode/utf8.hpp"

namespace fendrix_compositor::render::capas {

OverBox node_extent(const fendrix_layout::Rect& r, const std::optional<Shadow>& shadow) {
  OverBox e{r.x, r.y, r.x + r.w, r.y + r.h};
  if (shadow) {
    const float reach = float(3.0 * shadow->blur + shadow->spread);
    const float ox = float(shadow->offset[0]), oy = float(shadow->offset[1]);
    e.x1 = std::max(e.x1, r.x + r.w + ox + reach);
    e.y1 = std::max(e.y1, r.y + r.h + oy + reach);
    e.x0 = std::min(e.x0, r.x + ox - reach);
    e.y0 = std::min(e.y0, r.y + oy - reach);
  }
  return e;
}

bool debug_over_switch(const char* value) {
  return value != nullptr && platform_unicode::is_well_formed_utf8(value);
}

bool debug_over_enabled() {
  // Read once per process; any valid value, "0" and empty included, is on.
  static const bool on = debug_over_switch(std::getenv("FENDRIX_DEBUG_OVER"));
  return on;
}

}  // namespace fendrix_compositor::render::capas
