#pragma once
// The reference screen of the painting tests and benchmarks: a full
// 1200 × 860 frame with a side panel of 40 hoverable text rows, 12 cards
// (shadow, rounded clip, border, title and labels), a central painter (a
// wheel of 12 gradient sectors and 360 ticks), an image, two alpha layers
// and about 300 text labels.

#include <cstdint>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"

namespace fendrix_compositor::render::prueba {

inline constexpr std::uint32_t kPantallaW = 1200, kPantallaH = 860;

// The view tree; `boundaries` marks the side panel and each card as a
// repaint boundary.
View<int> pantalla_referencia(bool boundaries = false);

struct Pantalla {
  fendrix_layout::LayoutTree tree;
  montaje::Mounted<int> m;
  fendrix_layout::ComputedLayout layout;
};

// Mounted and laid out at 1200 × 860, text measured with `ts`.
void montar_pantalla(Pantalla& p, fendrix_text::Typesetter& ts, bool boundaries = false);

}  // namespace fendrix_compositor::render::prueba
