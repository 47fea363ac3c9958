/*
 * Supports keeping a layout between frames: a signature tells whether a text could measure
 * differently, and the swap stores the new frame's vectors while the old ones stay as spares.
 */
#include "fendrix_compositor/render/retenido.hpp"

#include "fendrix_compositor/render/cache.hpp"

namespace fendrix_compositor::render::retenido {

std::optional<std::uint64_t> text_signature(const std::optional<TextSpec>& text) {
  // Zero stands for text that needs no comparison, nullopt for text that has no usable signature.
  if (!text || text->runs) return 0;
  if (text->spans && !text->spans->empty()) return std::nullopt;  // measured every frame
  const TextSpec& t = *text;
  cache::Hasher h;
  h.text(t.text);
  // Hashing the presence first keeps an absent limit apart from a present one.
  h.flag(t.max_lines.has_value());
  if (t.max_lines) h.word(*t.max_lines);
  h.text(t.features);
  h.text(t.variations);
  h.flag(t.family.has_value());
  if (t.family) h.text(*t.family);
  for (float v : {t.size, t.weight, t.line_height, t.letter_spacing, t.word_spacing, t.font_width}) h.f32(v);
  h.flag(t.italic);
  h.flag(t.ellipsis);
  h.flag(t.nowrap);
  h.flag(t.wrap_anywhere);
  h.word(std::uint64_t(t.align));
  return h.finish();
}

void intercambiar_retenido(RetainedLayout& r, std::vector<std::size_t>&& shape,
                           std::vector<std::optional<std::uint64_t>>&& signatures) {
  // The current vectors must move to the spares before they are overwritten.
  r.shape_spare = std::move(r.shape);
  r.signatures_spare = std::move(r.signatures);
  r.shape = std::move(shape);
  r.signatures = std::move(signatures);
}

}  // namespace fendrix_compositor::render::retenido
