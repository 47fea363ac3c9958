/*
 * Draws a text selection as filled rectangles over text that is laid out again from its spec. The
 * layout is built with the rectangle's width, so its line breaks depend on that width.
 */
#include "fendrix_ui/eventloop/helpers.hpp"

#include <algorithm>

namespace fendrix_ui::eventloop::helpers {

fendrix_text::PlainLayout build_selectable_layout(fendrix_text::Typesetter& ts, const fendrix_compositor::TextSpec& text_spec,
                                                  float width) {
  std::optional<std::string_view> family;
  if (text_spec.family) family = *text_spec.family;
  return ts.layout(text_spec.text, text_spec.size, width, text_spec.align, text_spec.line_height, text_spec.italic, family, text_spec.weight,
                   text_spec.underline, text_spec.strikethrough, text_spec.letter_spacing, text_spec.word_spacing);
}

// Returns how many rectangles were filled. The ends may come in either order: a backward selection
// with start 7 and end 3 is looked up as 3 to 7.
std::size_t pintar_seleccion(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                             const fendrix_compositor::TextSpec& text_spec, const fendrix_layout::Rect& rect,
                             std::size_t start, std::size_t end) {
  const auto layout = build_selectable_layout(ts, text_spec, rect.w);
  const auto rects = layout.selection_rects(std::min(start, end), std::max(start, end));
  // The selection rectangles are relative to the layout, so this moves them to where the text
  // sits.
  const auto origen = platform_geometry::Affine::translate(rect.x, rect.y);
  for (const platform_geometry::Rect& r : rects)
    scene.fill(platform_vector_scene::Fill::NonZero, origen, kColorSeleccion, std::nullopt, r);
  return rects.size();
}

}  // namespace fendrix_ui::eventloop::helpers
