/*
 * Makes the points of the small globe, all scaled by kEarthScale in the frame of the sphere, and
 * projects them to the screen. Geographic longitudes become right ascensions by adding turn_deg,
 * and a turn by e about the x axis then tilts them; the globe painter passes the negated obliquity
 * as e.
 */
#include <cmath>

#include "velmor_render/sphere3d/earth.hpp"

namespace velmor_render::sphere3d::earth {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

std::vector<Vec3> equator_points(StepRange range, float e, float turn_deg) {
  const float ce = std::cos(e), se = std::sin(e);
  std::vector<Vec3> out;
  out.reserve(range.size());
  for (const std::int32_t i : range) {
    // Sample 3 with a turn of 10° stands at 25°.
    const float t = (5.0f * static_cast<float>(i) + turn_deg) * kDegToRad;
    // This is rotate_x written out for a point with z = 0.
    out.push_back({kEarthScale * std::cos(t), kEarthScale * (std::sin(t) * ce), kEarthScale * (std::sin(t) * se)});
  }
  return out;
}

std::vector<Vec3> outline_points(std::span<const std::pair<float, float>> lat_lon, float e, float turn_deg) {
  std::vector<Vec3> out;
  out.reserve(lat_lon.size());
  for (const auto& [lat, lon] : lat_lon) {
    const Vec3 p = rotate_x(direction(lon + turn_deg, lat), e);
    out.push_back({kEarthScale * p.x, kEarthScale * p.y, kEarthScale * p.z});
  }
  return out;
}

std::vector<Vec3> scaled_copy(std::span<const Vec3> points) {
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back({kEarthScale * p.x, kEarthScale * p.y, kEarthScale * p.z});
  return out;
}

// Adds to point_sum and depth_sum without resetting them, so the caller must start both at zero
// and divide by the count itself.
std::vector<std::pair<float, float>> project_points(std::span<const Vec3> points, const Camera& camera,
                                                    Vec3& point_sum, float& depth_sum) {
  std::vector<std::pair<float, float>> out;
  out.reserve(points.size());
  for (const Vec3& p : points) {
    const auto s = camera.project(p);
    out.emplace_back(s.x, s.y);
    point_sum = {point_sum.x + p.x, point_sum.y + p.y, point_sum.z + p.z};
    depth_sum += s.depth;
  }
  return out;
}

}  // namespace velmor_render::sphere3d::earth
