#pragma once
// Elliptical arcs as cubics, shared by the shapes and the SVG arc command.

#include "platform_geometry/bez_path.hpp"

namespace platform_geometry::detail {

// Cubics along the ellipse c + R(rotation)·(rx cos t, ry sin t) for t from t0
// over sweep (radians, either sign), split into `segments` equal parts. The
// first point is not emitted (the caller is there already); the last cubic
// ends at `end` exactly when given.
void append_arc(Point c, double rx, double ry, double rotation, double t0, double sweep, int segments,
                PathSink& sink, const Point* end = nullptr);

// Segments per quarter turn so that each cubic stays within `tolerance` of an
// arc of radius r. A cubic with the 4/3·tan(θ/4) handles deviates at most
// 2.7253e-4·r over 90° (Goldapp 1991), and the deviation falls as θ⁶, so m
// equal parts of a quarter keep 2.8e-4·r/m⁶ (rounded up) ≤ tolerance.
int segments_per_quarter(double r, double tolerance);

}  // namespace platform_geometry::detail
