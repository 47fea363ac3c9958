#pragma once
// velmor_render::sphere3d::earth — the point sets of the small Earth inside the sphere.
// The globe has radius kEarthScale of the celestial sphere.
//
//   equator_points(range, e, Δ)        0.26 (cos θ, sin θ cos e, sin θ sin e), θ = 5° i + Δ
//   outline_points(lat_lon, e, Δ)      0.26 × direction(λ + Δ, φ) turned about x by e
//   scaled_copy(points)                every point × 0.26
//   project_points(points, cam, S, D)  screen points; adds each point to S and its depth to D
//   CONTINENTS                         six coarse outlines, (latitude, longitude) in whole degrees
//   add_inner_earth(list, cam, model, opts)
//                                      the globe: disc, sunlit glow, equator, terminator,
//                                      continents and the observer
//
// e is the tilt [rad], Δ the turn [deg]. Outline pairs are (latitude, longitude)
// [deg], latitude first. The two running sums belong to the caller.

#include <array>
#include <cstdint>
#include <ranges>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_render/render_model.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::earth {

inline constexpr float kEarthScale = 0.26f;

// Integer steps of 5° (the sphere painter walks 0..72), negative ones allowed.
using StepRange = std::ranges::iota_view<std::int32_t, std::int32_t>;

std::vector<Vec3> equator_points(StepRange range, float e, float turn_deg);
std::vector<Vec3> outline_points(std::span<const std::pair<float, float>> lat_lon, float e, float turn_deg);
std::vector<Vec3> scaled_copy(std::span<const Vec3> points);
std::vector<std::pair<float, float>> project_points(std::span<const Vec3> points, const Camera& camera,
                                                    Vec3& point_sum, float& depth_sum);

struct Continent {
  std::string_view name;
  std::span<const std::pair<float, float>> lat_lon;  // (latitude, east longitude) [deg]
};
// Africa, South America, North America, Eurasia, Australia, Antarctica: 77 points.
extern const std::array<Continent, 6> CONTINENTS;

// The globe of radius 0.26 R turned by the sidereal turn T = RAMC − λg, so a
// place of longitude L stands at right ascension L + T and the observer under
// the zenith. The Sun is the first natal Bodies glyph keyed "sun"; without it
// there is no glow and no terminator and every continent is on the day side.
// A continent whose mean point has a non-positive dot product with the Sun's
// direction is on the night side. Keys: disc −0.95, glow −0.93 … −0.89, the
// rest at the depths of the globe (within ±0.26), the observer 0.01 nearer.
void add_inner_earth(DepthList& list, const Camera& camera, const RenderModel& model, const SphereOpts& opts);

}  // namespace velmor_render::sphere3d::earth
