#pragma once
// The clamped layout's request from a text's fields, shared by measuring
// (TextMeasure) and painting (TextSpec), which must agree on every input.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fendrix_text/typesetter.hpp"

namespace fendrix_compositor::render::detail {

template <class T>
fendrix_text::LayoutRequest clamped_request(const T& t, std::optional<float> limit) {
  fendrix_text::LayoutRequest r;
  r.text = t.text;
  r.size = t.size;
  r.max_width = limit;
  r.align = t.align;
  r.line_height = t.line_height;
  r.italic = t.italic;
  r.family = t.family ? std::optional<std::string_view>(*t.family) : std::nullopt;
  r.weight = t.weight;
  r.underline = t.underline;
  r.strikethrough = t.strikethrough;
  r.letter_spacing = t.letter_spacing;
  r.word_spacing = t.word_spacing;
  r.wrap_anywhere = t.wrap_anywhere;
  r.features = t.features;
  r.variations = t.variations;
  r.font_width = t.font_width;
  return r;
}

template <class T>
std::optional<std::uint32_t> clamped_lines(const T& t) {
  if (!t.max_lines) return std::nullopt;
  return static_cast<std::uint32_t>(std::min<std::size_t>(*t.max_lines, 0xffffffffu));
}

}  // namespace fendrix_compositor::render::detail
