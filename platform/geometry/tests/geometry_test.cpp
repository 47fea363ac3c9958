// Affine transforms, shape outlines and flattening, checked against the
// analytic shapes they stand for.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform_geometry/geometry.hpp"

namespace pg = platform_geometry;

namespace {

double deg(double d) { return d * std::numbers::pi / 180.0; }

void expect_affine_near(const pg::Affine& m, const pg::Affine& want, double tol) {
  const auto a = m.coeffs(), b = want.coeffs();
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], tol) << "coefficient " << i;
}

// Distance from p to the outline of the rounded rectangle: the nearest of its
// four straight edges and four quarter circles.
double rrect_distance(const pg::Rect& r, const pg::RoundedRectRadii& k, pg::Point p) {
  // Clamping t keeps the nearest point on the edge. The edge needs some length, or the division is
  // 0 by 0.
  const auto seg = [&](pg::Point a, pg::Point b) {
    const pg::Vec2 ab = b - a;
    const double t = std::clamp((p - a).dot(ab) / ab.hypot2(), 0.0, 1.0);
    return p.distance(a + ab * t);
  };
  const auto arc = [&](pg::Point c, double rad, double sx, double sy) {
    // sx and sy select the quarter facing the rectangle's corner. Points outside it get a huge
    // distance, so min ignores this arc; square corners are already covered by the ends of the
    // edges.
    if (rad <= 0.0 || (p.x - c.x) * sx < 0.0 || (p.y - c.y) * sy < 0.0) return 1e300;
    return std::abs(p.distance(c) - rad);
  };
  double d = seg({r.x0 + k.top_left, r.y0}, {r.x1 - k.top_right, r.y0});
  d = std::min(d, seg({r.x1, r.y0 + k.top_right}, {r.x1, r.y1 - k.bottom_right}));
  d = std::min(d, seg({r.x1 - k.bottom_right, r.y1}, {r.x0 + k.bottom_left, r.y1}));
  d = std::min(d, seg({r.x0, r.y1 - k.bottom_left}, {r.x0, r.y0 + k.top_left}));
  d = std::min(d, arc({r.x0 + k.top_left, r.y0 + k.top_left}, k.top_left, -1, -1));
  d = std::min(d, arc({r.x1 - k.top_right, r.y0 + k.top_right}, k.top_right, 1, -1));
  d = std::min(d, arc({r.x1 - k.bottom_right, r.y1 - k.bottom_right}, k.bottom_right, 1, 1));
  d = std::min(d, arc({r.x0 + k.bottom_left, r.y1 - k.bottom_left}, k.bottom_left, -1, 1));
  return d;
}

// Distance from p to an ellipse: dense samples of its parameter, then a
// golden-section search around the best one.
double ellipse_distance(const pg::Ellipse& e, pg::Point p) {
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double c = std::cos(e.rotation), s = std::sin(e.rotation);
  // Turns p back into the ellipse's own axes, so that dist needs no rotation.
  const double qx = c * dx + s * dy, qy = -s * dx + c * dy;
  const auto dist = [&](double t) { return std::hypot(e.radii.x * std::cos(t) - qx, e.radii.y * std::sin(t) - qy); };
  double best_t = 0.0, best = dist(0.0);
  // One sample every half degree. The search below finds only a local minimum, so the samples must
  // first pick which dip to refine.
  constexpr int kSamples = 720;
  for (int i = 1; i < kSamples; ++i) {
    const double t = 2.0 * std::numbers::pi * i / kSamples;
    if (dist(t) < best) best = dist(best_t = t);
  }
  // One step to either side of the best sample brackets the minimum.
  double lo = best_t - 2.0 * std::numbers::pi / kSamples, hi = best_t + 2.0 * std::numbers::pi / kSamples;
  for (int i = 0; i < 60; ++i) {
    // Each pass keeps 0.618 of the interval, so 60 passes shrink it to about 3e-13 of its width.
    const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
    (dist(m1) < dist(m2) ? hi : lo) = (dist(m1) < dist(m2) ? m2 : m1);
  }
  return std::min(best, dist(0.5 * (lo + hi)));
}

// The largest distance from the flattened outline (its vertices and the
// midpoints of its segments) to the true shape.
double flattened_error(const pg::BezPath& path, double tolerance, const std::function<double(pg::Point)>& truth) {
  double worst = 0.0;
  // The same tolerance drives the outline and the flattening, so the result holds the error of
  // both. Chord ends lie on the cubics and show how far those stray; midpoints add the gap between
  // chord and curve.
  pg::flatten(path.elements(), tolerance, [&](pg::Point a, pg::Point b) {
    worst = std::max({worst, truth(a), truth(b), truth(a.lerp(b, 0.5))});
  });
  return worst;
}

}  // namespace

TEST(Affine, Table) {
  const pg::Affine m = pg::Affine::translate(5, 0) * pg::Affine::scale(2);
  // The scale acts first: (1, 1) becomes (2, 2), then moves by 5 to (7, 2).
  EXPECT_EQ((m * pg::Point{1, 1}), (pg::Point{7, 2}));

  // Rotation, uneven scale and shift together give all six coefficients a part in the inverse,
  // which is then checked from both sides.
  const pg::Affine a = pg::Affine::rotate(deg(30)) * pg::Affine::scale(2, 3) * pg::Affine::translate(5, -7);
  const auto inv = a.inverse();
  ASSERT_TRUE(inv.has_value());
  expect_affine_near(*inv * a, pg::Affine::identity(), 1e-12);
  expect_affine_near(a * *inv, pg::Affine::identity(), 1e-12);

  // The determinant is the scale squared. A singularity test with a threshold instead of exact
  // zero could reject this usable map.
  const pg::Affine tiny = pg::Affine::scale(1e-5);
  EXPECT_NEAR(tiny.determinant(), 1e-10, 1e-25);
  EXPECT_TRUE(tiny.inverse().has_value());
  EXPECT_FALSE(pg::Affine::scale(0, 1).inverse().has_value());
  const double inf = std::numeric_limits<double>::infinity();
  // An infinite determinant is not zero, so this case depends on the finiteness check.
  EXPECT_FALSE((pg::Affine{inf, 0, 0, 1, 0, 0}).inverse().has_value());
}

TEST(Affine, CompositionAppliesTheRightFactorFirst) {
  const pg::Affine r = pg::Affine::rotate(deg(90));
  const pg::Affine t = pg::Affine::translate(10, 0);
  const pg::Point p = (r * t) * pg::Point{1, 0};  // translate to (11, 0), then rotate
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_NEAR(p.y, 11.0, 1e-12);  // y down: +90° turns +x into +y
  const pg::Point pivot{3, 4};
  // A rotation about a point leaves that point where it is, whatever the angle.
  const pg::Point q = pg::Affine::rotate_about(deg(57), pivot) * pivot;
  EXPECT_NEAR(q.x, 3.0, 1e-12);
  EXPECT_NEAR(q.y, 4.0, 1e-12);
  // The skew adds 0.5·y to x, here 0.5·2 = 1.
  EXPECT_EQ((pg::Affine::skew(0.5, 0) * pg::Point{0, 2}), (pg::Point{1, 2}));
}

TEST(Shapes, FlattenedOutlinesStayWithinTolerance) {
  const pg::Rect rect{10, 20, 110, 60};
  // Four different radii catch mixed-up corners. One is square, and 20 is exactly half the height
  // of 40, the largest that is not cut down.
  const pg::RoundedRectRadii radii{8, 0, 20, 4};
  const pg::RoundedRect rr{rect, radii};
  const pg::Circle circle{{50, 50}, 50};
  const pg::Ellipse ellipse{{0, 0}, {60, 20}, deg(30)};
  // Pairs an outline built for a given tolerance with truth, the distance from a point to the
  // exact shape.
  struct Case {
    const char* name;
    std::function<pg::BezPath(double)> outline;
    std::function<double(pg::Point)> truth;
  } cases[] = {
      {"rounded rect", [&](double t) { return rr.to_path(t); },
       [&](pg::Point p) { return rrect_distance(rect, radii, p); }},
      {"circle", [&](double t) { return circle.to_path(t); },
       [&](pg::Point p) { return std::abs(p.distance(circle.center) - circle.radius); }},
      {"ellipse", [&](double t) { return ellipse.to_path(t); }, [&](pg::Point p) { return ellipse_distance(ellipse, p); }},
  };
  // The error of the cubics and that of the chords must fit within one tolerance together, not one
  // each. Halving the tolerance must not make the result worse.
  for (const auto& c : cases) {
    const double e1 = flattened_error(c.outline(0.1), 0.1, c.truth);
    const double e05 = flattened_error(c.outline(0.05), 0.05, c.truth);
    EXPECT_LE(e1, 0.1) << c.name;
    EXPECT_LE(e05, 0.05) << c.name;
    EXPECT_LE(e05, e1) << c.name;
    // A coarser tolerance also holds for a much smaller one.
    EXPECT_LE(flattened_error(c.outline(0.001), 0.001, c.truth), 0.001) << c.name;
  }
}

TEST(Shapes, OutlinesAreClosedAndBoxed) {
  const pg::RoundedRect rr{{0, 0, 100, 40}, {8, 0, 20, 4}};
  const pg::BezPath p = rr.to_path(0.1);
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p.elements().front().kind, pg::PathElKind::MoveTo);
  EXPECT_EQ(p.elements().back().kind, pg::PathElKind::ClosePath);
  // Compared exactly: the straight edges lie on the rectangle, and the rounded corners must not
  // bulge past it.
  EXPECT_EQ(p.bounding_box(), (pg::Rect{0, 0, 100, 40}));
  // Radii beyond half the smaller side are read as that half.
  const pg::RoundedRect big{{0, 0, 10, 4}, pg::RoundedRectRadii::uniform(8)};
  // With the radius cut to 2, the left and right edges have no length, so this also covers an
  // outline that skips them.
  EXPECT_EQ(big.to_path(0.1).bounding_box(), (pg::Rect{0, 0, 10, 4}));

  const pg::Ellipse e{{0, 0}, {60, 20}, deg(30)};
  // Compares the box computed from the radii with the one found from the path's cubics; 0.02
  // leaves room above the outline's own 0.01.
  const pg::Rect eb = e.bounding_box(), pb = e.to_path(0.01).bounding_box();
  EXPECT_NEAR(pb.x0, eb.x0, 0.02);
  EXPECT_NEAR(pb.y1, eb.y1, 0.02);
}

TEST(BezPath, BoundingBoxFollowsTheCurveNotItsControlPoints) {
  pg::BezPath p;
  p.move_to({0, 0});
  // The control points reach y = 100, so a box drawn around them would fail the check below.
  p.curve_to({0, 100}, {100, 100}, {100, 0});  // peaks at y = 75
  const pg::Rect b = p.bounding_box();
  EXPECT_NEAR(b.y1, 75.0, 1e-12);
  EXPECT_EQ(b.x0, 0.0);
  EXPECT_EQ(b.x1, 100.0);
  // The box is computed again from the moved points, so the peak goes from 75 to 77.
  p.apply_affine(pg::Affine::translate(1, 2));
  EXPECT_NEAR(p.bounding_box().y1, 77.0, 1e-12);
}

TEST(Rect, AbsAndSetOperations) {
  // Corners given in reverse order are swapped on each axis.
  EXPECT_EQ((pg::Rect{10, 5, 0, 0}).abs(), (pg::Rect{0, 0, 10, 5}));
  const pg::Rect a{0, 0, 10, 10}, b{5, 5, 20, 20};
  EXPECT_EQ(a.intersect(b), (pg::Rect{5, 5, 10, 10}));
  EXPECT_EQ(a.union_with(b), (pg::Rect{0, 0, 20, 20}));
  // Rectangles that do not touch must give an empty result.
  EXPECT_TRUE(a.intersect({30, 30, 40, 40}).is_empty());
  // The insets apply to left, top, right and bottom in turn, so the far corner is 10 - 3 = 7 and
  // 10 - 4 = 6.
  EXPECT_EQ(a.inset({1, 2, 3, 4}), (pg::Rect{1, 2, 7, 6}));
}
