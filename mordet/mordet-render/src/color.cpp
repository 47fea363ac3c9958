/*
 * Snaps channels to 256 levels: 0.5 × 255 = 127.5 rounds to 128, giving 128/255, about 0.502.
 */
#include "mordet_render/color.hpp"

#include <cmath>

namespace mordet_render::color {

float quantize_channel(float v) {
  const float clamped = std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f);
  return std::round(clamped * 255.0f) / 255.0f;
}

Color quantize(Color c) {
  return {quantize_channel(c.r), quantize_channel(c.g), quantize_channel(c.b), quantize_channel(c.a)};
}

}  // namespace mordet_render::color
