#pragma once
// The canvas colour, and the 8-bit quantisation both drawing back ends apply
// before anything is drawn, so that colours equal in 8-bit precision draw
// identical pixels.

namespace mordet_render::color {

// Straight alpha, channels nominally 0..1.
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// One channel clamped to 0..1 (NaN → 0), × 255, rounded half away from zero, ÷ 255.
float quantize_channel(float v);
Color quantize(Color c);

}  // namespace mordet_render::color
