#pragma once
// A floating menu over the whole window: an optional upper-case title,
// rows with a check or icon column, label, shortcut or submenu arrow,
// separators, one keyboard-active row and at most one open submenu beside
// the panel. Stateless: the caller keeps the open state, the active row and
// the open submenu, and rebuilds the menu's record every frame.
//
//   kNone                      "no row": the all-ones index, in `active` and
//                              in the answers of the three navigation functions
//   ContextMenuItem            one row; ContextMenuItem(label), make_separator(),
//                              with_shortcut(text), with_submenu(items); a
//                              check row ("✓", or "•" for one of a group) is
//                              a check menu item whose state is its mark
//   ContextMenuPalette         the menu's colours, filled by the caller
//   ContextMenuSpec<M>         rows, title, anchor, viewport, active row, pick,
//                              close, palette, the name a screen reader says
//                              (the title when none); the panel is a menu
//                              and the active row its focused item
//   ContextMenuEx<M>           open submenu, submenu pick, hover, progress
//   context_menu_view_ex       the overlay: a backdrop that closes the menu on a
//                              click, holding the panel and the open submenu
//   panel_size(title, items)   (268, rows of 32 and separators of 9, + 40 or 14)
//   panel_container            the panel frame (shadow, clip, signature painter)
//   item_view                  one row (separator or item)
//   step_active, type_ahead, edge_active   the next active row for the keys
//   dummy_pick<M>              the pick of submenu rows, which pick through
//                              on_pick_sub; calling it stops the process
//
// Heights come from the fixed row heights only, never from text, so the
// panel is placed before any text is laid out. A click reaches the topmost
// node with a click handler: the title, separators, disabled rows and the
// panel's padding have none, so a click on them closes the menu like a click
// outside. Rows share the caller's callables: each row holds another
// reference to them, never a copy.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_icons/icon.hpp"
#include "fendrix_icons/paint.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_panel/panel.hpp"

namespace fendrix_widget_context_menu {

using fendrix_compositor::Color;

inline constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Geometry, logical pixels.
inline constexpr float kPanelWidth = 268.0f;
inline constexpr float kRowHeight = 32.0f;
inline constexpr float kSeparatorHeight = 9.0f;
inline constexpr float kTitleHeight = 26.0f;
inline constexpr float kFrame = 7.0f;  // outer padding 1 + inner padding 6
inline constexpr float kEdge = 4.0f;   // kept from the viewport's edges
inline constexpr float kSlide = 8.0f;  // rise while opening
inline constexpr float kSubmenuOverlap = 6.0f;

struct ContextMenuItem {
  std::string label;
  std::vector<ContextMenuItem> submenu;
  std::optional<std::string> shortcut;
  std::optional<std::string> icon;  // shown when the row has no check state
  bool enabled = true;
  bool separator = false;
  bool danger = false;
  std::optional<bool> checked;  // none: not a check row
  bool radio = false;           // a check row that is one choice of a group: "•" for "✓"

  explicit ContextMenuItem(std::string label_) : label(std::move(label_)) {}
  // Empty label, disabled, a separator line.
  static ContextMenuItem make_separator();

  ContextMenuItem with_shortcut(std::string_view text) && {
    shortcut = std::string(text);
    return std::move(*this);
  }
  ContextMenuItem with_shortcut(std::string_view text) const& { return ContextMenuItem(*this).with_shortcut(text); }
  ContextMenuItem with_submenu(std::vector<ContextMenuItem> items) && {
    submenu = std::move(items);
    return std::move(*this);
  }
  ContextMenuItem with_submenu(std::vector<ContextMenuItem> items) const& {
    return ContextMenuItem(*this).with_submenu(std::move(items));
  }

  // Enabled and not a separator: a row the keys may make active.
  bool selectable() const { return enabled && !separator; }
};

struct ContextMenuPalette {
  Color hover_bg;
  Color active_bg;
  Color text;
  Color text_active;
  Color shortcut_text;
  Color text_disabled;
  Color text_danger;
  Color title_text;
  Color glyph;
  Color accent;
  Color panel_bg;
  Color separator_line;
  Color backdrop;
  fendrix_widget_panel::PanelStyle panel_style;
  double radius = 0.0;
};

template <class M>
struct ContextMenuSpec {
  std::vector<ContextMenuItem> items;
  std::optional<std::string> title;
  float x = 0.0f, y = 0.0f;
  float viewport_w = 0.0f, viewport_h = 0.0f;
  std::size_t active = kNone;
  fendrix_compositor::Shared<M(std::size_t)> on_pick;
  M on_close;
  ContextMenuPalette palette;
  // What a screen reader calls the menu; the title when absent.
  std::optional<std::string> name{};
};

template <class M>
struct ContextMenuEx {
  std::optional<std::size_t> open_sub;
  // Absent (null): no submenu is shown.
  fendrix_compositor::Shared<M(std::size_t parent, std::size_t row)> on_pick_sub;
  // (row has a submenu, row index); absent (null): rows send no pointer-enter message.
  fendrix_compositor::Shared<M(bool, std::size_t)> on_hover;
  float progress = 1.0f;  // 0 just opened, 1 fully shown; clamped
};

struct PanelSize {
  float width = 0.0f, height = 0.0f;
  friend constexpr bool operator==(const PanelSize&, const PanelSize&) = default;
};

PanelSize panel_size(bool has_title, std::span<const ContextMenuItem> items);
float row_height(const ContextMenuItem& item);

std::size_t step_active(std::span<const ContextMenuItem> items, std::size_t active, std::int32_t delta);
std::size_t type_ahead(std::span<const ContextMenuItem> items, std::size_t active, char32_t ch);
std::size_t edge_active(std::span<const ContextMenuItem> items, bool from_end);

// Where the panels go, in window coordinates (f32, in the order of the
// placement rules). The submenu is absent unless it is shown.
struct Placement {
  float x = 0.0f, y = 0.0f, h = 0.0f;
  float y0 = 0.0f, slide = 0.0f;
  struct Sub {
    float x = 0.0f, y = 0.0f, h = 0.0f;
  };
  std::optional<Sub> sub;
};
// `sub_rows`: the open submenu's rows, or none when no submenu is shown.
Placement place(bool has_title, std::span<const ContextMenuItem> items, float x, float y, float viewport_w,
                float viewport_h, float progress, std::optional<std::size_t> open_sub,
                std::span<const ContextMenuItem> sub_rows);

namespace detail {
[[noreturn]] void stop_dummy_pick();
std::string title_text(std::string_view title);
}  // namespace detail

template <class M>
[[noreturn]] M dummy_pick(std::size_t) {
  detail::stop_dummy_pick();
}

template <class M>
using SubPick = std::optional<std::pair<std::size_t, fendrix_compositor::Shared<M(std::size_t, std::size_t)>>>;

template <class M>
fendrix_compositor::View<M> item_view(std::size_t index, const SubPick<M>& sub_pick, const ContextMenuItem& item,
                                      bool is_active, const fendrix_compositor::Shared<M(std::size_t)>& on_pick,
                                      const fendrix_compositor::Shared<M(bool, std::size_t)>& on_hover,
                                      const ContextMenuPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using fl::Dimension;
  using fl::LengthPercentage;
  fc::View<M> fila;
  fila.style.size.width = Dimension::percent(1.0f);
  if (item.separator) {
    fila.style.size.height = Dimension::length(kSeparatorHeight);
    fila.style.flex_direction = fl::FlexDirection::Column;
    fila.style.align_items = fl::AlignItems::Center;
    fila.style.justify_content = fl::JustifyContent::Center;
    fila.style.padding.left = LengthPercentage::length(39.0f);
    fila.style.padding.right = LengthPercentage::length(12.0f);
    fc::View<M> linea;
    linea.style.size = {Dimension::percent(1.0f), Dimension::length(1.0f)};
    linea.background = p.separator_line;
    fila.children.push_back(std::move(linea));
    return fila;
  }

  const bool activa = is_active && item.enabled;
  const bool marcada = item.checked.value_or(false);
  Color etiqueta = p.text, atajo = p.shortcut_text, signo = marcada ? p.accent : p.glyph;
  if (!item.enabled) {
    etiqueta = atajo = signo = p.text_disabled;
  } else if (item.danger) {
    etiqueta = p.text_danger;
    signo = activa || marcada ? p.accent : p.glyph;
  } else if (activa) {
    etiqueta = atajo = p.text_active;
    signo = p.accent;
  }

  fila.style.size.height = Dimension::length(kRowHeight);
  fila.style.padding.left = LengthPercentage::length(10.0f);
  fila.style.padding.right = LengthPercentage::length(12.0f);
  fila.style.gap.width = LengthPercentage::length(10.0f);
  fila.style.align_items = fl::AlignItems::Center;
  fila.corner_radius = 6.0;
  fila.children.reserve(4);

  fc::View<M> barra;
  barra.style.size = {Dimension::length(3.0f), Dimension::percent(0.55f)};
  barra.style.flex_shrink = 0.0f;
  barra.corner_radius = 2.0;
  if (activa) barra.background = p.accent;
  fila.children.push_back(std::move(barra));

  const std::string glifo = item.checked ? (*item.checked ? (item.radio ? "•" : "✓") : "") : item.icon.value_or("");
  fc::View<M> columna;
  columna.style.size.width = Dimension::length(24.0f);
  columna.style.flex_shrink = 0.0f;
  columna.style.align_items = fl::AlignItems::Center;
  columna.style.justify_content = fl::JustifyContent::Center;
  if (const auto icono = fendrix_icons::Icon::from_glyph(glifo)) {
    fc::View<M> caja = fendrix_icons::icon_view<M>(*icono, signo, 1.6f);
    caja.style.size = {Dimension::length(15.0f), Dimension::length(15.0f)};
    caja.style.flex_shrink = 0.0f;
    columna.children.push_back(std::move(caja));
  } else if (!glifo.empty()) {
    columna = std::move(columna).with_text(glifo, 13.0f, signo);
  }
  fila.children.push_back(std::move(columna));

  fc::View<M> texto = fc::View<M>{}.text_aligned(item.label, 12.5f, etiqueta, fendrix_text::TextAlign::Start).ellipsis(1);
  texto.style.flex_grow = 1.0f;
  texto.style.flex_shrink = 1.0f;
  texto.style.min_size.width = Dimension::length(0.0f);
  fila.children.push_back(std::move(texto));

  const bool flecha = !item.submenu.empty();
  if (flecha || item.shortcut) {
    fc::View<M> cola = fc::View<M>{}.text_aligned(flecha ? std::string("›") : *item.shortcut, 11.0f,
                                                  flecha ? etiqueta : atajo, fendrix_text::TextAlign::End);
    cola.style.min_size.width = Dimension::length(58.0f);
    cola.style.flex_grow = 0.0f;
    cola.style.flex_shrink = 0.0f;
    fila.children.push_back(std::move(cola));
  }

  fila = std::move(fila).role(fc::Role::MenuItem).aria_label(item.label);
  // The keyboard's row is where a screen reader is.
  if (activa) fila.semantics->focused = true;
  // The mark is a state: a check (or radio) menu item, checked or not.
  if (item.checked) fila = item.radio ? std::move(fila).aria_radio(*item.checked) : std::move(fila).aria_checked(*item.checked);
  if (!item.enabled) return std::move(fila).aria_disabled(true);

  fila.hover_background = p.hover_bg;
  if (activa) fila.background = p.active_bg;
  if (sub_pick) {
    fila = std::move(fila).on_click_at(
        [padre = sub_pick->first, pick = sub_pick->second, index](float, float, float, float) -> std::optional<M> {
          return (*pick)(padre, index);
        });
  } else {
    fila = std::move(fila).on_click_at(
        [pick = on_pick, index](float, float, float, float) -> std::optional<M> { return (*pick)(index); });
    if (on_hover) fila = std::move(fila).on_pointer_enter((*on_hover)(flecha, index));
  }
  return fila;
}

template <class M>
fendrix_compositor::View<M> panel_container(float x, float y, float height, std::vector<fendrix_compositor::View<M>> children,
                                            const ContextMenuPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using fl::Dimension;
  using fl::LengthPercentage;
  fc::View<M> dentro = fc::View<M>{}.with_children(std::move(children));
  dentro.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
  dentro.style.flex_grow = 1.0f;
  dentro.style.flex_direction = fl::FlexDirection::Column;
  dentro.style.padding = fl::Edges<LengthPercentage>::all(LengthPercentage::length(6.0f));
  dentro.corner_radius = p.radius - 1.0;
  dentro.painter = fendrix_widget_panel::panel_signature_painter(p.panel_style);

  fc::View<M> panel;
  panel.style.position = fl::Position::Absolute;
  panel.style.inset.left = Dimension::length(x);
  panel.style.inset.top = Dimension::length(y);
  panel.style.size = {Dimension::length(kPanelWidth), Dimension::length(height)};
  panel.style.padding = fl::Edges<LengthPercentage>::all(LengthPercentage::length(1.0f));
  panel.background = p.panel_bg;
  panel.corner_radius = p.radius;
  panel.clip_children = true;
  panel.children.push_back(std::move(dentro));
  return std::move(panel).shadow(fc::Shadow{Color{0.0f, 0.0f, 0.0f, 56.0f / 255.0f}, 18.0, {0.0, 7.0}, -2.0});
}

template <class M>
fendrix_compositor::View<M> context_menu_view_ex(ContextMenuSpec<M> pedido, ContextMenuEx<M> ex) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using fl::Dimension;
  using fl::LengthPercentage;
  const ContextMenuPalette& p = pedido.palette;
  const std::span<const ContextMenuItem> items = pedido.items;
  const bool con_sub = ex.on_pick_sub && ex.open_sub && *ex.open_sub < items.size() && !items[*ex.open_sub].submenu.empty();
  const std::span<const ContextMenuItem> sub_rows =
      con_sub ? std::span<const ContextMenuItem>(items[*ex.open_sub].submenu) : std::span<const ContextMenuItem>();
  const Placement sitio = place(pedido.title.has_value(), items, pedido.x, pedido.y, pedido.viewport_w, pedido.viewport_h,
                                ex.progress, con_sub ? ex.open_sub : std::nullopt, sub_rows);

  std::vector<fc::View<M>> filas;
  filas.reserve(items.size() + 1);
  if (pedido.title) {
    fc::View<M> titulo;
    titulo.style.size = {Dimension::percent(1.0f), Dimension::length(kTitleHeight)};
    titulo.style.padding = {LengthPercentage::length(41.0f), LengthPercentage::length(12.0f),
                            LengthPercentage::length(2.0f), LengthPercentage::length(0.0f)};
    titulo.style.align_items = fl::AlignItems::Center;
    titulo.children.push_back(
        fc::View<M>{}.text_aligned(detail::title_text(*pedido.title), 9.5f, p.title_text, fendrix_text::TextAlign::Start));
    filas.push_back(std::move(titulo));
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    filas.push_back(item_view<M>(i, std::nullopt, items[i], i == pedido.active, pedido.on_pick, ex.on_hover, p));

  fc::View<M> raiz;
  raiz.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
  raiz.background = p.backdrop;
  raiz = std::move(raiz).with_alpha(std::clamp(ex.progress, 0.0f, 1.0f)).with_on_click(std::move(pedido.on_close));
  raiz = std::move(raiz).role(fc::Role::Button).aria_label("Cerrar el menú");
  // The panel is the menu a screen reader names; its rows are the menu's items.
  fc::View<M> menu = panel_container<M>(sitio.x, sitio.y, sitio.h, std::move(filas), p).role(fc::Role::Menu);
  if (const auto& nombre = pedido.name ? pedido.name : pedido.title) menu = std::move(menu).aria_label(*nombre);
  raiz.children.push_back(std::move(menu));

  if (sitio.sub) {
    const SubPick<M> sub{std::in_place, *ex.open_sub, ex.on_pick_sub};
    const auto ninguna = fc::share<M(std::size_t)>(&dummy_pick<M>);
    const fc::Shared<M(bool, std::size_t)> sin_hover;
    std::vector<fc::View<M>> sub_filas;
    sub_filas.reserve(sub_rows.size());
    for (std::size_t j = 0; j < sub_rows.size(); ++j)
      sub_filas.push_back(item_view<M>(j, sub, sub_rows[j], false, ninguna, sin_hover, p));
    raiz.children.push_back(panel_container<M>(sitio.sub->x, sitio.sub->y, sitio.sub->h, std::move(sub_filas), p));
  }
  return raiz;
}

}  // namespace fendrix_widget_context_menu
