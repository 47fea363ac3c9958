#pragma once
// 2D affine transforms.
//
//   Affine{a, b, c, d, e, f}   maps (x, y) to (a·x + c·y + e, b·x + d·y + f)
//   identity / translate / scale / rotate / skew / rotate_about   constructors
//   A * B                      B applied first, then A
//   A * p, A * v               a point (with translation), a vector (without)
//   determinant()              a·d − b·c
//   inverse()                  empty when the determinant is 0 or not finite
//   transform_rect_bbox(r)     bounding box of the mapped rectangle
//
// Callers that need a stricter singularity test (hit testing, 1e-9) apply it
// to determinant() themselves.

#include <array>
#include <optional>

#include "platform_geometry/basic.hpp"

namespace platform_geometry {

struct Affine {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  static constexpr Affine identity() { return {}; }
  static constexpr Affine translate(Vec2 t) { return {1.0, 0.0, 0.0, 1.0, t.x, t.y}; }
  static constexpr Affine translate(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }
  static constexpr Affine scale(double s) { return {s, 0.0, 0.0, s, 0.0, 0.0}; }
  static constexpr Affine scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
  // Clockwise on screen (y down) for positive angles, in radians.
  static Affine rotate(double radians);
  static Affine rotate_about(double radians, Point centre);
  // x' = x + kx·y, y' = ky·x + y: the raw shear factors (tan of the angles).
  static constexpr Affine skew(double kx, double ky) { return {1.0, ky, kx, 1.0, 0.0, 0.0}; }

  constexpr std::array<double, 6> coeffs() const { return {a, b, c, d, e, f}; }
  constexpr Vec2 translation() const { return {e, f}; }
  constexpr double determinant() const { return a * d - b * c; }
  std::optional<Affine> inverse() const;
  Rect transform_rect_bbox(const Rect& r) const;

  // The translation by t applied after this transform.
  constexpr Affine then_translate(Vec2 t) const { return {a, b, c, d, e + t.x, f + t.y}; }

  friend constexpr Affine operator*(const Affine& l, const Affine& r) {
    return {l.a * r.a + l.c * r.b,
            l.b * r.a + l.d * r.b,
            l.a * r.c + l.c * r.d,
            l.b * r.c + l.d * r.d,
            l.a * r.e + l.c * r.f + l.e,
            l.b * r.e + l.d * r.f + l.f};
  }
  friend constexpr Point operator*(const Affine& m, Point p) {
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
  }
  friend constexpr Vec2 operator*(const Affine& m, Vec2 v) { return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y}; }
  friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace platform_geometry
