#pragma once
// velmor_render::sphere3d::compose — the 2.5D celestial sphere of a chart as a
// flat draw-command list.
//
//   compose_sphere(model, view, opts)   the whole picture in painter's order
//
// Every element is projected orthographically onto the square drawing, keyed
// with its depth and pushed onto one depth-keyed list in this order: backdrop,
// Milky Way glow and background stars, constellations, grid, celestial
// equator and polar axis, ecliptic with its axis and poles, celestial poles,
// horizon with local meridian, zenith and nadir, sign ticks and labels, chart
// angles, natal and topocentric bodies, fixed stars, the Earth. A stable sort
// by ascending key (equal keys, and a NaN key against any, keep push order)
// then paints the far side first and fainter, so the globe reads as solid
// without a hidden-surface test. Pure: no state, no failure.

#include <vector>

#include "velmor_render/draw.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::compose {

std::vector<draw::DrawCommand> compose_sphere(const RenderModel& model, const SphereView& view,
                                              const SphereOpts& opts);

}  // namespace velmor_render::sphere3d::compose
