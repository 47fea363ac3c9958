// The handlers of the scroll areas, the side panes, the tool panels and the
// dock's rails.

#include "velmor_app_fendrix/update/paneles.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <variant>

#include "fendrix_widget_scroll/scroll.hpp"
#include "velmor_app_fendrix/chrome/impresion.hpp"
#include "velmor_app_fendrix/chrome/nav.hpp"
#include "velmor_app_fendrix/tools.hpp"

namespace velmor_app_fendrix::update {

namespace {

std::uint8_t riel(std::uint8_t r) { return r == 0 ? model::kCajonIzquierdo : model::kCajonDerecho; }

void pulsar_dock(model::Model& m, model::DockItem item, std::uint8_t rail) {
  const std::uint8_t r = riel(rail);
  const auto efectivo = m.dock_active(r);
  (r == model::kCajonIzquierdo ? m.dock_active_left : m.dock_active_right) = item;
  if (efectivo == item && m.drawer != model::kSinCajon) {
    // The shown item clicked again: its own drawer closes, the other rail's
    // drawer moves here.
    m.drawer = m.drawer == r ? model::kSinCajon : r;
  } else {
    m.drawer = r;
  }
}

// The tool category a dock item shows: item k is category k − 1; the tree
// has none.
std::optional<model::ToolCat> categoria_de(std::optional<model::DockItem> item) {
  if (!item || *item == model::DockItem::Arbol) return std::nullopt;
  return static_cast<model::ToolCat>(static_cast<std::uint8_t>(*item) - 1);
}

}  // namespace

Paso manejar(model::Model& m, msg::ToolsScroll&& p, const Handle&) {
  // The right rail first: the categories sit there unless moved.
  auto cat = categoria_de(m.dock_active(model::kCajonDerecho));
  if (!cat) cat = categoria_de(m.dock_active(model::kCajonIzquierdo));
  const float contenido = cat ? tools::tools_scroll_h(*cat, m) : 0.0f;
  m.tools_scroll = fendrix_widget_scroll::clamp_offset(m.tools_scroll + p.delta, contenido,
                                                       tools::detail::viewport_h(m.window_size[1]));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavScroll&& p, const Handle&) {
  m.nav_scroll = fendrix_widget_scroll::clamp_offset(m.nav_scroll + p.delta, chrome::nav::nav_content_h(m),
                                                     chrome::nav::nav_viewport_h(m.window_size[1]));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::PrintScroll&& p, const Handle&) {
  // The pane as last painted: its page scaled to its width, its own height.
  const auto f = chrome::impresion::print_fit_of(m);
  m.print_scroll = fendrix_widget_scroll::clamp_offset(m.print_scroll + p.delta, f.content_h, f.viewport_h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NavResize&& p, const Handle&) {
  m.nudge_nav(p.delta);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::ToolsResize&& p, const Handle&) {
  m.nudge_tools(p.delta);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::PanelToggle&& p, const Handle&) {
  m.toggle_panel(p.panel);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::DockClick&& p, const Handle&) {
  pulsar_dock(m, p.item, p.rail);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::DockActivate&& p, const Handle&) {
  if (p.item >= model::kSinDockItem) return Paso::Sigue;
  const auto item = static_cast<model::DockItem>(p.item);
  const bool izquierdo = std::find(m.dock_left.begin(), m.dock_left.end(), item) != m.dock_left.end();
  pulsar_dock(m, item, izquierdo ? model::kCajonIzquierdo : model::kCajonDerecho);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::DockMoveTo&& p, const Handle&) {
  if (p.item >= model::kSinDockItem) return Paso::Sigue;
  const auto item = static_cast<model::DockItem>(p.item);
  const auto& lista = riel(p.rail) == model::kCajonIzquierdo ? m.dock_left : m.dock_right;
  if (std::find(lista.begin(), lista.end(), item) != lista.end()) return Paso::Sigue;
  m.dock_move(item, p.rail);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::Sidebar&& p, const Handle&) {
  namespace rs = fendrix_widget_rag_sidebar::state;
  rs::update(riel(p.rail) == model::kCajonIzquierdo ? m.left_sidebar : m.right_sidebar, p.ev);
  if (!std::holds_alternative<rs::ResizeBy>(p.ev)) return Paso::Sigue;
  // The drawers are the panes: a dragged divider is the pane's new width.
  m.nav_w = m.left_sidebar.width;
  m.tools_w = m.right_sidebar.width;
  return Paso::Guarda;
}

}  // namespace velmor_app_fendrix::update
