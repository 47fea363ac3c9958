#pragma once
// 2D geometry, one include for all of it:
//
//   basic.hpp      Point, Vec2, Size, Rect, Insets
//   affine.hpp     Affine (compose, invert, map points and rectangles)
//   bez_path.hpp   PathEl, BezPath, SVG path data, flatten, arc_to_cubics
//   shapes.hpp     Line, RoundedRect, Circle, Ellipse and their outlines
//   stroke.hpp     Stroke, Join, Cap

#include "platform_geometry/affine.hpp"
#include "platform_geometry/basic.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"
