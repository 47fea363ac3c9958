/*
 * Turns lines, rectangles, ellipses and circles into path elements sent to a sink, and boxes
 * ellipses and circles directly from their radii. The outline functions do the drawing, and
 * to_path runs the same outline into a new BezPath. Circles are drawn as ellipses, and every
 * curved piece comes from append_arc, with a piece count taken from the tolerance.
 */
#include "platform_geometry/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "detail/arcs.hpp"

namespace platform_geometry {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;

// Works for any shape with an outline(tolerance, sink), since a BezPath is itself a sink.
BezPath collect(const auto& shape, double tolerance) {
  BezPath p;
  shape.outline(tolerance, p);
  return p;
}

}  // namespace

void Line::outline(double, PathSink& sink) const {
  sink.element(PathEl::move_to(p0));
  sink.element(PathEl::line_to(p1));
}
BezPath Line::to_path(double tolerance) const { return collect(*this, tolerance); }

void rect_outline(const Rect& r, PathSink& sink) {
  sink.element(PathEl::move_to({r.x0, r.y0}));
  sink.element(PathEl::line_to({r.x1, r.y0}));
  sink.element(PathEl::line_to({r.x1, r.y1}));
  sink.element(PathEl::line_to({r.x0, r.y1}));
  sink.element(PathEl::close_path());
}

void RoundedRect::outline(double tolerance, PathSink& sink) const {
  const Rect r = rect.abs();
  // Half the smaller side, so neighbouring corners cannot overlap: a 10 by 4 rectangle with radius
  // 8 gets 2.
  const double limit = 0.5 * std::min(r.width(), r.height());
  // Negative, infinite and NaN radii become 0, which is a square corner.
  const auto clamp = [&](double v) { return std::isfinite(v) && v > 0.0 ? std::min(v, limit) : 0.0; };
  const double tl = clamp(radii.top_left), tr = clamp(radii.top_right);
  const double br = clamp(radii.bottom_right), bl = clamp(radii.bottom_left);
  // append_arc emits no starting point, so the sink must already stand where the arc begins; the
  // edge before each corner sees to that.
  const auto corner = [&](double rad, Point c, double t0, Point end) {
    if (rad <= 0.0) {
      sink.element(PathEl::line_to(end));
      return;
    }
    detail::append_arc(c, rad, rad, 0.0, t0, kHalfPi, detail::segments_per_quarter(rad, tolerance), sink, &end);
  };
  const auto line = [&](Point from, Point to) {
    // Two corners that use up a whole side leave no edge between them, and a zero-length line is
    // not sent.
    if (from != to) sink.element(PathEl::line_to(to));
  };
  // Each corner: the straight edge up to it, then its quarter (or the corner point).
  const Point start{r.x0 + tl, r.y0};
  // With y down the corner angles start at -π/2 (top), 0 (right), π/2 (bottom) and π (left), so
  // the outline runs clockwise on screen.
  sink.element(PathEl::move_to(start));
  line(start, {r.x1 - tr, r.y0});
  if (tr > 0.0) corner(tr, {r.x1 - tr, r.y0 + tr}, -kHalfPi, {r.x1, r.y0 + tr});
  line({r.x1, r.y0 + tr}, {r.x1, r.y1 - br});
  if (br > 0.0) corner(br, {r.x1 - br, r.y1 - br}, 0.0, {r.x1 - br, r.y1});
  line({r.x1 - br, r.y1}, {r.x0 + bl, r.y1});
  if (bl > 0.0) corner(bl, {r.x0 + bl, r.y1 - bl}, kHalfPi, {r.x0, r.y1 - bl});
  line({r.x0, r.y1 - bl}, {r.x0, r.y0 + tl});
  if (tl > 0.0) corner(tl, {r.x0 + tl, r.y0 + tl}, std::numbers::pi, start);
  sink.element(PathEl::close_path());
}
BezPath RoundedRect::to_path(double tolerance) const { return collect(*this, tolerance); }

void Ellipse::outline(double tolerance, PathSink& sink) const {
  const double rx = std::abs(radii.x), ry = std::abs(radii.y);
  // The larger radius sets the count for both axes, as squeezing a circle along one axis does not
  // increase the deviation.
  const int m = detail::segments_per_quarter(std::max(rx, ry), tolerance);
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  const Point start{center.x + cr * rx, center.y + sr * rx};
  sink.element(PathEl::move_to(start));
  detail::append_arc(center, rx, ry, rotation, 0.0, 2.0 * std::numbers::pi, 4 * m, sink, &start);
  sink.element(PathEl::close_path());
}
BezPath Ellipse::to_path(double tolerance) const { return collect(*this, tolerance); }
Rect Ellipse::bounding_box() const {
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  // Along x the ellipse is a sum of a cosine and a sine term, whose peak is the hypot of their
  // factors. Radii 60 and 20 at 30° give hypot(51.96, 10), about 52.92. Squaring makes the signs
  // of the radii irrelevant.
  const double hx = std::hypot(radii.x * cr, radii.y * sr);
  const double hy = std::hypot(radii.x * sr, radii.y * cr);
  return {center.x - hx, center.y - hy, center.x + hx, center.y + hy};
}

void Circle::outline(double tolerance, PathSink& sink) const {
  Ellipse{center, {radius, radius}, 0.0}.outline(tolerance, sink);
}
BezPath Circle::to_path(double tolerance) const { return collect(*this, tolerance); }
Rect Circle::bounding_box() const {
  const double r = std::abs(radius);
  return {center.x - r, center.y - r, center.x + r, center.y + r};
}

}  // namespace platform_geometry
