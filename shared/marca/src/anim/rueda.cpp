// The colour wheel that fills the cross, and the accent colours taken from it.

#include <algorithm>
#include <cmath>

#include "anim/detail.hpp"

namespace marca::anim {
namespace {

// The wheel's chroma and the floor added to every channel: each channel of a
// base colour lies between 0.084 · 255 = 21.42 and 0.84 · 255 = 214.2.
constexpr float kCroma = 0.756f;
constexpr float kSuelo = 0.084f;

// The HSV sector colour of a hue in [0, 360), chroma kCroma, without the floor.
Rgbf sector(float h) {
  const float hp = h / 60.0f;
  const float x = kCroma * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  const std::int64_t k = detail::a_i64(hp);
  switch (k) {
    case 0: return {kCroma, x, 0.0f};
    case 1: return {x, kCroma, 0.0f};
    case 2: return {0.0f, kCroma, x};
    case 3: return {0.0f, x, kCroma};
    case 4: return {x, 0.0f, kCroma};
    default: return {kCroma, 0.0f, x};
  }
}

float modulo_360(float h) {
  h = std::fmod(h, 360.0f);
  if (h < 0.0f) h += 360.0f;
  return h;
}

}  // namespace

Rgbf color_conico_girado(float ux, float uy, float degrees) {
  // atan2(ux, −uy) is 0 straight up and grows clockwise on screen; the
  // negative factor makes the hue fall clockwise.
  const float h = modulo_360(std::atan2(ux, -uy) * -57.29578f + degrees + 23.0f);
  const Rgbf c = sector(h);
  const float rho = std::sqrt(ux * ux + uy * uy);
  // 1.774 = 2.5 − 0.726, from the hole's edge to the arm tip.
  const float t = std::clamp((rho - detail::kHueco) / 1.774f, 0.0f, 1.0f);
  const float wt = 0.82f * std::exp(-t / 0.3f);
  auto canal = [wt](float ch) {
    const float v = (ch + kSuelo) * 255.0f;
    return v + wt * (255.0f - v);
  };
  return {canal(c.r), canal(c.g), canal(c.b)};
}

Rgbf color_conico(float ux, float uy) { return color_conico_girado(ux, uy, 0.0f); }

std::vector<Rgb8> acento_gradiente_arco(float hue, std::size_t steps, float arc) {
  const std::size_t n = std::max<std::size_t>(steps, 2);
  std::vector<Rgb8> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(n - 1);
    const Rgbf c = sector(modulo_360(hue + 23.0f - (f - 0.5f) * arc));
    auto canal = [](float ch) {
      // Nearest integer, halves away from zero, then clamped.
      return detail::a_byte(std::round((ch + kSuelo) * 255.0f));
    };
    out.push_back({canal(c.r), canal(c.g), canal(c.b)});
  }
  return out;
}

std::vector<Rgb8> acento_gradiente(float hue, std::size_t steps) { return acento_gradiente_arco(hue, steps, 60.0f); }

}  // namespace marca::anim
