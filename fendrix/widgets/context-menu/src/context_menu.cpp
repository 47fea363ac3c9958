/*
 * Works out the menu's geometry and its keyboard navigation as plain functions over a span of
 * items, with no state kept between calls. The same row heights feed the panel's height and the
 * offset at which a submenu opens beside its parent row, so the two agree. The navigation
 * functions return an index, or kNone when no row is selectable or matches.
 */
#include "fendrix_widget_context_menu/context_menu.hpp"

#include <algorithm>
#include <cstdint>

#include "platform_base/stop.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_context_menu {

namespace {

float alto_filas(std::span<const ContextMenuItem> items) {
  float h = 0.0f;
  for (const ContextMenuItem& it : items) h += row_height(it);
  return h;
}

// ASCII capitals to lower case; every other code point as it is.
char32_t plegar_ascii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

}  // namespace

ContextMenuItem ContextMenuItem::make_separator() {
  ContextMenuItem it{std::string()};
  it.enabled = false;
  it.separator = true;
  return it;
}

float row_height(const ContextMenuItem& item) { return item.separator ? kSeparatorHeight : kRowHeight; }

PanelSize panel_size(bool has_title, std::span<const ContextMenuItem> items) {
  return {kPanelWidth, alto_filas(items) + (has_title ? kTitleHeight + 2.0f * kFrame : 2.0f * kFrame)};
}

std::size_t step_active(std::span<const ContextMenuItem> items, std::size_t active, std::int32_t delta) {
  const auto n = static_cast<std::int64_t>(items.size());
  if (n == 0) return kNone;
  // An active index past the end walks on from there (held far below the
  // range of the sum, where every step still lands past the end).
  std::int64_t i = active != kNone ? static_cast<std::int64_t>(std::min<std::size_t>(active, std::size_t{1} << 40))
                                   : (delta >= 0 ? -1 : n);
  for (std::int64_t k = 0; k < n; ++k) {
    // A step past either end lands on the opposite edge row, not on a remainder. With six rows, +1
    // from 4 tries 5, then 0. The loop makes at most n tries, so a list with nothing selectable
    // ends in kNone.
    i += delta;
    if (i >= n) i = 0;
    else if (i < 0) i = n - 1;
    if (items[static_cast<std::size_t>(i)].selectable()) return static_cast<std::size_t>(i);
  }
  return kNone;
}

std::size_t type_ahead(std::span<const ContextMenuItem> items, std::size_t active, char32_t ch) {
  const std::size_t n = items.size();
  if (n == 0) return kNone;
  const char32_t buscado = plegar_ascii(ch);
  // With no active row the base is 0, so the search begins at row 1 and reaches row 0 last. The
  // active row itself is also tried last, because k runs up to n.
  const std::size_t base = active == kNone ? 0 : active % n;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t i = (base + k) % n;
    const ContextMenuItem& it = items[i];
    if (!it.selectable() || it.label.empty()) continue;
    if (plegar_ascii(platform_unicode::decode_utf8(it.label, 0).scalar) == buscado) return i;
  }
  return kNone;
}

std::size_t edge_active(std::span<const ContextMenuItem> items, bool from_end) {
  const std::size_t n = items.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = from_end ? n - 1 - k : k;
    if (items[i].selectable()) return i;
  }
  return kNone;
}

Placement place(bool has_title, std::span<const ContextMenuItem> items, float x, float y, float viewport_w,
                float viewport_h, float progress, std::optional<std::size_t> open_sub,
                std::span<const ContextMenuItem> sub_rows) {
  const float W = viewport_w, H = viewport_h;
  const float p = std::clamp(progress, 0.0f, 1.0f);
  Placement out;
  out.h = std::min(panel_size(has_title, items).height, H - 8.0f);
  // The inner max keeps the upper bound from falling below the left margin: a width of 270 gives
  // 270 − 268 − 4 = −2, raised to 4.
  out.x = std::max(std::min(x, std::max(W - kPanelWidth - kEdge, kEdge)), kEdge);
  const float max_y = std::max(H - out.h - kEdge, kEdge);
  out.y0 = std::max(std::min(y, max_y), kEdge);
  out.slide = (1.0f - p) * kSlide;
  // Clamped again after the slide, so a panel already resting at max_y does not start below it.
  out.y = std::max(std::min(out.y0 + out.slide, max_y), kEdge);
  if (!open_sub) return out;

  const std::size_t i = *open_sub;
  // Distance from the panel's top to the parent row's top. The min matters because first() must
  // not be given more than the span holds.
  const float v = (has_title ? kTitleHeight + kFrame : kFrame) + alto_filas(items.first(std::min(i, items.size())));
  Placement::Sub sub;
  sub.h = std::min(alto_filas(sub_rows) + 2.0f * kFrame, H - 8.0f);
  const float paso = kPanelWidth - kSubmenuOverlap;  // 262
  sub.x = out.x + paso;
  if (W < sub.x + kPanelWidth + kEdge) sub.x = out.x - paso;
  sub.x = std::max(std::min(sub.x, std::max(W - kPanelWidth - kEdge, kEdge)), kEdge);
  const float max_ys = std::max(H - sub.h - kEdge, kEdge);
  // Starts from y0, not out.y, so the slide is added once: 100 + 7 + 8 = 115.
  sub.y = std::max(std::min(out.slide + std::max(std::min(out.y0 + v, max_ys), kEdge), max_ys), kEdge);
  out.sub = sub;
  return out;
}

namespace detail {

void stop_dummy_pick() {
  platform_base::stop("internal error: entered unreachable code: submenu item usa on_pick_sub, no on_pick");
}

std::string title_text(std::string_view title) { return platform_unicode::to_upper(title); }

}  // namespace detail

}  // namespace fendrix_widget_context_menu
