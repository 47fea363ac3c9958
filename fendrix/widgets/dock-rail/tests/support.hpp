#pragma once
// The gallery's two rails (five icon tabs each, one active under the accent
// gradient, one tinted, a count, a dot and a progress bar) mounted, laid out
// and painted as a frame would be.

#include <string>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_widget_dock_rail/lib.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_dock_rail::testing_support {

inline constexpr float kFrameW = 400.0f, kFrameH = 260.0f;

DockRailPalette gallery_palette();
View<std::string> gallery_rails();

struct Frame {
  fendrix_layout::LayoutTree tree;
  fendrix_layout::ComputedLayout layout;
  platform_vector_scene::Scene scene;
};

// Mounts, lays out and paints `root` into `f` (reusing its tree and map).
void paint_frame(Frame& f, fendrix_text::Typesetter& ts, View<std::string> root);

}  // namespace fendrix_widget_dock_rail::testing_support
