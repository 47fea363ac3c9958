#pragma once
// A drop-down list of choices over the whole window: an optional search
// header, one row per visible item (check column, picture or icon, label
// with an optional second line, optional badge), or one status row while
// the list loads, when it is empty or when loading failed. Stateless: which
// rows are visible, selected and highlighted lives in the caller's model.
//
//   kNone                    "no row": the all-ones index (`active`)
//   SelectItem               one choice; SelectItem(label), with_sublabel(text),
//                            with_icon(glyph)
//   SelectBadge              a text pill, or the badge library's count or dot
//   SelectState              Loading, Error{text} or Ready{items}
//   SelectMenuPalette        the drop-down's colours, filled by the caller
//   SelectMenuSpec<M>        borrows its texts, index lists, items and palette
//                            for the call; owns its messages and callbacks
//   select_menu_view         the overlay: a backdrop that closes the drop-down
//                            on a click, holding the panel
//   panel_height(pedido)     from the fixed row heights: content + 14
//   status_row_view          the loading and empty row
//   item_row_view            one item row
//   text_badge_width(text)   max(text_width(text, 10) + 14, 18)
//
// Only a text badge measures its text; every height comes from the fixed
// row heights, so the panel is placed before any text is laid out. Unlike
// the context menu the panel is not limited to the viewport, has no shadow
// and no clip, and its 8-px opening slide is added after the clamp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_badge/badge.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "platform_vector_scene/paint.hpp"

namespace fendrix_widget_select {

using fendrix_compositor::Color;

inline constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Geometry, logical pixels.
inline constexpr float kRowHeight = 34.0f;
inline constexpr float kRowHeightTwoLines = 46.0f;
inline constexpr float kStatusHeight = 40.0f;
inline constexpr float kSearchHeight = 34.0f;
inline constexpr float kEdge = 4.0f;
inline constexpr float kSlide = 8.0f;

struct SelectBadge {
  std::optional<std::string> text;
  std::optional<std::uint32_t> count;
  fendrix_widget_badge::BadgeTone tone = fendrix_widget_badge::BadgeTone::Info;
};

struct SelectItem {
  std::string label;
  std::optional<std::string> sublabel;
  std::optional<std::string> icon;
  std::optional<SelectBadge> badge;
  // Shown before the label in place of the icon; shares its pixel data.
  std::optional<platform_vector_scene::ImageBrush> image;
  bool enabled = true;

  explicit SelectItem(std::string label_) : label(std::move(label_)) {}

  SelectItem with_sublabel(std::string text) && {
    sublabel = std::move(text);
    return std::move(*this);
  }
  SelectItem with_sublabel(std::string text) const& { return SelectItem(*this).with_sublabel(std::move(text)); }
  SelectItem with_icon(std::string_view glyph) && {
    icon = std::string(glyph);
    return std::move(*this);
  }
  SelectItem with_icon(std::string_view glyph) const& { return SelectItem(*this).with_icon(glyph); }
};

struct Loading {};
struct Error {
  std::string_view text;
};
struct Ready {
  std::span<const SelectItem> items;
};
// Borrows its text or items for the call, as the menu's record does.
using SelectState = std::variant<Loading, Error, Ready>;

struct SelectMenuPalette {
  Color search_bg;
  Color status_bg;
  Color hover_bg;
  Color active_bg;
  Color text;
  Color text_active;
  Color text_muted;
  Color placeholder;
  Color text_error;
  Color accent;
  Color panel_bg;
  Color backdrop;
  fendrix_widget_panel::PanelStyle panel_style;
  double radius = 0.0;
};

template <class M>
struct SelectMenuSpec {
  SelectState state;
  std::span<const std::size_t> visible;   // item indices, in display order
  std::span<const std::size_t> selected;  // item indices
  std::size_t active = kNone;             // a position in `visible`
  bool show_search = false;
  std::string_view query;
  std::string_view empty_text;
  float x = 0.0f, y = 0.0f;
  float viewport_w = 0.0f, viewport_h = 0.0f;
  float width = 0.0f;
  float progress = 1.0f;  // clamped to [0, 1]
  fendrix_compositor::Shared<M(std::size_t item)> on_pick;
  fendrix_compositor::Shared<M(std::size_t position)> on_hover;  // absent (null): no pointer-enter messages
  M on_close;
  std::optional<M> on_retry;
  const SelectMenuPalette& palette;
};

// The panel's content height (search header 38, a status row 40, item rows
// 34 or 46; the 2-px gaps not counted) and the panel height, content + 14.
float content_height(const SelectState& state, std::span<const std::size_t> visible, bool show_search);
inline float panel_height(const SelectState& state, std::span<const std::size_t> visible, bool show_search) {
  return content_height(state, visible, show_search) + 14.0f;
}
struct Placement {
  float x = 0.0f, y = 0.0f, h = 0.0f;
};
Placement place(float x, float y, float width, float h, float viewport_w, float viewport_h, float progress);

float text_badge_width(std::string_view text);
Color text_badge_color(fendrix_widget_badge::BadgeTone tone);

namespace detail {

namespace fl = fendrix_layout;

template <class M>
fendrix_compositor::View<M> caja_glifo(std::string glyph, float width, float size, Color c) {
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_text(std::move(glyph), size, c);
  v.style.size.width = fl::Dimension::length(width);
  v.style.flex_shrink = 0.0f;
  return v;
}

template <class M>
fendrix_compositor::View<M> texto_que_crece(std::string text, float size, Color c) {
  fendrix_compositor::View<M> v =
      fendrix_compositor::View<M>{}.text_aligned(std::move(text), size, c, fendrix_text::TextAlign::Start).ellipsis(1);
  v.style.flex_grow = 1.0f;
  v.style.min_size.width = fl::Dimension::length(0.0f);
  return v;
}

// The frame shared by the status and error rows.
template <class M>
fendrix_compositor::View<M> fila_de_estado(const SelectMenuPalette& p) {
  fendrix_compositor::View<M> v;
  v.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(kStatusHeight)};
  v.style.padding.left = fl::LengthPercentage::length(8.0f);
  v.style.padding.right = fl::LengthPercentage::length(10.0f);
  v.style.gap.width = fl::LengthPercentage::length(8.0f);
  v.style.align_items = fl::AlignItems::Center;
  v.corner_radius = 6.0;
  v.background = p.status_bg;
  return v;
}

template <class M>
fendrix_compositor::View<M> badge_view(const SelectBadge& b) {
  namespace wb = fendrix_widget_badge;
  if (!b.text) return b.count ? wb::count_badge_view<M>(*b.count, b.tone) : wb::dot_badge_view<M>(b.tone);
  fendrix_compositor::View<M> v =
      fendrix_compositor::View<M>{}.with_text(*b.text, 10.0f, Color::rgba8(248, 248, 250));
  v.style.size = {fl::Dimension::length(text_badge_width(*b.text)), fl::Dimension::length(16.0f)};
  v.style.flex_shrink = 0.0f;
  v.corner_radius = 4.0;
  v.background = text_badge_color(b.tone);
  return v;
}

}  // namespace detail

template <class M>
fendrix_compositor::View<M> status_row_view(std::string_view glyph, std::string_view text, Color colour,
                                            const SelectMenuPalette& palette) {
  fendrix_compositor::View<M> v = detail::fila_de_estado<M>(palette);
  v.children.push_back(detail::caja_glifo<M>(std::string(glyph), 22.0f, 14.0f, colour));
  v.children.push_back(detail::texto_que_crece<M>(std::string(text), 12.5f, colour));
  return v;
}

// Item `k` at position `i` of `visible`.
template <class M>
fendrix_compositor::View<M> item_row_view(const SelectItem& item, std::size_t k, std::size_t i, bool highlighted,
                                          bool checked, const fendrix_compositor::Shared<M(std::size_t)>& on_pick,
                                          const fendrix_compositor::Shared<M(std::size_t)>& on_hover,
                                          const SelectMenuPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using fl::Dimension;
  using fl::LengthPercentage;
  const bool alta = item.sublabel.has_value();
  const bool resaltada = highlighted && item.enabled;
  fc::View<M> fila;
  fila.style.size = {Dimension::percent(1.0f), Dimension::length(alta ? kRowHeightTwoLines : kRowHeight)};
  fila.style.padding.left = LengthPercentage::length(8.0f);
  fila.style.padding.right = LengthPercentage::length(10.0f);
  fila.style.gap.width = LengthPercentage::length(4.0f);
  fila.style.align_items = fl::AlignItems::Center;
  fila.corner_radius = 6.0;
  if (resaltada) fila.background = p.active_bg;
  fila.children.reserve(5);

  fc::View<M> barra;
  barra.style.size = {Dimension::length(3.0f), Dimension::percent(0.55f)};
  barra.style.flex_shrink = 0.0f;
  barra.corner_radius = 2.0;
  if (resaltada) barra.background = p.accent;
  fila.children.push_back(std::move(barra));

  fc::View<M> marca;
  marca.style.size.width = Dimension::length(18.0f);
  marca.style.flex_shrink = 0.0f;
  marca.style.align_items = fl::AlignItems::Center;
  marca.style.justify_content = fl::JustifyContent::Center;
  if (checked) marca = std::move(marca).with_text("✓", 13.0f, p.accent);
  fila.children.push_back(std::move(marca));

  if (item.image) {
    fc::View<M> foto = fc::View<M>{}.image(*item.image);
    foto.style.size = {Dimension::length(22.0f), Dimension::length(22.0f)};
    foto.style.flex_shrink = 0.0f;
    foto.corner_radius = 4.0;
    fila.children.push_back(std::move(foto));
  } else if (item.icon) {
    fila.children.push_back(detail::caja_glifo<M>(*item.icon, 22.0f, 13.0f, resaltada ? p.accent : p.text_muted));
  }

  fc::View<M> textos;
  textos.style.flex_grow = 1.0f;
  textos.style.flex_shrink = 1.0f;
  textos.style.min_size.width = Dimension::length(0.0f);
  textos.style.flex_direction = fl::FlexDirection::Column;
  textos.style.justify_content = fl::JustifyContent::Center;
  textos.style.gap.height = LengthPercentage::length(2.0f);
  const Color etiqueta = resaltada ? p.text_active : item.enabled ? p.text : p.text_muted;
  textos.children.push_back(
      fc::View<M>{}.text_aligned(item.label, 12.5f, etiqueta, fendrix_text::TextAlign::Start).ellipsis(1));
  if (item.sublabel)
    textos.children.push_back(
        fc::View<M>{}.text_aligned(*item.sublabel, 11.0f, p.text_muted, fendrix_text::TextAlign::Start).ellipsis(1));
  fila.children.push_back(std::move(textos));

  if (item.badge) fila.children.push_back(detail::badge_view<M>(*item.badge));

  fila = std::move(fila).role(fc::Role::Button).aria_label(item.label).aria_pressed(checked);
  if (!item.enabled) return fila;
  fila.hover_background = p.hover_bg;
  fila = std::move(fila).on_click_at(
      [pick = on_pick, k](float, float, float, float) -> std::optional<M> { return (*pick)(k); });
  if (on_hover) fila = std::move(fila).on_pointer_enter((*on_hover)(i));
  return fila;
}

template <class M>
fendrix_compositor::View<M> select_menu_view(SelectMenuSpec<M> pedido) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using fl::Dimension;
  using fl::LengthPercentage;
  const SelectMenuPalette& p = pedido.palette;
  const float h = panel_height(pedido.state, pedido.visible, pedido.show_search);
  const Placement sitio = place(pedido.x, pedido.y, pedido.width, h, pedido.viewport_w, pedido.viewport_h, pedido.progress);

  std::vector<fc::View<M>> hijos;
  if (pedido.show_search) {
    fc::View<M> busca;
    busca.style.size = {Dimension::percent(1.0f), Dimension::length(kSearchHeight)};
    busca.style.padding.left = LengthPercentage::length(8.0f);
    busca.style.padding.right = LengthPercentage::length(8.0f);
    busca.style.gap.width = LengthPercentage::length(6.0f);
    busca.style.align_items = fl::AlignItems::Center;
    busca.style.flex_shrink = 0.0f;
    busca.corner_radius = 6.0;
    busca.background = p.search_bg;
    busca.children.push_back(detail::caja_glifo<M>("⌕", 16.0f, 13.0f, p.text_muted));
    busca.children.push_back(pedido.query.empty() ? detail::texto_que_crece<M>("Buscar…", 12.5f, p.placeholder)
                                                : detail::texto_que_crece<M>(std::string(pedido.query), 12.5f, p.text));
    hijos.push_back(std::move(busca));
  }
  if (std::holds_alternative<Loading>(pedido.state)) {
    hijos.push_back(status_row_view<M>("⟳", "Cargando…", p.text_muted, p));
  } else if (const Error* e = std::get_if<Error>(&pedido.state)) {
    fc::View<M> fila = detail::fila_de_estado<M>(p);
    fila.children.push_back(detail::caja_glifo<M>("⚠", 22.0f, 14.0f, p.text_error));
    fila.children.push_back(detail::texto_que_crece<M>(std::string(e->text), 12.5f, p.text_error));
    if (pedido.on_retry) {
      fc::View<M> boton = fc::View<M>{}.with_text("Reintentar", 11.5f, p.text);
      boton.style.size = {Dimension::length(74.0f), Dimension::length(24.0f)};
      boton.style.flex_shrink = 0.0f;
      boton.corner_radius = 6.0;
      boton.background = p.active_bg;
      boton.hover_background = p.hover_bg;
      boton = std::move(boton).with_on_click(std::move(*pedido.on_retry)).role(fc::Role::Button).aria_label("Reintentar");
      fila.children.push_back(std::move(boton));
    }
    hijos.push_back(std::move(fila));
  } else {
    const std::span<const SelectItem> items = std::get<Ready>(pedido.state).items;
    if (pedido.visible.empty()) {
      hijos.push_back(status_row_view<M>("∅", pedido.empty_text, p.text_muted, p));
    } else {
      hijos.reserve(hijos.size() + pedido.visible.size());
      for (std::size_t i = 0; i < pedido.visible.size(); ++i) {
        const std::size_t k = pedido.visible[i];
        if (k >= items.size()) continue;
        const bool marcada = std::find(pedido.selected.begin(), pedido.selected.end(), k) != pedido.selected.end();
        hijos.push_back(item_row_view<M>(items[k], k, i, i == pedido.active, marcada, pedido.on_pick, pedido.on_hover, p));
      }
    }
  }

  fc::View<M> dentro = fc::View<M>{}.with_children(std::move(hijos));
  dentro.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
  dentro.style.flex_grow = 1.0f;
  dentro.style.flex_direction = fl::FlexDirection::Column;
  dentro.style.padding = fl::Edges<LengthPercentage>::all(LengthPercentage::length(6.0f));
  dentro.style.gap.height = LengthPercentage::length(2.0f);
  dentro.corner_radius = std::max(p.radius - 1.0, 0.0);
  dentro.painter = fendrix_widget_panel::panel_signature_painter(p.panel_style);

  fc::View<M> panel;
  panel.style.position = fl::Position::Absolute;
  panel.style.inset.left = Dimension::length(sitio.x);
  panel.style.inset.top = Dimension::length(sitio.y);
  panel.style.size = {Dimension::length(pedido.width), Dimension::length(sitio.h)};
  panel.style.padding = fl::Edges<LengthPercentage>::all(LengthPercentage::length(1.0f));
  panel.background = p.panel_bg;
  panel.corner_radius = p.radius;
  panel.children.push_back(std::move(dentro));

  fc::View<M> raiz;
  raiz.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
  raiz.background = p.backdrop;
  raiz = std::move(raiz).with_alpha(std::clamp(pedido.progress, 0.0f, 1.0f)).with_on_click(std::move(pedido.on_close));
  raiz.children.push_back(std::move(panel));
  return raiz;
}

}  // namespace fendrix_widget_select
