#pragma once
// The sphere's depth-keyed list before the sort (internal): compose_sphere is
// paint_order of this list. Tests read the keys from here.

#include "velmor_render/render_model.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::detail {

DepthList compose_keyed(const RenderModel& model, const SphereView& view, const SphereOpts& opts);

}  // namespace velmor_render::sphere3d::detail
