#pragma once
// Plain 2D values, all f64, y growing downwards as on screen.
//
//   Point       a position                  Vec2     a displacement
//   Size        width and height            Insets   left, top, right, bottom
//   Rect        x0, y0, x1, y1; abs() puts the smaller coordinates first
//
// Point − Point is a Vec2, Point + Vec2 a Point. Nothing here normalises
// silently: a Rect built with x1 < x0 stays so until abs().

#include <cmath>
#include <utility>

namespace platform_geometry {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
  constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
  double hypot() const { return std::hypot(x, y); }
  constexpr double hypot2() const { return x * x + y * y; }
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(double s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Point {
  double x = 0.0;
  double y = 0.0;

  constexpr Vec2 to_vec2() const { return {x, y}; }
  double distance(Point o) const { return std::hypot(x - o.x, y - o.y); }
  // The point a fraction t of the way to o.
  constexpr Point lerp(Point o, double t) const { return {x + (o.x - x) * t, y + (o.y - y) * t}; }
  friend constexpr Point operator+(Point p, Vec2 v) { return {p.x + v.x, p.y + v.y}; }
  friend constexpr Point operator-(Point p, Vec2 v) { return {p.x - v.x, p.y - v.y}; }
  friend constexpr Vec2 operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
  double width = 0.0;
  double height = 0.0;
  friend constexpr bool operator==(Size, Size) = default;
};

// Space taken off each side of a rectangle (negative values grow it).
struct Insets {
  double x0 = 0.0;  // left
  double y0 = 0.0;  // top
  double x1 = 0.0;  // right
  double y1 = 0.0;  // bottom

  static constexpr Insets uniform(double d) { return {d, d, d, d}; }
  friend constexpr bool operator==(Insets, Insets) = default;
};

struct Rect {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;

  static constexpr Rect from_points(Point a, Point b) { return Rect{a.x, a.y, b.x, b.y}.abs(); }
  static constexpr Rect from_origin_size(Point o, Size s) { return Rect{o.x, o.y, o.x + s.width, o.y + s.height}.abs(); }

  constexpr double width() const { return x1 - x0; }
  constexpr double height() const { return y1 - y0; }
  constexpr double area() const { return width() * height(); }
  constexpr Point origin() const { return {x0, y0}; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr Point center() const { return {0.5 * (x0 + x1), 0.5 * (y0 + y1)}; }
  // True when the rectangle covers no area (also for NaN sides).
  constexpr bool is_empty() const { return !(x1 > x0 && y1 > y0); }
  // Half-open: x0 ≤ x < x1, y0 ≤ y < y1.
  constexpr bool contains(Point p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }

  // The smaller coordinate of each axis first; a NaN comparison keeps the order.
  constexpr Rect abs() const {
    Rect r = *this;
    if (r.x1 < r.x0) std::swap(r.x0, r.x1);
    if (r.y1 < r.y0) std::swap(r.y0, r.y1);
    return r;
  }
  Rect union_with(const Rect& o) const {
    return {std::fmin(x0, o.x0), std::fmin(y0, o.y0), std::fmax(x1, o.x1), std::fmax(y1, o.y1)};
  }
  Rect union_point(Point p) const {
    return {std::fmin(x0, p.x), std::fmin(y0, p.y), std::fmax(x1, p.x), std::fmax(y1, p.y)};
  }
  // Empty intersections keep x1 ≥ x0 and y1 ≥ y0 (a zero-size rectangle).
  Rect intersect(const Rect& o) const {
    const double a = std::fmax(x0, o.x0), b = std::fmax(y0, o.y0);
    return {a, b, std::fmax(a, std::fmin(x1, o.x1)), std::fmax(b, std::fmin(y1, o.y1))};
  }
  constexpr Rect inset(Insets i) const { return {x0 + i.x0, y0 + i.y0, x1 - i.x1, y1 - i.y1}; }
  constexpr Rect inflate(double dx, double dy) const { return {x0 - dx, y0 - dy, x1 + dx, y1 + dy}; }
  constexpr Rect translated(Vec2 v) const { return {x0 + v.x, y0 + v.y, x1 + v.x, y1 + v.y}; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform_geometry
