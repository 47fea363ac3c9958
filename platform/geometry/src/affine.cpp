/*
 * Builds rotations, inverts affine maps and boxes mapped rectangles, with coefficients ordered so
 * that x' = a·x + c·y + e and y' = b·x + d·y + f.
 */
#include "platform_geometry/affine.hpp"

#include <cmath>

namespace platform_geometry {

Affine Affine::rotate(double radians) {
  const double s = std::sin(radians), c = std::cos(radians);
  return {c, s, -s, c, 0.0, 0.0};
}

Affine Affine::rotate_about(double radians, Point centre) {
  return translate(centre.to_vec2()) * rotate(radians) * translate(-centre.to_vec2());
}

std::optional<Affine> Affine::inverse() const {
  const double det = determinant();
  // Only a zero or non-finite determinant is refused; a small one such as 1e-10 still inverts.
  if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
  const double k = 1.0 / det;
  return Affine{d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k};
}

// A rotation can make any corner the extreme, so all four are mapped.
Rect Affine::transform_rect_bbox(const Rect& r) const {
  const Point p0 = *this * Point{r.x0, r.y0};
  return Rect{p0.x, p0.y, p0.x, p0.y}
      .union_point(*this * Point{r.x1, r.y0})
      .union_point(*this * Point{r.x1, r.y1})
      .union_point(*this * Point{r.x0, r.y1});
}

}  // namespace platform_geometry
