#pragma once
// Painting helpers of mounted nodes.
//
//   paint_mask_close(scene, mask, extra, node, xf, placement)
//       opens the mask layer inside the node's content layer, draws the mask
//       images into it and closes it; the caller then closes the content
//       layer
//   draw_mask_layer(scene, image, rect, xf, placement)
//       draws one mask image (stretched, or placed and tiled) into whatever
//       layer is open

#include <optional>
#include <span>
#include <utility>

#include "fendrix_compositor/mask.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_geometry/basic.hpp"
#include "platform_vector_scene/paint.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_compositor::render::pintado {

using ExtraMask = std::pair<platform_vector_scene::ImageBrush, MaskCompose>;

void paint_mask_close(platform_vector_scene::Scene& scene, const platform_vector_scene::ImageBrush& mask,
                      std::span<const ExtraMask> extra, const platform_geometry::Rect& node,
                      const platform_geometry::Affine& xf, const std::optional<MaskPlacement>& placement);

void draw_mask_layer(platform_vector_scene::Scene& scene, const platform_vector_scene::ImageBrush& image,
                     const platform_geometry::Rect& rect, const platform_geometry::Affine& xf,
                     const std::optional<MaskPlacement>& placement);

}  // namespace fendrix_compositor::render::pintado
