#pragma once
// The tests' own projection, in double precision, written from the camera's
// formulas (look-at basis, right-handed perspective with depth 0..1), never
// calling the code under test: world point → clip → NDC → pixel (y down).

#include <algorithm>
#include <array>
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
