#pragma once
// Shapes and their outlines.
//
//   Line, Rect, RoundedRect (+ RoundedRectRadii), Circle, Ellipse
//   shape.outline(tol, sink)   path elements within tol of the true outline
//   shape.to_path(tol)         the same, as a BezPath
//   shape.bounding_box()
//   Shape                      the concept every shape (and BezPath) meets
//
// Closed outlines run clockwise on screen (y down): a rounded rectangle from
// the end of its top-left corner, an ellipse from the end of its own x axis.
// Curved parts become cubic segments of at most 90° each, split
// further until each one is within the tolerance of the true curve.

#include <concepts>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/basic.hpp"
#include "platform_geometry/bez_path.hpp"

namespace platform_geometry {

struct Line {
  Point p0, p1;
  void outline(double tolerance, PathSink& sink) const;
  BezPath to_path(double tolerance) const;
  Rect bounding_box() const { return Rect::from_points(p0, p1); }
  friend constexpr bool operator==(const Line&, const Line&) = default;
};

// Radii in the order of the corners: top-left, top-right, bottom-right, bottom-left.
struct RoundedRectRadii {
  double top_left = 0.0, top_right = 0.0, bottom_right = 0.0, bottom_left = 0.0;
  static constexpr RoundedRectRadii uniform(double r) { return {r, r, r, r}; }
  friend constexpr bool operator==(const RoundedRectRadii&, const RoundedRectRadii&) = default;
};

// The radii are kept as given; the outline reads a radius that is negative or
// not finite as 0 and one above half the smaller side as that half.
struct RoundedRect {
  Rect rect;
  RoundedRectRadii radii;

  void outline(double tolerance, PathSink& sink) const;
  BezPath to_path(double tolerance) const;
  Rect bounding_box() const { return rect.abs(); }
  friend constexpr bool operator==(const RoundedRect&, const RoundedRect&) = default;
};

struct Circle {
  Point center;
  double radius = 0.0;
  void outline(double tolerance, PathSink& sink) const;
  BezPath to_path(double tolerance) const;
  Rect bounding_box() const;
  friend constexpr bool operator==(const Circle&, const Circle&) = default;
};

// Radii along its own axes, the x axis turned by `rotation` radians.
struct Ellipse {
  Point center;
  Vec2 radii;
  double rotation = 0.0;
  void outline(double tolerance, PathSink& sink) const;
  BezPath to_path(double tolerance) const;
  Rect bounding_box() const;
  friend constexpr bool operator==(const Ellipse&, const Ellipse&) = default;
};

// Outline of a Rect: its four corners, closed.
void rect_outline(const Rect& r, PathSink& sink);

template <class S>
concept Shape = requires(const S& s, PathSink& sink) {
  s.outline(0.1, sink);
  { s.bounding_box() } -> std::convertible_to<Rect>;
};

// Adapters so Rect and BezPath meet Shape.
struct RectShape {
  Rect rect;
  void outline(double, PathSink& sink) const { rect_outline(rect, sink); }
  Rect bounding_box() const { return rect.abs(); }
};
struct PathShape {
  const BezPath& path;
  void outline(double, PathSink& sink) const {
    for (const PathEl& el : path.elements()) sink.element(el);
  }
  Rect bounding_box() const { return path.bounding_box(); }
};

}  // namespace platform_geometry
