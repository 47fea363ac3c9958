#include "fendrix_widget_select/select.hpp"

#include <algorithm>

#include "fendrix_text/draw.hpp"

namespace fendrix_widget_select {

float content_height(const SelectState& state, std::span<const std::size_t> visible, bool show_search) {
  float c = show_search ? 38.0f : 0.0f;
  if (const Ready* r = std::get_if<Ready>(&state); r && !visible.empty()) {
    for (const std::size_t k : visible)
      if (k < r->items.size()) c += r->items[k].sublabel ? kRowHeightTwoLines : kRowHeight;
  } else {
    c += kStatusHeight;  // loading, an error, or nothing to show
  }
  return c;
}

Placement place(float x, float y, float width, float h, float viewport_w, float viewport_h, float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  Placement out;
  out.h = h;
  out.x = std::max(std::min(x, std::max(viewport_w - width - kEdge, kEdge)), kEdge);
  // The slide comes after the clamp: at progress 0 the panel may sit below maxY.
  out.y = std::max(std::min(y, std::max(viewport_h - h - kEdge, kEdge)), kEdge) + (1.0f - p) * kSlide;
  return out;
}

float text_badge_width(std::string_view text) { return std::max(fendrix_text::text_width(text, 10.0f) + 14.0f, 18.0f); }

// The pill's tones are the badge library's five colours at full opacity.
Color text_badge_color(fendrix_widget_badge::BadgeTone tone) { return fendrix_widget_badge::tone_color(tone).with_alpha(1.0f); }

}  // namespace fendrix_widget_select
