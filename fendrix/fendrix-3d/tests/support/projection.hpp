#pragma once
// The tests' own projection, in double precision, written from the camera's
// formulas (look-at basis, right-handed perspective with depth 0..1), never
// calling the code under test: world point → clip → NDC → pixel (y down).

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <numbers>

namespace fendrix_3d_testing {

struct D3 {
  double x = 0, y = 0, z = 0;
};
inline D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot3(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 cross3(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline D3 unit3(D3 a) { return a * (1.0 / std::sqrt(dot3(a, a))); }

struct DCamera {
  D3 eye, target, up{0, 1, 0};
  double fov_y = std::numbers::pi / 3, near = 0.1, far = 5000;
};

// The orbit camera's eye, with the pitch limited to π/2 − 0.01.
inline DCamera orbit_d(D3 target, double yaw, double pitch, double distance) {
  const double p = std::clamp(pitch, -(std::numbers::pi / 2 - 0.01), std::numbers::pi / 2 - 0.01);
  const D3 d{std::sin(yaw) * std::cos(p), std::sin(p), std::cos(yaw) * std::cos(p)};
  return {target + d * distance, target};
}

// Row-major 4 × 4 in double: m[r][c].
using DMat = std::array<std::array<double, 4>, 4>;

inline DMat view_proj_d(const DCamera& c, double aspect) {
  const D3 f = unit3(c.target - c.eye);
  const D3 s = unit3(cross3(f, c.up));
  const D3 u = cross3(s, f);
  const DMat v = {{{s.x, s.y, s.z, -dot3(s, c.eye)},
                   {u.x, u.y, u.z, -dot3(u, c.eye)},
                   {-f.x, -f.y, -f.z, dot3(f, c.eye)},
                   {0, 0, 0, 1}}};
  const double a = std::max(aspect, 1e-4);
  const double h = 1.0 / std::tan(c.fov_y / 2);
  const double r = c.far / (c.near - c.far);
  const DMat p = {{{h / a, 0, 0, 0}, {0, h, 0, 0}, {0, 0, r, r * c.near}, {0, 0, -1, 0}}};
  DMat out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) out[i][j] += p[i][k] * v[k][j];
  return out;
}

struct Clip {
  double x, y, z, w;
};
inline Clip clip_d(const DMat& m, D3 p) {
  const double q[4] = {p.x, p.y, p.z, 1};
  double o[4] = {};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) o[i] += m[i][k] * q[k];
  return {o[0], o[1], o[2], o[3]};
}

struct Pixel {
  double x, y, depth;
};
// Window coordinates of a world point on a width × height target, y down.
inline Pixel pixel_d(const DCamera& c, double width, double height, D3 p) {
  const Clip k = clip_d(view_proj_d(c, width / height), p);
  const double nx = k.x / k.w, ny = k.y / k.w;
  return {(nx + 1) / 2 * width, (1 - ny) / 2 * height, k.z / k.w};
}

}  // namespace fendrix_3d_testing

namespace fendrix_3d_testing {

// The eye ray through the centre of pixel (px, py) of a width × height
// target (y down): origin and unit direction, from the camera basis.
struct Ray {
  D3 origin, dir;
};
inline Ray ray_d(const DCamera& c, double width, double height, int px, int py) {
  const D3 f = unit3(c.target - c.eye);
  const D3 s = unit3(cross3(f, c.up));
  const D3 u = cross3(s, f);
  const double t = std::tan(c.fov_y / 2);
  const double nx = 2 * (px + 0.5) / width - 1, ny = 1 - 2 * (py + 0.5) / height;
  return {c.eye, unit3(s * (nx * t * width / height) + u * (ny * t) + f)};
}

// Signed distance in pixels from (x, y) to the inside of a convex polygon
// given counter-clockwise or clockwise: positive inside.
inline double inside_by(const std::vector<std::array<double, 2>>& poly, double x, double y) {
  double area = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    area += a[0] * b[1] - b[0] * a[1];
  }
  const double sign = area > 0 ? 1 : -1;
  double d = 1e300;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double len = std::sqrt(ex * ex + ey * ey);
    d = std::min(d, sign * (ex * (y - a[1]) - ey * (x - a[0])) / len);
  }
  return d;
}

// The convex hull of points (Andrew's monotone chain).
inline std::vector<std::array<double, 2>> hull(std::vector<std::array<double, 2>> p) {
  std::sort(p.begin(), p.end());
  const auto turn = [](const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  std::vector<std::array<double, 2>> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

// The window outline of an axis-aligned box's corners seen by a camera.
inline std::vector<std::array<double, 2>> box_outline(const DCamera& c, double width, double height, D3 lo, D3 hi) {
  std::vector<std::array<double, 2>> pts;
  for (int i = 0; i < 8; ++i) {
    const D3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const Pixel q = pixel_d(c, width, height, p);
    pts.push_back({q.x, q.y});
  }
  return hull(pts);
}

}  // namespace fendrix_3d_testing
