#pragma once
// Dashing on the CPU, when a stroke is recorded: the encoding holds the dashes
// as open subpaths and the rasteriser strokes them with the stroke's caps.

#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/stroke.hpp"

namespace platform_vector_scene::detail {

// True when the pattern can dash at all: finite, none negative, sum above 0.
bool dashes_apply(const platform_geometry::Stroke& stroke);

// The dashes of `path`. Curves are flattened within `tolerance` first; the
// pattern restarts at each subpath, shifted by the dash offset; an odd
// pattern is read twice over (as SVG and CSS do).
platform_geometry::BezPath dash_path(const platform_geometry::BezPath& path, const platform_geometry::Stroke& stroke,
                                     double tolerance);

}  // namespace platform_vector_scene::detail
