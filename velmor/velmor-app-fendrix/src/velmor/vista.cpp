// The window's frame (menu bar, body, status line) and the overlay layer
// that picks which floating piece is shown, the city drop-down above it.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/chrome/dock.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/velmor.hpp"

namespace velmor_app_fendrix {

namespace velmor_vista {

namespace fl = fendrix_layout;
using model::Model;
using model::Msg;
using Vista = fendrix_compositor::View<Msg>;

// The menu bar and the status line keep these heights and do not shrink, so the body gets what is
// left: a window 600 px high leaves 600 - 30 - 22 = 548 px.
constexpr float kAltoBarra = 30.0f;
constexpr float kAltoEstado = 22.0f;
constexpr float kAnchoTitulo = 84.0f;
constexpr float kAnchoRotulo = 260.0f;

// Percentages are written as fractions: pc(1.0f) is the whole side of the parent, not one per cent
// of it.
fl::Dimension px(float v) { return fl::Dimension::length(v); }
fl::Dimension pc(float v) { return fl::Dimension::percent(v); }
fl::LengthPercentage lp(float v) { return fl::LengthPercentage::length(v); }

// Sets the direction and nothing else; size and alignment are left to the caller. Callers here
// pass an empty list and push moved children afterwards, because a braced list with views in it
// would copy them.
Vista fila(std::vector<Vista> hijos) {
  Vista v = Vista{}.with_children(std::move(hijos));
  v.style.flex_direction = fl::FlexDirection::Row;
  return v;
}

// Centres on both axes, so the result is the same whether v lays its children out in a row or a
// column.
void centrar(Vista& v) {
  v.style.align_items = fl::AlignItems::Center;
  v.style.justify_content = fl::JustifyContent::Center;
}

// The margins are matched to the bar: 20 px of height plus 5 above and 5 below make its 30 px.
// Across, 68 plus 8 on each side take 84 px, the width of one menu title.
Vista chip(const fendrix_theme::Theme& t) {
  Vista texto = Vista{}.text_aligned("velmor", 11.0f, t.bg_app, fendrix_text::TextAlign::Center);
  Vista c = Vista{}.with_children({});
  c.children.push_back(std::move(texto));
  c.style.size = {px(68.0f), px(20.0f)};
  c.style.margin.left = px(8.0f);
  c.style.margin.right = px(8.0f);
  c.style.margin.top = px(5.0f);
  c.style.margin.bottom = px(5.0f);
  c.style.flex_shrink = 0.0f;
  centrar(c);
  c.corner_radius = 4.0;
  c.background = t.accent;
  return c;
}

// The index i serves both as the place in kMenuKindTitle and, through the cast, as the MenuKind
// value. The table and the enumeration must therefore keep the same order, or a title would open
// another title's menu.
Vista titulo(const Model& m, std::size_t i, const fendrix_theme::Theme& t) {
  const auto kind = static_cast<model::MenuKind>(i);
  const std::string_view nombre = model::kMenuKindTitle[i];
  Vista rotulo = Vista{}.text_aligned(std::string(nombre), 12.0f, t.fg_text, fendrix_text::TextAlign::Center);
  Vista v = Vista{}.with_children({});
  v.children.push_back(std::move(rotulo));
  v = std::move(v)
          .with_on_click(model::msg::MenuToggle{kind})
          .role(fendrix_compositor::Role::MenuItem)
          .aria_label(nombre)
          .aria_expanded(m.open_menu == kind);
  v.style.size = {px(kAnchoTitulo), pc(1.0f)};
  v.style.flex_shrink = 0.0f;
  centrar(v);
  v.hover_background = t.bg_row_hover;
  // Uses the same comparison as aria_expanded above, so what is drawn and what a screen reader is
  // told agree.
  if (m.open_menu == kind) v.background = t.bg_selected;
  return v;
}

// Lays out, from left to right, the chip, one title per menu kind, a stretching gap and the
// chart's label.
Vista barra_de_menus(const Model& m, const fendrix_theme::Theme& t) {
  Vista barra = fila({});
  // A capacity hint only: a longer title table still works, at the cost of a reallocation.
  barra.children.reserve(9);
  barra.children.push_back(chip(t));
  for (std::size_t i = 0; i < model::kMenuKindTitle.size(); ++i) barra.children.push_back(titulo(m, i, t));
  Vista espacio;
  // With no width of its own and a grow factor of 1, the gap takes the spare width and pushes the
  // label box to the right edge.
  espacio.style.size = {pc(0.0f), pc(1.0f)};
  espacio.style.flex_grow = 1.0f;
  barra.children.push_back(std::move(espacio));
  Vista etiqueta = Vista{}.text_aligned(m.chart.label, 11.0f, t.fg_muted, fendrix_text::TextAlign::End);
  // The text has to fill the box for its End alignment to show; at its natural width it would sit
  // at the left of the row.
  etiqueta.style.size.width = pc(1.0f);
  Vista caja = fila({});
  caja.children.push_back(std::move(etiqueta));
  caja.style.size = {px(kAnchoRotulo), pc(1.0f)};
  caja.style.padding.right = lp(12.0f);
  caja.style.align_items = fl::AlignItems::Center;
  caja.style.flex_shrink = 0.0f;
  barra.children.push_back(std::move(caja));
  barra.style.size = {pc(1.0f), px(kAltoBarra)};
  barra.style.align_items = fl::AlignItems::Center;
  barra.style.flex_shrink = 0.0f;
  barra.background = t.bg_panel;
  return barra;
}

// Only the sidebars a side gives are placed; the central column takes the
// width they leave.
Vista cuerpo(const Model& m, const fendrix_theme::Theme& t) {
  Vista centro = Vista{}.with_children({});
  centro.children.push_back(chrome::graficas::center_view(m, t));
  centro.style.flex_direction = fl::FlexDirection::Column;
  centro.style.size = {pc(0.0f), pc(1.0f)};
  centro.style.flex_grow = 1.0f;
  centro.style.flex_shrink = 1.0f;
  // A zero minimum lets the column become narrower than its content. Without it the flex layout's
  // automatic minimum could make a wide chart push the right sidebar out of the window.
  centro.style.min_size = {px(0.0f), px(0.0f)};
  Vista interior = fila({});
  // Side 0 is the left and side 1 the right. The order of the pushes is the order on screen, so
  // the centre goes in between the two.
  if (auto izquierda = chrome::dock::dock_sidebar(0, m, t)) interior.children.push_back(std::move(*izquierda));
  interior.children.push_back(std::move(centro));
  if (auto derecha = chrome::dock::dock_sidebar(1, m, t)) interior.children.push_back(std::move(*derecha));
  interior.style.size = {pc(1.0f), pc(1.0f)};
  interior.style.flex_shrink = 1.0f;
  interior.style.min_size = {px(0.0f), px(0.0f)};
  Vista c = fila({});
  c.children.push_back(std::move(interior));
  c.style.size = {pc(1.0f), pc(1.0f)};
  // Asks for the full height but may shrink, while the two bars may not, so the body is the part
  // that gives way.
  c.style.flex_grow = 1.0f;
  c.style.flex_shrink = 1.0f;
  c.style.min_size = {px(0.0f), px(0.0f)};
  return c;
}

// The error first, then the notice, then the summary of the chart shown.
Vista linea_de_estado(const Model& m, const fendrix_theme::Theme& t) {
  std::string texto;
  fendrix_compositor::Color color = t.fg_muted;
  if (m.status) {
    texto = fmt::format("error: {}", *m.status);
    color = t.fg_destructive;
  } else if (m.notice) {
    texto = *m.notice;
  } else {
    // The active index can lie past the end, as it does when there are no tabs; a dash then stands
    // for the name. The view points into the model's label, which outlives the formatting below.
    const std::string_view carta = m.active_tab < m.tabs.size() ? std::string_view(m.tabs[m.active_tab].chart.label)
                                                                : std::string_view("—");
    texto = fmt::format("{}  ·  {} ms  ·  {} capas  ·  {} aspectos  ·  {} overlays", carta, m.render.elapsed_ms,
                        m.render.layers.size(), m.render.aspect_summary.size(), m.render.overlays.size());
  }
  Vista v = fila({});
  v.children.push_back(Vista{}.text_aligned(std::move(texto), 11.0f, color, fendrix_text::TextAlign::Start));
  v.style.size = {pc(1.0f), px(kAltoEstado)};
  v.style.padding.left = lp(14.0f);
  v.style.padding.right = lp(14.0f);
  v.style.align_items = fl::AlignItems::Center;
  v.style.flex_shrink = 0.0f;
  v.background = t.bg_panel;
  return v;
}

// At most one of them shows, in this order.
std::optional<Vista> capa_flotante(const Model& m, const fendrix_theme::Theme& t) {
  // Each source is asked only when the ones before it gave nothing, so an open dialog hides the
  // multiselect list and the menu. The city drop-down is not chosen here, since it may have to
  // show together with a dialog.
  if (auto d = dialog::dialog_overlay(m, t)) return d;
  if (auto popup = chrome::dock::dock_multiselect_overlay(m)) return popup;
  return chrome::menu::overlay_view(m, t);
}

}  // namespace velmor_vista

// Wraps v in an absolute layer with zero insets on the four sides. Two such siblings cover the
// same area instead of sharing it out, and v keeps its own style.
fendrix_compositor::View<model::Msg> view_overlay::apilado(fendrix_compositor::View<model::Msg> v) {
  namespace fl = fendrix_layout;
  auto capa = velmor_vista::fila({});
  capa.children.push_back(std::move(v));
  capa.style.position = fl::Position::Absolute;
  capa.style.inset = fl::Edges<fl::Dimension>::all(fl::Dimension::length(0.0f));
  return capa;
}

Velmor::Vista Velmor::view(const Model& m) const {
  namespace vv = velmor_vista;
  const fendrix_theme::Theme& t = m.theme;
  // Has to run before the tree is built: emptied afterwards, it would lose what this pass
  // recorded.
  m.vacio_visible->vaciar();  // filled again by the tile that shows the empty state
  Vista raiz = Vista{}.with_children({});
  raiz.children.reserve(3);
  raiz.children.push_back(vv::barra_de_menus(m, t));
  raiz.children.push_back(vv::cuerpo(m, t));
  raiz.children.push_back(vv::linea_de_estado(m, t));
  raiz.style.flex_direction = fendrix_layout::FlexDirection::Column;
  raiz.style.size = {vv::pc(1.0f), vv::pc(1.0f)};
  raiz.background = t.bg_app;
  return raiz;
}

// Gives nothing, the single piece that is present, or both stacked.
std::optional<Velmor::Vista> Velmor::view_overlay(const Model& m) const {
  namespace vv = velmor_vista;
  std::optional<Vista> capa = vv::capa_flotante(m, m.theme);
  std::optional<Vista> menu = dialog_ciudad::city_dropdown(m, m.theme);
  // Reached with at most one piece. When both are missing this returns the empty menu, which is
  // how "no overlay" is reported.
  if (!capa || !menu) return capa ? std::move(capa) : std::move(menu);
  Vista pila = Vista{}.with_children({});
  // The floating piece goes in first and the drop-down second, because the later sibling is drawn
  // on top.
  pila.children.push_back(view_overlay::apilado(std::move(*capa)));
  pila.children.push_back(view_overlay::apilado(std::move(*menu)));
  // The layers take their extent from this parent, so it has to fill the window.
  pila.style.size = {vv::pc(1.0f), vv::pc(1.0f)};
  return pila;
}

}  // namespace velmor_app_fendrix
