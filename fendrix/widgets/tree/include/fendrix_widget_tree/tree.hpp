#pragma once
// A tree drawn as a flat column of rows: the caller flattens its tree into
// the rows now visible (parents first, each with its depth and expanded
// state) and hands them over; the view indents them, draws toggles, icons,
// selection and hover, guide lines and progress bars, with the roles of a
// tree. Stateless: expansion, selection and scroll offset live in the
// caller's model and change through the messages the rows carry.
//
//   TreeRow<M>        one visible row (move-only: its views are moved in)
//   TreePalette       eight colours, dark defaults
//   TreeSpec<M>       rows, palette, row height, indent, guides, name
//   TreeDecorator<M>  (row view, index, copy of on_activate) → the row's
//                     replacement; empty: none
//   TreeScroll<M>     optional scroll binding and measured-height cell
//   tree_view_con     the tree node: its rows, or one scroll body holding them
//   tree_row_view_ancho   one full-width row
//   pintar_fila       the row painter (guides, progress bar)
//   ventana_de_filas, ventana_para   the rows worth building (8 of overscan)
//   step_visible, toggle_selection   keyboard stepping, multiple selection
//   reparto_fijadas, cupo_de_pila    pinned rows in sticky stacks
//   mezclar, paleta_scroll_line_px
//
// A click on a leaf's toggle cell falls through to the row (the cell has
// no handler) and sends on_activate.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_scroll/scroll.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_tree {

using fendrix_compositor::Color;

inline constexpr std::size_t kNinguna = std::numeric_limits<std::size_t>::max();

template <class M>
struct TreeRow {
  std::string label;
  std::uint32_t depth = 0;
  bool expandable = false;
  bool expanded = false;
  bool selected = false;
  M on_activate;
  M on_toggle;
  std::optional<M> on_context;
  std::optional<M> on_double;
  std::optional<fendrix_compositor::View<M>> icon;
  std::optional<fendrix_compositor::View<M>> content;
  std::optional<fendrix_compositor::View<M>> trailing;
  std::optional<Color> label_color;
  std::optional<float> progress;  // shown when finite and > 0
  // What the row takes the focus by; none: a key made of its label and depth.
  std::optional<std::uint64_t> focus_key;
};

struct TreePalette {
  Color bg = Color::rgba8(22, 26, 36);
  Color bg_selected = Color::rgba8(58, 78, 128);
  Color bg_hover = Color::rgba8(36, 44, 60);
  Color label_text = Color::rgba8(214, 222, 232);
  Color scroll_thumb = Color::rgba8(140, 152, 170);
  Color toggle_glyph = Color::rgba8(140, 152, 170);
  Color guide = Color::rgba8(46, 54, 70);
  Color bar_end = Color::rgba8(110, 140, 220);
};

template <class M>
struct TreeSpec {
  std::vector<TreeRow<M>> rows;
  TreePalette palette;
  float row_height = 26.0f;
  float indent = 16.0f;
  bool guides = false;
  std::optional<std::string> name{};  // what a screen reader calls the tree
};

template <class M>
using TreeDecorator = std::function<fendrix_compositor::View<M>(fendrix_compositor::View<M>, std::size_t, M)>;

template <class M>
struct TreeScroll {
  std::optional<fendrix_widget_scroll::ScrollBinding<M>> binding;
  std::optional<fendrix_widget_scroll::AltoVisible> alto;
};

enum class Lado : std::uint8_t { Arriba, Abajo };
struct Placement {
  Lado lado = Lado::Arriba;
  std::size_t slot = 0;  // from the viewport's edge, 0 nearest
  friend bool operator==(const Placement&, const Placement&) = default;
};

std::pair<std::size_t, std::size_t> ventana_de_filas(std::size_t count, float row_height, float offset, float viewport);
std::pair<std::size_t, std::size_t> ventana_para(std::size_t count, float row_height, float offset, float viewport);
// `current` kNinguna: a negative step gives the last row, any other the first.
std::size_t step_visible(std::size_t count, std::size_t current, std::int32_t step);
void toggle_selection(std::vector<std::uint64_t>& selection, std::uint64_t id);
// Entries: (top in content pixels, forced), in display order.
std::vector<std::optional<Placement>> reparto_fijadas(std::span<const std::pair<float, bool>> entries, float offset,
                                                      float viewport, float row_height, std::size_t capacity);
std::size_t cupo_de_pila(float viewport, float row_height);
Color mezclar(Color a, Color b, float t);
float paleta_scroll_line_px();

// Whether a progress value is drawn (finite and > 0).
bool progreso_visible(const std::optional<float>& progress);
// The row painter on `r`: guide lines for levels 0 … depth − 1 when
// `guides`, then the progress bar when one is shown.
void pintar_fila(platform_vector_scene::Scene& s, fendrix_compositor::PaintRect r, std::uint32_t depth, float indent,
                 bool guides, std::optional<float> progress, const TreePalette& p);

template <class M>
fendrix_compositor::View<M> tree_row_view_ancho(TreeRow<M>&& row, const TreePalette& p, float row_height, float indent,
                                                bool guides) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  fc::View<M> fila;
  fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(row_height)};
  fila.style.padding.left = fl::LengthPercentage::length(float(row.depth) * indent + 8.0f);
  fila.style.align_items = fl::AlignItems::Center;
  fila.background = row.selected ? p.bg_selected : p.bg;
  fila.hover_background = p.bg_hover;
  fila.on_click = row.on_activate;
  if (row.on_context) fila = std::move(fila).on_right_click(std::move(*row.on_context));
  if (row.on_double) fila = std::move(fila).on_double_tap(std::move(*row.on_double));
  // Flat rows still read as a tree: each says its level, and the selected
  // one is selected (not checked); every row takes the keyboard's focus.
  fila = std::move(fila)
             .role(fc::Role::TreeItem)
             .aria_label(row.label)
             .aria_selected(row.selected)
             .aria_level(row.depth)
             .focusable(row.focus_key.value_or(std::hash<std::string>{}(row.label) ^ row.depth));
  if (row.expandable) fila = std::move(fila).aria_expanded(row.expanded);
  if ((guides && row.depth > 0) || progreso_visible(row.progress)) {
    fila = std::move(fila).paint_with([depth = row.depth, indent, guides, progress = row.progress, p](
                                          platform_vector_scene::Scene& s, fendrix_text::Typesetter&, fc::PaintRect r) {
      pintar_fila(s, r, depth, indent, guides, progress, p);
    });
  }
  fila.children.reserve(4);

  fc::View<M> toggle = fc::View<M>{}.with_text(!row.expandable ? " " : row.expanded ? "v" : ">", 12.0f, p.toggle_glyph);
  toggle.style.size = {fl::Dimension::length(16.0f), fl::Dimension::length(row_height)};
  // 16 wide even when the label's full width overflows the row.
  toggle.style.flex_shrink = 0.0f;
  toggle.style.align_items = fl::AlignItems::Center;
  toggle.style.justify_content = fl::JustifyContent::Center;
  if (row.expandable) {
    toggle.hover_background = p.bg_hover;
    toggle = std::move(toggle)
                 .with_on_click(std::move(row.on_toggle))
                 .role(fc::Role::Button)
                 .aria_label((row.expanded ? "Plegar " : "Desplegar ") + row.label)
                 .aria_expanded(row.expanded);
  }
  fila.children.push_back(std::move(toggle));

  if (row.icon) {
    fc::View<M> celda;
    celda.style.size = {fl::Dimension::length(20.0f), fl::Dimension::length(row_height)};
    celda.style.flex_shrink = 0.0f;
    celda.style.align_items = fl::AlignItems::Center;
    celda.style.justify_content = fl::JustifyContent::Center;
    celda.children.push_back(std::move(*row.icon));
    fila.children.push_back(std::move(celda));
  }

  fc::View<M> etiqueta;
  if (row.content) {
    etiqueta.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(row_height)};
    etiqueta.style.align_items = fl::AlignItems::Center;
    etiqueta.children.push_back(std::move(*row.content));
  } else {
    // A text is laid out over its whole box, padding included: the text sits
    // in a box of its own inside the padded one, so that it starts after the
    // left padding and its ellipsis comes before the right one.
    fc::View<M> texto = fc::View<M>{}
                            .text_aligned(std::move(row.label), 12.0f, row.label_color.value_or(p.label_text),
                                          fendrix_text::TextAlign::Start)
                            .ellipsis(1);
    texto.style.size.width = fl::Dimension::percent(1.0f);
    texto.style.min_size.width = fl::Dimension::length(0.0f);
    texto.style.flex_shrink = 1.0f;
    etiqueta = fc::View<M>{}.with_children({});
    etiqueta.children.push_back(std::move(texto));
    etiqueta = std::move(etiqueta).with_on_click(std::move(row.on_activate));
    // The row is the item a screen reader names and presses; the label's
    // click, the same as the row's, is the pointer's alone.
    etiqueta.semantics.emplace().hidden = true;
    etiqueta.style.size.width = fl::Dimension::percent(1.0f);
    etiqueta.style.min_size.width = fl::Dimension::length(0.0f);
    etiqueta.style.align_items = fl::AlignItems::Center;
  }
  etiqueta.style.flex_grow = 1.0f;
  etiqueta.style.padding.left = fl::LengthPercentage::length(6.0f);
  etiqueta.style.padding.right = fl::LengthPercentage::length(8.0f);
  fila.children.push_back(std::move(etiqueta));

  if (row.trailing) {
    fc::View<M> celda;
    celda.style.size.height = fl::Dimension::length(row_height);
    celda.style.flex_shrink = 0.0f;
    celda.style.padding.left = fl::LengthPercentage::length(4.0f);
    celda.style.padding.right = fl::LengthPercentage::length(6.0f);
    celda.style.align_items = fl::AlignItems::Center;
    celda.style.justify_content = fl::JustifyContent::Center;
    celda.children.push_back(std::move(*row.trailing));
    fila.children.push_back(std::move(celda));
  }
  return fila;
}

template <class M>
fendrix_compositor::View<M> tree_view_con(TreeSpec<M> pedido, TreeDecorator<M> decorator, TreeScroll<M> scroll) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  const std::size_t n = pedido.rows.size();
  std::vector<fc::View<M>> filas;
  filas.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    TreeRow<M>& row = pedido.rows[i];
    if (decorator) {
      M activar = row.on_activate;
      fc::View<M> v = tree_row_view_ancho(std::move(row), pedido.palette, pedido.row_height, pedido.indent, pedido.guides);
      filas.push_back(decorator(std::move(v), i, std::move(activar)));
    } else {
      filas.push_back(tree_row_view_ancho(std::move(row), pedido.palette, pedido.row_height, pedido.indent, pedido.guides));
    }
  }

  fc::View<M> arbol;
  arbol.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  arbol.style.padding.top = fl::LengthPercentage::length(4.0f);
  arbol.style.padding.bottom = fl::LengthPercentage::length(4.0f);
  arbol.style.flex_direction = fl::FlexDirection::Column;
  arbol.background = pedido.palette.bg;
  arbol.clip_children = true;
  if (scroll.binding) {
    const float alto = pedido.row_height * float(n);
    fc::View<M> columna = fc::View<M>{}.with_children(std::move(filas));
    columna.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(alto)};
    columna.style.flex_direction = fl::FlexDirection::Column;
    fendrix_widget_scroll::ScrollPalette paleta;
    paleta.track = pedido.palette.bg;
    paleta.thumb = pedido.palette.scroll_thumb;
    paleta.thumb_hover = pedido.palette.bg_selected;
    arbol.children.push_back(fendrix_widget_scroll::cuerpo_scrolleable(std::move(columna), alto, *scroll.binding,
                                                                       std::move(scroll.alto), paleta));
  } else {
    arbol.children = std::move(filas);
  }
  arbol = std::move(arbol).role(fc::Role::Tree);
  if (pedido.name) arbol = std::move(arbol).aria_label(*pedido.name);
  return arbol;
}

}  // namespace fendrix_widget_tree
