/*
 * Measures, transforms, flattens and prints paths held as a list of elements, where each element
 * stores only its own points and starts where the previous one ended. The walks that need
 * positions therefore carry a current point and the start of the current subpath, to which a close
 * returns. Bounding boxes come from the roots of each curve's derivative, while flattening splits
 * a curve evenly into enough chords for the tolerance. An arc given by its endpoints is first put
 * into centre form and then handed to append_arc, so sinks receive only lines and cubics from it.
 */
#include "platform_geometry/bez_path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "detail/arcs.hpp"
#include "platform_base/number_text.hpp"

namespace platform_geometry {

// Compares only the points the kind uses, so leftovers in unused slots of p cannot make equal
// elements differ.
bool operator==(const PathEl& l, const PathEl& r) {
  if (l.kind != r.kind) return false;
  for (int i = 0; i < l.point_count(); ++i)
    if (l.p[i] != r.p[i]) return false;
  return true;
}

namespace {

// Roots in (0, 1) of a·t² + b·t + c = 0, written to out; returns their count.
int unit_roots(double a, double b, double c, double out[2]) {
  int n = 0;
  const auto keep = [&](double t) {
    // The ends are left out because segment_bbox adds both endpoints itself; a NaN root fails this
    // test too.
    if (t > 0.0 && t < 1.0) out[n++] = t;
  };
  // With almost no square term the equation is solved as linear, which avoids dividing by a tiny
  // a. If b is zero as well there is no turning point to report.
  if (std::abs(a) < 1e-12) {
    if (b != 0.0) keep(-c / b);
    return n;
  }
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return 0;
  const double s = std::sqrt(disc);
  keep((-b + s) / (2.0 * a));
  keep((-b - s) / (2.0 * a));
  return n;
}

Point eval_quad(Point p0, Point p1, Point p2, double t) {
  const double u = 1.0 - t;
  return {u * u * p0.x + 2.0 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2.0 * u * t * p1.y + t * t * p2.y};
}

Point eval_cubic(Point p0, Point p1, Point p2, Point p3, double t) {
  const double u = 1.0 - t;
  const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

}  // namespace

Rect segment_bbox(Point from, const PathEl& el) {
  Rect r{from.x, from.y, from.x, from.y};
  switch (el.kind) {
    case PathElKind::MoveTo:
    case PathElKind::ClosePath: return r;
    case PathElKind::LineTo: return r.union_point(el.p[0]);
    case PathElKind::QuadTo: {
      r = r.union_point(el.p[1]);
      // On an axis with points 0, 10, 0 this gives a = -20 and b = 10, so the root is t = 0.5 and
      // the box reaches 5, not the control point's 10.
      const double ax[2] = {from.x - 2.0 * el.p[0].x + el.p[1].x, from.y - 2.0 * el.p[0].y + el.p[1].y};
      const double bx[2] = {el.p[0].x - from.x, el.p[0].y - from.y};
      for (int axis = 0; axis < 2; ++axis) {
        double roots[2];
        // derivative: 2(a t + b) = 0
        const int n = unit_roots(0.0, ax[axis], bx[axis], roots);
        for (int i = 0; i < n; ++i) r = r.union_point(eval_quad(from, el.p[0], el.p[1], roots[i]));
      }
      return r;
    }
    case PathElKind::CurveTo: {
      const Point p0 = from, p1 = el.p[0], p2 = el.p[1], p3 = el.p[2];
      r = r.union_point(p3);
      const double c0[2] = {p0.x, p0.y}, c1[2] = {p1.x, p1.y}, c2[2] = {p2.x, p2.y}, c3[2] = {p3.x, p3.y};
      for (int axis = 0; axis < 2; ++axis) {
        // B'(t)/3 = a t² + b t + c
        const double a = -c0[axis] + 3.0 * c1[axis] - 3.0 * c2[axis] + c3[axis];
        // For the values 0, 100, 100, 0 the terms are a = 0, b = -200 and c = 100, so t = 0.5 and
        // the curve peaks at 75.
        const double b = 2.0 * (c0[axis] - 2.0 * c1[axis] + c2[axis]);
        const double c = c1[axis] - c0[axis];
        double roots[2];
        const int n = unit_roots(a, b, c, roots);
        for (int i = 0; i < n; ++i) r = r.union_point(eval_cubic(p0, p1, p2, p3, roots[i]));
      }
      return r;
    }
  }
  return r;
}

Rect BezPath::bounding_box() const {
  // Tells whether box holds a real segment yet, so the default box never joins a union.
  bool any = false;
  Rect box;
  Point cur, start;
  for (const PathEl& el : els_) {
    switch (el.kind) {
      case PathElKind::MoveTo:
        cur = start = el.p[0];
        // A move draws nothing, so a stray one does not stretch the box of a path that has
        // segments.
        continue;
      case PathElKind::ClosePath: {
        const Rect s = segment_bbox(cur, PathEl::line_to(start));
        box = any ? box.union_with(s) : s;
        any = true;
        cur = start;
        continue;
      }
      default: {
        const Rect s = segment_bbox(cur, el);
        box = any ? box.union_with(s) : s;
        any = true;
        cur = el.p[el.point_count() - 1];
      }
    }
  }
  if (!any) {
    // Only move-tos (or nothing): the box of those points.
    for (const PathEl& el : els_) {
      box = any ? box.union_point(el.p[0]) : Rect{el.p[0].x, el.p[0].y, el.p[0].x, el.p[0].y};
      any = true;
    }
  }
  return box;
}

// Mapping the control points maps the whole curve exactly, because Béziers are affine invariant.
void BezPath::apply_affine(const Affine& m) {
  for (PathEl& el : els_)
    for (int i = 0; i < el.point_count(); ++i) el.p[i] = m * el.p[i];
}

namespace {

// Uniform subdivision into n parts keeps every chord within h²/8·max|B''| of
// the curve (h = 1/n), the interpolation bound for a C² curve; B'' of a cubic
// is bounded by 6·max of its two second differences, of a quadratic by 2·|Δ²|.
int parts_for(double second_diff_bound, double tolerance) {
  // A bound of 80 with tolerance 0.1 gives sqrt(80 / 0.8) = 10 parts.
  const double n = std::ceil(std::sqrt(second_diff_bound / (8.0 * tolerance)));
  if (!(n >= 1.0)) return 1;  // NaN, zero
  // The cap keeps the cast within int, even for an infinite n; at the cap the tolerance bound may
  // no longer hold.
  return static_cast<int>(std::min(n, 65536.0));
}

}  // namespace

// Calls line once for each chord, in path order. Moves report nothing, and an open subpath is left
// open.
void flatten(std::span<const PathEl> elements, double tolerance,
             const std::function<void(Point from, Point to)>& line) {
  if (!(tolerance > 0.0)) tolerance = 1e-3;
  Point cur, start;
  for (const PathEl& el : elements) {
    switch (el.kind) {
      case PathElKind::MoveTo: cur = start = el.p[0]; break;
      case PathElKind::LineTo:
        line(cur, el.p[0]);
        cur = el.p[0];
        break;
      case PathElKind::QuadTo: {
        const Vec2 d2 = (el.p[1] - el.p[0]) - (el.p[0] - cur);
        const int n = parts_for(2.0 * d2.hypot(), tolerance);
        Point prev = cur;
        for (int i = 1; i <= n; ++i) {
          // The last chord ends on the stored endpoint, not an evaluated one, so the next segment
          // starts exactly there.
          const Point q = i == n ? el.p[1] : eval_quad(cur, el.p[0], el.p[1], static_cast<double>(i) / n);
          line(prev, q);
          prev = q;
        }
        cur = el.p[1];
        break;
      }
      case PathElKind::CurveTo: {
        const Vec2 a = (el.p[1] - el.p[0]) - (el.p[0] - cur);
        const Vec2 b = (el.p[2] - el.p[1]) - (el.p[1] - el.p[0]);
        const int n = parts_for(6.0 * std::max(a.hypot(), b.hypot()), tolerance);
        Point prev = cur;
        for (int i = 1; i <= n; ++i) {
          const Point q =
              i == n ? el.p[2] : eval_cubic(cur, el.p[0], el.p[1], el.p[2], static_cast<double>(i) / n);
          line(prev, q);
          prev = q;
        }
        cur = el.p[2];
        break;
      }
      case PathElKind::ClosePath:
        if (cur != start) line(cur, start);
        cur = start;
        break;
    }
  }
}

void arc_to_cubics(Point from, double rx, double ry, double x_rotation_deg, bool large_arc, bool sweep,
                   Point to, PathSink& sink) {
  // Equal endpoints draw nothing, so a full ellipse cannot be asked for with a single call.
  if (from == to) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  // A flat ellipse becomes a straight line; the divisions below need both radii non-zero.
  if (rx == 0.0 || ry == 0.0) {
    sink.element(PathEl::line_to(to));
    return;
  }
  // Endpoint to centre parameterisation, SVG 1.1 appendix F.6.5.
  const double phi = x_rotation_deg * std::numbers::pi / 180.0;
  const double cp = std::cos(phi), sp = std::sin(phi);
  const double hx = (from.x - to.x) / 2.0, hy = (from.y - to.y) / 2.0;
  // Half the chord, turned into the ellipse's own axes with the chord's midpoint as origin.
  const double x1 = cp * hx + sp * hy;
  const double y1 = -sp * hx + cp * hy;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Radii too short to span the chord grow evenly until they just do: a half chord of 10 with both
  // radii 5 gives lambda 4, so they double to 10.
  if (lambda > 1.0) {
    const double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  const double num = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
  const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
  // After such scaling num is about zero and rounding may push it below, hence the max; the centre
  // then falls on the chord's midpoint.
  double coef = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  // Two centres fit the same endpoints and radii, and the flags together choose between them.
  if (large_arc == sweep) coef = -coef;
  const double cxp = coef * rx * y1 / ry;
  const double cyp = -coef * ry * x1 / rx;
  const Point centre{cp * cxp - sp * cyp + (from.x + to.x) / 2.0, sp * cxp + cp * cyp + (from.y + to.y) / 2.0};
  // u and v point from the centre to the start and the end, with the ellipse scaled to a unit
  // circle.
  const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
  const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
  const double theta1 = std::atan2(uy, ux);
  double dtheta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  // atan2 gives the shorter way round, so a whole turn is added or taken where its sign disagrees
  // with sweep: -90° with sweep set becomes 270°.
  if (!sweep && dtheta > 0.0) dtheta -= 2.0 * std::numbers::pi;
  if (sweep && dtheta < 0.0) dtheta += 2.0 * std::numbers::pi;
  // Angles that are not finite, as NaN input gives, fall back to a line so that no cubic is built
  // from them.
  if (!std::isfinite(dtheta) || !std::isfinite(theta1)) {
    sink.element(PathEl::line_to(to));
    return;
  }
  // At most a quarter turn for each cubic. The 1e-9 stops rounding from making three pieces out of
  // a half turn.
  const int segments = static_cast<int>(std::ceil(std::abs(dtheta) / (std::numbers::pi / 2.0) - 1e-9));
  detail::append_arc(centre, rx, ry, phi, theta1, dtheta, segments, sink, &to);
}

std::string BezPath::to_svg() const {
  std::string out;
  const auto num = [&](double v) { out += platform_base::plain_decimal(v); };
  const auto pt = [&](Point p) {
    num(p.x);
    out += ' ';
    num(p.y);
  };
  for (const PathEl& el : els_) {
    if (!out.empty()) out += ' ';
    switch (el.kind) {
      case PathElKind::MoveTo: out += 'M'; break;
      case PathElKind::LineTo: out += 'L'; break;
      case PathElKind::QuadTo: out += 'Q'; break;
      case PathElKind::CurveTo: out += 'C'; break;
      // A close has no points, so it skips the number loop.
      case PathElKind::ClosePath: out += 'Z'; continue;
    }
    for (int i = 0; i < el.point_count(); ++i) {
      if (i > 0) out += ' ';
      pt(el.p[i]);
    }
  }
  return out;
}

}  // namespace platform_geometry
