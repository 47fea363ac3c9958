#include <cmath>
#include <string>

#include "draw/number_forms.hpp"
#include "velmor_render/draw.hpp"

namespace velmor_render::draw {

namespace {

// channel × 255 in f32, rounded half away from zero, clamped to 0..255; NaN → 0.
int css_channel(float channel) {
  const float scaled = std::round(channel * 255.0f);
  if (!(scaled > 0.0f)) return 0;
  if (scaled > 255.0f) return 255;
  return static_cast<int>(scaled);
}

}  // namespace

std::string Rgba::to_css() const {
  return "rgba(" + std::to_string(css_channel(r)) + ',' + std::to_string(css_channel(g)) + ',' +
         std::to_string(css_channel(b)) + ',' + detail::shortest(a) + ')';
}

}  // namespace velmor_render::draw
