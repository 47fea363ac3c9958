/*
 * Samples circles on the unit sphere and projects points to the screen. Most curves come in two
 * forms: one takes angles or a normal and works out the constant factors, then calls the other,
 * which fills an index range. A point depends only on its index, n and those factors, so a partial
 * range gives the same values as that part of the whole curve. No curve repeats its first point at
 * the end; whoever draws it has to close it.
 */
#include <cmath>
#include <numbers>

#include "velmor_render/sphere3d.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace velmor_render::sphere3d {

namespace {

// Degrees to radians as the render library writes it (π/180 rounded to f32).
constexpr float kDegToRad = 0.017453292f;

// t = i/n × 360° [rad]: the step of ring and parallel.
float degree_step(std::uint32_t i, std::uint32_t n) {
  // Divides first and multiplies after, while radian_step divides last. The two can round
  // differently, so swapping one for the other may shift points in the last digits.
  return static_cast<float>(i) / static_cast<float>(n) * 360.0f * kDegToRad;
}
// t = 2π i/n: the step of meridian and great circle.
float radian_step(std::uint32_t i, std::uint32_t n) {
  return 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
}

// With n = 0 the range is empty, so the step functions never divide by zero.
IndexRange whole(std::uint32_t n) { return IndexRange(0u, n); }

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec3 scaled(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }

}  // namespace

Vec3 direction(float a_deg, float d_deg) {
  const float a = a_deg * kDegToRad;
  const float d = d_deg * kDegToRad;
  return {std::cos(a) * std::cos(d), std::sin(a) * std::cos(d), std::sin(d)};
}

// A positive e turns +y towards +z: (0, 1, 0) becomes (0, cos e, sin e).
Vec3 rotate_x(Vec3 p, float e) {
  const float c = std::cos(e), s = std::sin(e);
  return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

std::vector<Vec3> rotated_copy(std::span<const Vec3> points, float e) {
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back(rotate_x(p, e));
  return out;
}

std::vector<Vec3> constellation_points(std::span<const std::pair<float, float>> ra_dec, float e) {
  std::vector<Vec3> out;
  out.reserve(ra_dec.size());
  for (const auto& [ra, dec] : ra_dec) out.push_back(rotate_x(direction(ra, dec), e));
  return out;
}

// With n = 4 the points stand at 0°, 90°, 180° and 270°.
std::vector<Vec3> ring_points(std::uint32_t n, IndexRange range) {
  std::vector<Vec3> out;
  out.reserve(range.size());
  for (const std::uint32_t i : range) {
    const float t = degree_step(i, n);
    out.push_back({std::cos(t), std::sin(t), 0.0f});
  }
  return out;
}
std::vector<Vec3> ring_points(std::uint32_t n) { return ring_points(n, whole(n)); }

// Here a and b are the cosine and sine of the longitude. The curve is a full circle through both
// poles: past t = 90° the cosine turns negative and the points run down the opposite meridian.
std::vector<Vec3> meridian_points(std::uint32_t n, IndexRange range, float a, float b) {
  std::vector<Vec3> out;
  out.reserve(range.size());
  for (const std::uint32_t i : range) {
    const float t = radian_step(i, n);
    out.push_back({a * std::cos(t), b * std::cos(t), std::sin(t)});
  }
  return out;
}
std::vector<Vec3> meridian_points(float longitude_deg, std::uint32_t n) {
  const float l = longitude_deg * kDegToRad;
  return meridian_points(n, whole(n), std::cos(l), std::sin(l));
}

// Here r and h are the cosine and sine of the latitude: 60° gives a circle of radius 0.5 at height
// 0.866.
std::vector<Vec3> parallel_points(std::uint32_t n, IndexRange range, float r, float h) {
  std::vector<Vec3> out;
  out.reserve(range.size());
  for (const std::uint32_t i : range) {
    const float t = degree_step(i, n);
    out.push_back({r * std::cos(t), r * std::sin(t), h});
  }
  return out;
}
std::vector<Vec3> parallel_points(float latitude_deg, std::uint32_t n) {
  const float b = latitude_deg * kDegToRad;
  return parallel_points(n, whole(n), std::cos(b), std::sin(b));
}

// Turns by yaw about z, then by pitch, with no perspective division. With both angles 0 the view
// is along the z axis: x and y go straight to the screen and z is the depth. A larger depth is
// nearer the viewer, and y is subtracted because screen y grows downwards.
Camera::Projected Camera::project(Vec3 p) const {
  const float u = p.x * sin_yaw + p.y * cos_yaw;
  const float x = p.x * cos_yaw - p.y * sin_yaw;
  const float y = u * cos_pitch - p.z * sin_pitch;
  const float depth = u * sin_pitch + p.z * cos_pitch;
  return {centre_x + radius * x, centre_y - radius * y, depth};
}

}  // namespace velmor_render::sphere3d

namespace velmor_render::sphere3d::layers {

// Needs u and w to be perpendicular unit vectors, or the points leave the unit sphere. t = 0 gives
// u and t = 90° gives w.
std::vector<Vec3> great_circle_perp(std::uint32_t n, IndexRange range, Vec3 u, Vec3 w) {
  std::vector<Vec3> out;
  out.reserve(range.size());
  for (const std::uint32_t i : range) {
    const float t = radian_step(i, n);
    const float c = std::cos(t), s = std::sin(t);
    out.push_back({u.x * c + w.x * s, u.y * c + w.y * s, u.z * c + w.z * s});
  }
  return out;
}

std::vector<Vec3> great_circle_perp(Vec3 v, std::uint32_t n) {
  const float lv = length(v);
  const Vec3 vh = lv < 1e-9f ? v : scaled(v, 1.0f / lv);
  // The helper axis must not be near v̂, or v̂ × axis loses its digits.
  const Vec3 axis = std::fabs(vh.z) < 0.9f ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{1.0f, 0.0f, 0.0f};
  // For v = (0, 0, 1) the axis is x, u becomes (0, 1, 0) and the second vector (-1, 0, 0). A zero
  // v leaves u zero as well, and all points then fall on the centre.
  Vec3 u = cross(vh, axis);
  const float lu = length(u);
  if (lu >= 1e-9f) u = scaled(u, 1.0f / lu);
  return great_circle_perp(n, whole(n), u, cross(vh, u));
}

}  // namespace velmor_render::sphere3d::layers
