/*
 * Approximates elliptical arcs by cubic Béziers and picks how many pieces a quarter turn needs for
 * a given tolerance.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "detail/arcs.hpp"

namespace platform_geometry::detail {

void append_arc(Point c, double rx, double ry, double rotation, double t0, double sweep, int segments,
                PathSink& sink, const Point* end) {
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  const auto at = [&](double t) {
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    return Point{c.x + cr * x - sr * y, c.y + sr * x + cr * y};
  };
  const auto tangent = [&](double t) {
    const double x = -rx * std::sin(t), y = ry * std::cos(t);
    return Vec2{cr * x - sr * y, sr * x + cr * y};
  };
  // At least one piece, so the division below is defined and the end is reached.
  segments = std::max(segments, 1);
  const double h = sweep / segments;
  // Handle length per unit of tangent, about 0.5523 for a quarter turn; it takes the sign of h, so
  // negative sweeps work too.
  const double k = 4.0 / 3.0 * std::tan(h / 4.0);
  Point p = at(t0);
  for (int i = 0; i < segments; ++i) {
    const double ta = t0 + h * i;
    const double tb = i + 1 == segments ? t0 + sweep : t0 + h * (i + 1);
    Point q = (i + 1 == segments && end != nullptr) ? *end : at(tb);
    sink.element(PathEl::curve_to(p + tangent(ta) * k, q - tangent(tb) * k, q));
    p = q;
  }
}

int segments_per_quarter(double r, double tolerance) {
  if (!(tolerance > 0.0) || !std::isfinite(r)) return 1;
  // For r = 100 and tolerance 0.001 this is the sixth root of 28, about 1.74, so two pieces.
  const double m = std::ceil(std::pow(2.8e-4 * std::abs(r) / tolerance, 1.0 / 6.0));
  return static_cast<int>(std::clamp(m, 1.0, 256.0));
}

}  // namespace platform_geometry::detail
