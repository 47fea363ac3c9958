/*
 * Builds the two side docks, rail 0 on the left and rail 1 on the right, from the model.
 * dock_sidebar turns the docked items into teeth, adds the active item's content when the drawer
 * is open and hands all of it to the sidebar widget; in delegated mode it draws the drawer alone.
 * The widget's messages come back through dock_msg, tagged with their rail. dock_span repeats the
 * visibility tests of dock_sidebar to get the width without building views, so the two must change
 * together; center_width subtracts both spans from the window.
 */
#include "velmor_app_fendrix/chrome/dock.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "fendrix_layout/style.hpp"
#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "fendrix_widget_rag_sidebar/unified.hpp"
#include "velmor_app_fendrix/chrome/nav.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/tools.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::dock {

namespace {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace ms = model::msg;
namespace rs = fendrix_widget_rag_sidebar;
using model::DockItem;
using model::Msg;
using Vista = fc::View<Msg>;

const std::vector<DockItem>& lista(std::uint8_t rail, const model::Model& m) {
  return rail == 0 ? m.dock_left : m.dock_right;
}
bool mostrada(std::uint8_t rail, const model::Model& m) { return rail == 0 ? m.nav_open : m.tools_open; }
const rs::state::RagSidebarState& estado(std::uint8_t rail, const model::Model& m) {
  return rail == 0 ? m.left_sidebar : m.right_sidebar;
}
// True when the two sides share one drawer: the rail named by m.drawer may then be open, and the
// other stays closed even if it has an active item.
bool un_cajon(const model::Model& m) { return m.delegate_sidebar || m.window_size[0] < kDockWide; }

std::string rotulo(DockItem item) {
  switch (item) {
    case DockItem::Arbol: return "Biblioteca";
    case DockItem::Principal: return "Principal";
    case DockItem::Analisis: return volka_localize::t("velmor-analysis");
    case DockItem::Astronomia: return volka_localize::t("velmor-astronomy");
    case DockItem::Sistema: break;
  }
  return "Sistema";
}

glyphs::IconKind icono(DockItem item) {
  switch (item) {
    case DockItem::Arbol: return glyphs::IconKind::Folder;
    case DockItem::Principal: return glyphs::IconKind::Triangle;
    case DockItem::Analisis: return glyphs::IconKind::Star;
    case DockItem::Astronomia: return glyphs::IconKind::Moon;
    case DockItem::Sistema: break;
  }
  return glyphs::IconKind::Gear;
}

rs::unified::RagTooth<Msg> diente(DockItem item) {
  rs::unified::RagTooth<Msg> t;
  // The id is the enum's own value. dock_msg casts it back to a DockItem, so both directions
  // depend on the same numbering.
  t.id = static_cast<std::uint64_t>(item);
  t.label = rotulo(item);
  const glyphs::IconKind kind = icono(item);
  t.icon = fc::share<Vista(float, fendrix_widget_dock_rail::Color)>(
      [kind](float size, fendrix_widget_dock_rail::Color c) { return glyphs::icon_view<Msg>(kind, size, view::rgba_de(c)); });
  return t;
}

// Variant 0 of the widget's message is a tooth's activation; the rest goes
// to the side's state unchanged.
fc::Shared<Msg(rs::state::RagSidebarMsg)> traductor(std::uint8_t rail) {
  return fc::share<Msg(rs::state::RagSidebarMsg)>(
      [rail](rs::state::RagSidebarMsg ev) -> Msg { return dock_msg(rail, std::move(ev)); });
}

Vista contenido(DockItem item, const model::Model& m, const fendrix_theme::Theme& theme) {
  // The tree has to be taken out first: the other items map to tool categories one below their own
  // value, so item 1 becomes category 0.
  if (item == DockItem::Arbol) return nav::nav_tree(m, theme);
  return tools::dock_tool_content(static_cast<model::ToolCat>(static_cast<std::uint8_t>(item) - 1), m, theme);
}

}  // namespace

Msg dock_msg(std::uint8_t rail, rs::state::RagSidebarMsg ev) {
  // A tooth id from 0 to 4 becomes its DockItem, and anything larger, say 7, falls back to Arbol
  // instead of an enum value with no name.
  if (const auto* a = std::get_if<rs::state::Activate>(&ev))
    return ms::DockClick{a->id < 5 ? static_cast<DockItem>(a->id) : DockItem::Arbol, rail};
  return ms::Sidebar{rail, std::move(ev)};
}

std::optional<DockItem> dock_effective(std::uint8_t rail, const model::Model& m) { return m.dock_active(rail); }

// Without an active item the drawer is closed at any window width. With one, a wide window lets
// both sides be open at once.
bool dock_drawer_open(std::uint8_t rail, const model::Model& m) {
  if (!dock_effective(rail, m)) return false;
  return !un_cajon(m) || m.drawer == rail;
}

std::vector<DockItem> dock_teeth(std::uint8_t rail, const model::Model& m) {
  // Sorts a copy, so the teeth appear in enum order while the model keeps its own order.
  std::vector<DockItem> out = lista(rail, m);
  std::stable_sort(out.begin(), out.end());
  return out;
}

// What dock_sidebar draws, measured without building it.
float dock_span(std::uint8_t rail, const model::Model& m) {
  // The helpers take any nonzero rail as the right side, but dock_drawer_open compares the number
  // itself with m.drawer, so it is reduced to 0 or 1 first.
  rail = rail == 0 ? 0 : 1;
  if (lista(rail, m).empty() || !mostrada(rail, m)) return 0.0f;
  const bool abierto = dock_drawer_open(rail, m);
  const rs::state::RagSidebarState& s = estado(rail, m);
  if (m.delegate_sidebar) return abierto ? s.width : 0.0f;
  // An auto-hidden rail with no open drawer still counts as 5 wide, not as nothing.
  if (s.auto_hide && !s.rail_shown && !abierto) return 5.0f;
  return kDockToothSize + (abierto ? s.width : 0.0f);
}

// A window of 1000 with spans of 300 and 250 leaves 450. Docks wider than the window give 0, never
// a negative width.
float center_width(const model::Model& m) {
  return std::max(m.window_size[0] - dock_span(0, m) - dock_span(1, m), 0.0f);
}

std::optional<Vista> dock_sidebar(std::uint8_t rail, const model::Model& m, const fendrix_theme::Theme& theme) {
  rail = rail == 0 ? 0 : 1;
  if (lista(rail, m).empty() || !mostrada(rail, m)) return std::nullopt;
  const std::optional<DockItem> activo = dock_effective(rail, m);
  const bool abierto = dock_drawer_open(rail, m);
  // Delegated mode draws no rail here, so a closed drawer leaves nothing to show; dock_span
  // returns 0 for the same case.
  if (m.delegate_sidebar && !abierto) return std::nullopt;

  std::vector<rs::unified::RagTooth<Msg>> dientes;
  for (DockItem item : dock_teeth(rail, m)) dientes.push_back(diente(item));
  // Reading *activo is valid because dock_drawer_open returns false when there is no active item.
  Vista cuerpo = abierto ? contenido(*activo, m, theme) : Vista{};
  const auto mapa = traductor(rail);
  const rs::RagSidebarPalette paleta = rs::RagSidebarPalette::from_theme(theme);

  // A working copy, since the model is const. Its active tooth is cleared while the drawer is
  // closed, but selected still names the item.
  rs::state::RagSidebarState s = estado(rail, m);
  const auto numero = [](DockItem i) { return static_cast<std::uint64_t>(i); };
  s.active = abierto ? activo.transform(numero) : std::nullopt;
  s.selected = activo.transform(numero);

  const bool derecha = rail == 1;
  if (!m.delegate_sidebar) {
    rs::unified::RagSidebarProps<Msg> props;
    props.body = std::move(cuerpo);
    props.map = mapa;
    props.on_rail_drop =
        fc::share<Msg(std::uint64_t)>([rail](std::uint64_t id) -> Msg { return ms::DockMoveTo{rail, id}; });
    props.teeth = std::move(dientes);
    props.rail_width = kDockToothSize;
    return rs::unified::rag_sidebar_view<Msg>(s, std::move(props), derecha, paleta);
  }

  Vista cajon = rs::drawer_inner<Msg>(
      rs::unified::panel_spec<Msg>(s, dientes, std::move(cuerpo), std::nullopt, false, 0.0, derecha, mapa),
      std::nullopt, paleta);
  Vista fila = Vista{}.with_children({});
  fila.children.push_back(std::move(cajon));
  fila.style.flex_direction = fl::FlexDirection::Row;
  // The fixed width together with the zero shrink keeps the drawer at s.width, the figure
  // dock_span reports for this mode.
  fila.style.size = {fl::Dimension::length(s.width), fl::Dimension::percent(1.0f)};
  fila.style.flex_shrink = 0.0f;
  return fila;
}

// Serves one menu at a time: if both sides have theirs open, the left one is shown.
std::optional<Vista> dock_multiselect_overlay(const model::Model& m) {
  std::uint8_t rail = 0;
  if (m.left_sidebar.layout_menu_open)
    rail = 0;
  else if (m.right_sidebar.layout_menu_open)
    rail = 1;
  else
    return std::nullopt;
  const rs::state::RagSidebarState& s = estado(rail, m);

  // Unlike traductor, this mapping sends every event of the popup to the side's state, an Activate
  // included.
  const auto mapa = fc::share<Msg(rs::state::RagSidebarMsg)>(
      [rail](rs::state::RagSidebarMsg ev) -> Msg { return ms::Sidebar{rail, std::move(ev)}; });
  Vista popup = rs::unified::rag_multiselect_view<Msg>(s, {true, true, true, true, false}, mapa,
                                                       rs::RagSidebarPalette::from_theme(m.theme));
  Vista caja = Vista{}.with_children({});
  caja.children.push_back(std::move(popup));
  caja.style.position = fl::Position::Absolute;
  caja.style.inset.top = fl::Dimension::length(48.0f);
  if (rail == 0)
    caja.style.inset.left = fl::Dimension::length(s.width + kDockToothSize - 238.0f);
  else
    caja.style.inset.right = fl::Dimension::length(48.0f);

  Vista fondo;
  fondo.style.position = fl::Position::Absolute;
  fondo.style.inset = fl::Edges<fl::Dimension>::all(fl::Dimension::length(0.0f));
  fondo.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  // The backdrop fills the area and exists only while the menu is open, so toggling on a click
  // outside the popup closes it.
  fondo.on_click = ms::Sidebar{rail, rs::state::ToggleLayoutMenu{}};

  Vista raiz = Vista{}.with_children({});
  // The backdrop goes in before the popup so that the popup lies on top of it.
  raiz.children.push_back(std::move(fondo));
  raiz.children.push_back(std::move(caja));
  raiz.style.flex_direction = fl::FlexDirection::Row;
  raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  return raiz;
}

}  // namespace velmor_app_fendrix::chrome::dock
