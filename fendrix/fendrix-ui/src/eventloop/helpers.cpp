#include "fendrix_ui/eventloop/helpers.hpp"

#include <algorithm>

namespace fendrix_ui::eventloop::helpers {

fendrix_text::PlainLayout build_selectable_layout(fendrix_text::Typesetter& ts, const fendrix_compositor::TextSpec& spec,
                                                  float width) {
  std::optional<std::string_view> family;
  if (spec.family) family = *spec.family;
  return ts.layout(spec.text, spec.size, width, spec.align, spec.line_height, spec.italic, family, spec.weight,
                   spec.underline, spec.strikethrough, spec.letter_spacing, spec.word_spacing);
}

std::size_t pintar_seleccion(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                             const fendrix_compositor::TextSpec& spec, const fendrix_layout::Rect& rect,
                             std::size_t start, std::size_t end) {
  const auto layout = build_selectable_layout(ts, spec, rect.w);
  const auto rects = layout.selection_rects(std::min(start, end), std::max(start, end));
  const auto origen = platform_geometry::Affine::translate(rect.x, rect.y);
  for (const platform_geometry::Rect& r : rects)
    scene.fill(platform_vector_scene::Fill::NonZero, origen, kColorSeleccion, std::nullopt, r);
  return rects.size();
}

}  // namespace fendrix_ui::eventloop::helpers
