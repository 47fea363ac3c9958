#pragma once
// rlottie's render tree of one frame drawn into the vector scene.

#include <cstddef>  // rlottiecommon.h uses size_t without including it

#include <rlottiecommon.h>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/basic.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_lottie::detail {

// Draws `layer` and everything under it with the tree's points mapped by
// `xf`; `bounds` is the composition's rectangle in tree units, the clip of
// the group layers opened here. Every layer opened is closed.
void draw_layer(platform_vector_scene::Scene& scene, const platform_geometry::Affine& xf,
                const platform_geometry::Rect& bounds, const LOTLayerNode& layer);

}  // namespace fendrix_lottie::detail
