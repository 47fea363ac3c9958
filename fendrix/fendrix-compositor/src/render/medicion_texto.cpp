/*
 * Computes the sizes that layout asks for. Text is laid out by the typesetter under a width limit
 * and the result is measured, while content with a declared size is fitted by arithmetic alone. In
 * both functions a known width wins over the available one, and no state is kept between calls.
 */
#include "fendrix_compositor/render/medicion_texto.hpp"

#include <algorithm>

#include "render/detail/peticion_texto.hpp"

namespace fendrix_compositor::render::medicion {

using fendrix_layout::AvailableSpace;

fendrix_layout::Size<float> measure_text_node(fendrix_text::Typesetter& ts, const montaje::TextMeasure& tm,
                                              fendrix_layout::KnownSize known, fendrix_layout::AvailableSize available) {
  // 1. The width limit; the known height plays no part.
  std::optional<float> limit;
  if (!tm.nowrap) {
    if (known.width) {
      // The extra pixel is the same one paint_text adds to the node width, so text measured at a
      // known width is later painted under an equal limit and breaks alike.
      limit = *known.width + 1.0f;
    } else if (available.width.kind == AvailableSpace::Kind::Definite) {
      limit = available.width.value;
    } else if (available.width.kind == AvailableSpace::Kind::MinContent) {
      limit = 0.0f;
    }
  }
  const std::optional<std::string_view> family =
      tm.family ? std::optional<std::string_view>(*tm.family) : std::nullopt;
  // 2. and 3. The span layout, or the clamped plain one; the width with a
  // limit is the widest line without trailing white space, without one the
  // full width.
  auto size_of = [&](const auto& layout) {
    return fendrix_layout::Size<float>{limit ? layout.width() : layout.full_width(), layout.height()};
  };
  if (tm.spans && !tm.spans->empty()) {
    // The colour is a placeholder, since just the width and height of this layout are read.
    return size_of(ts.layout_spans(tm.text, tm.size, fendrix_text::Color{0, 0, 0, 1}, tm.weight, tm.line_height,
                                   tm.italic, family, tm.underline, tm.strikethrough, *tm.spans, limit, tm.align));
  }
  return size_of(ts.layout_clamped(detail::clamped_request(tm, limit), detail::clamped_lines(tm), tm.ellipsis));
}

fendrix_layout::Size<float> measure_intrinsic(IntrinsicSize declared, fendrix_layout::KnownSize known,
                                              fendrix_layout::AvailableSize available) {
  const float w = std::max(declared.width, 0.0f), h = std::max(declared.height, 0.0f);
  float width;
  if (known.width) {
    width = *known.width;
  } else if (available.width.kind == AvailableSpace::Kind::MaxContent) {
    width = w;
  } else if (available.width.kind == AvailableSpace::Kind::MinContent) {
    width = 0.0f;
  } else {
    // Shrinks to the space but never grows past the declared width: 200 declared gives 120 in a
    // space of 120 and 200 in a space of 300. A negative space gives 0.
    width = std::max(std::min(available.width.value, w), 0.0f);
  }
  float height;
  if (known.height) {
    height = *known.height;
  } else if (w > 0.0f && h > 0.0f) {
    // A declared 200 by 100 at width 120 gives 100 * 120 / 200 = 60. The test above keeps w from
    // being a zero divisor.
    height = h * width / w;  // the declared aspect ratio
  } else {
    height = h;
  }
  return {width, height};
}

}  // namespace fendrix_compositor::render::medicion
