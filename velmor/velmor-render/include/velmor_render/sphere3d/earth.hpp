#pragma once
// velmor_render::sphere3d::earth — the point sets of the small Earth inside the sphere.
// The globe has radius kEarthScale of the celestial sphere.
//
//   equator_points(range, e, Δ)        0.26 (cos θ, sin θ cos e, sin θ sin e), θ = 5° i + Δ
//   outline_points(lat_lon, e, Δ)      0.26 × direction(λ + Δ, φ) turned about x by e
//   scaled_copy(points)                every point × 0.26
//   project_points(points, cam, S, D)  screen points; adds each point to S and its depth to D
//
// e is the tilt [rad], Δ the turn [deg]. Outline pairs are (latitude, longitude)
// [deg], latitude first. The two running sums belong to the caller.

#include <cstdint>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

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

}  // namespace velmor_render::sphere3d::earth
