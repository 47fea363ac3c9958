// Background stars, the Milky Way and the chart's fixed stars.

#include "velmor_render/sphere3d/starfield.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "sphere3d/detail/vec_ops.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace velmor_render::sphere3d::starfield {

using draw::DrawCommand;
using draw::Rgba;
using detail::with_alpha;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Counts of the starfield and the glow.
constexpr std::uint32_t kUniformStars = 210;
constexpr std::uint32_t kMilkyWayStars = 240;
constexpr std::uint32_t kGalacticSamples = 256;
// The discs are 360 / 54 = 6.67° apart, about 0.042 of the picture size at the camera's radius of
// 0.36. Their own radius of 0.045 makes neighbours overlap into a band; fewer discs would need a
// larger radius.
constexpr std::uint32_t kGlowDiscs = 54;
// Largest offset of a Milky Way star from the galactic equator [deg].
constexpr float kBandHalfWidthDeg = 13.0f;

// Ecliptic latitudes [deg] of the named fixed stars, rounded to 0.01°.
constexpr std::array<std::pair<std::string_view, float>, 9> kStarLatitudes = {{
    {"Regulus", 0.47f},
    {"Spica", -2.06f},
    {"Antares", -4.57f},
    {"Aldebaran", -5.47f},
    {"Pollux", 6.68f},
    {"Algol", 22.43f},
    {"Fomalhaut", -21.14f},
    {"Sirius", -39.61f},
    {"Vega", 61.73f},
}};

constexpr Rgba kFixedStar{1.0f, 0.96f, 0.84f, 1.0f};

// The unit normal of the galactic plane in the sphere frame.
Vec3 galactic_normal(float obliquity_rad) {
  return detail::normalized(equatorial_to_sphere(kGalacticPole, obliquity_rad));
}

}  // namespace

// Spreads the bits of x by shifts and odd multipliers, then scales to 0..1. The result depends on
// x alone, so the sky is the same in every picture. Input 0 gives 0, and the largest hashes round
// up to 2^32 as floats, which gives exactly 1.
float unit_hash(std::uint32_t x) {
  std::uint32_t h = x;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return static_cast<float>(h) * 0x1p-32f;
}

// Brightness acts by its square, so faint stars stay small: 1 gives a radius of 0.0037 of the
// size, 0.5 gives 0.00175 and 0 gives 0.0011.
void push_star(DepthList& list, const Camera& camera, float size, Vec3 direction, float brightness,
               float colour_value, bool dark) {
  Rgba colour{0.06f, 0.08f, 0.14f, 1.0f};
  if (dark) {
    // For an even spread of colour values about 22% of the stars are bluish, 14% reddish and the
    // rest near white. On a light palette the value is ignored.
    if (colour_value < 0.22f) {
      colour = {0.74f, 0.81f, 1.0f, 1.0f};
    } else if (colour_value > 0.86f) {
      colour = {1.0f, 0.86f, 0.72f, 1.0f};
    } else {
      colour = {0.95f, 0.96f, 1.0f, 1.0f};
    }
  }
  const auto p = camera.project(direction);
  const float b2 = brightness * brightness;
  // A unit direction has a depth of -1 to 1, so star keys run from -4 to -2, below the Earth's
  // disc at -0.95 and the figures on the sphere.
  list.emplace_back(p.depth - 3.0f,
                    DrawCommand::Circle{.cx = p.x, .cy = p.y, .r = size * (0.0026f * b2 + 0.0011f),
                                        .stroke_width = 0.0f, .stroke = std::nullopt,
                                        .fill = with_alpha(colour, (0.62f * b2 + 0.2f) * depth_alpha(p.depth))});
}

void add_starfield(DepthList& list, const Camera& camera, float size, float obliquity_rad, bool dark) {
  for (std::uint32_t i = 0; i < kUniformStars; ++i) {
    // The unsigned products wrap modulo 2^32 by definition. Each property of a star hashes its own
    // offset of the seed, so changing one constant moves the whole sky.
    const std::uint32_t s = i * 0xDAA66D2Bu;
    const std::uint32_t k = 0x9E3779B9u + i * 0x5384540Fu;
    // An even z with an even angle phi spreads the stars evenly over the surface; an even latitude
    // would crowd them at the poles.
    const float z = 2.0f * unit_hash(s) - 1.0f;
    const float rho = std::sqrt(std::max(1.0f - z * z, 0.0f));
    const float phi = kTwoPi * unit_hash(s + 0x9E3779B9u);
    push_star(list, camera, size, {rho * std::cos(phi), rho * std::sin(phi), z}, unit_hash(s + 0x3C6EF372u),
              unit_hash(k), dark);
  }

  // These stars follow the galactic plane and so depend on the obliquity, while the uniform ones
  // above are fixed in the sphere frame.
  const Vec3 normal = galactic_normal(obliquity_rad);
  const std::vector<Vec3> equator = layers::great_circle_perp(normal, kGalacticSamples);
  const float band = kBandHalfWidthDeg * detail::kDegToRad;
  for (std::uint32_t j = 0; j < kMilkyWayStars; ++j) {
    const std::uint32_t f = 0x177FD709u + j * 0x1715609Du;
    // unit_hash may return exactly 1, which wraps to sample 0.
    const auto index = static_cast<std::uint32_t>(std::floor(unit_hash(f - 0x78DDE6E4u) *
                                                             static_cast<float>(kGalacticSamples))) %
                       kGalacticSamples;
    // The product of two centred uniforms: |δ| ≤ 13°, small offsets most frequent.
    const float delta = (unit_hash(f + 0x255992D5u) - 0.5f) * (unit_hash(f - 0x3C6EF372u) - 0.5f) * 4.0f * band;
    // The equator point and the normal are perpendicular unit vectors, so the sum is again a unit
    // vector. Two hashes of 0.75 give 0.25 × 0.25 × 4 = 0.25 of the band, an offset of 3.25°.
    const Vec3 dir = detail::add(detail::scale(equator[index], std::cos(delta)), detail::scale(normal, std::sin(delta)));
    push_star(list, camera, size, dir, 0.55f * unit_hash(f + 0x61C88647u), unit_hash(f), dark);
  }
}

// Glow keys run from -5 to -3, so at equal depth a disc is painted before a star.
void add_milky_way_glow(DepthList& list, const Camera& camera, float obliquity_rad, float size,
                        std::optional<Vec3> zenith, bool dark) {
  const Vec3 normal = galactic_normal(obliquity_rad);
  const Vec3 centre = equatorial_to_sphere(kGalacticCentre, obliquity_rad);
  const Rgba colour = dark ? Rgba{0.78f, 0.82f, 0.96f, 1.0f} : Rgba{0.2f, 0.24f, 0.34f, 1.0f};
  for (const Vec3& p : layers::great_circle_perp(normal, kGlowDiscs)) {
    // k is 1 towards the galactic centre and 0 opposite it, so l runs from 1 down to 0.28; at 90°
    // from the centre it is 0.46.
    const float k = std::clamp(0.5f + 0.5f * detail::dot(p, centre), 0.0f, 1.0f);
    const float l = 0.72f * k * k + 0.28f;
    // Discs below the horizon keep 40% of their strength; without a zenith there is no horizon and
    // none is dimmed.
    const float m = zenith && detail::dot(p, *zenith) < 0.0f ? 0.4f : 1.0f;
    const auto s = camera.project(p);
    list.emplace_back(s.depth - 4.0f,
                      DrawCommand::Circle{.cx = s.x, .cy = s.y, .r = 0.045f * size, .stroke_width = 0.0f,
                                          .stroke = std::nullopt,
                                          .fill = with_alpha(colour, 0.03f * l * m * depth_alpha(s.depth))});
  }
}

// The name must match exactly, including case. An unknown star gets 0, which puts it on the
// ecliptic and cannot be told from a real latitude of 0.
float fixed_star_latitude(std::string_view name) {
  for (const auto& [star, latitude] : kStarLatitudes) {
    if (star == name) return latitude;
  }
  return 0.0f;
}

void add_fixed_star(DepthList& list, const Camera& camera, Vec3 direction, float size, std::string_view name,
                    const palette::Palette& palette) {
  const auto p = camera.project(direction);
  const float a = depth_alpha(p.depth);
  // The disc and its four rays share one key, so they stay in push order, rays over the disc.
  const float key = p.depth + 0.004f;
  list.emplace_back(key, DrawCommand::Circle{.cx = p.x, .cy = p.y, .r = 0.006f * size, .stroke_width = 0.0f,
                                             .stroke = std::nullopt, .fill = with_alpha(kFixedStar, a)});
  const float r = 0.018f * size;
  const std::array<std::pair<float, float>, 4> ends = {{{p.x + r, p.y}, {p.x - r, p.y}, {p.x, p.y + r}, {p.x, p.y - r}}};
  for (const auto& [x, y] : ends) {
    list.emplace_back(key, DrawCommand::Line{.x1 = p.x, .y1 = p.y, .x2 = x, .y2 = y,
                                             .color = with_alpha(kFixedStar, 0.8f * a), .width = 0.9f});
  }
  // The name is projected from 10% farther out and takes its key and fade from that point.
  const auto t = camera.project(detail::scale(direction, 1.1f));
  list.emplace_back(t.depth + 0.005f,
                    DrawCommand::Text{.x = t.x, .y = t.y, .size = 0.017f * size,
                                      .color = with_alpha(palette.ink, palette.ink.a * depth_alpha(t.depth)),
                                      .anchor = draw::TextAnchor::Middle, .text = std::string(name)});
}

}  // namespace velmor_render::sphere3d::starfield
