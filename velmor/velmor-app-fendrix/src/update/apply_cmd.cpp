// The commands the menus' entries carry.

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::update {

namespace {

using Cmd = model::MenuCmd;

// The layers the interface framework stands on: the GPU interface, the
// vector scene and the layout engine.
constexpr std::string_view kAcercaDe =
    "velmor · astronomía + astrología sobre Fendrix (platform-gpu + vector-scene + fendrix-layout)";

void abrir_ejemplo(model::Model& m) {
  velmor_model::Chart chart = engine::sample_chart();
  velmor_render::RenderModel render = nav_ops::compute_render(m, chart);
  m.tabs.push_back(model::OpenTab{std::nullopt, std::move(chart), std::move(render)});
  nav_ops::activate_tab(m, m.tabs.size() - 1);
  m.notice = volka_localize::t("velmor-example-opened");
}

void sobrescribir(model::Model& m, const velmor_model::ChartId& id) {
  const velmor_model::Chart& c = m.chart;
  if (auto hecho = m.store->update_chart(id, c.label, c.birth_data, c.config); !hecho) {
    m.status = fmt::format("guardar: {}", velmor_store::display(hecho.error()));
    return;
  }
  nav_ops::refresh_nav(m);
  m.notice = fmt::format("Carta guardada: {}", m.chart.label);
}

void crear_en_contacto(model::Model& m, const std::string& clave_contacto, const velmor_model::ContactId& contacto) {
  const velmor_model::Chart& c = m.chart;
  auto nueva =
      m.store->create_chart(contacto, velmor_model::ChartKind::Natal, c.label, c.birth_data, c.config, std::nullopt);
  if (!nueva) {
    m.status = fmt::format("guardar: {}", velmor_store::display(nueva.error()));
    return;
  }
  const std::string id = nueva->id.to_string();
  m.expanded.insert(clave_contacto);
  m.chart_key = id;
  m.selected = "h:" + id;
  // The tab on screen now shows the stored chart, so reopening it from the
  // tree finds this tab rather than a second one.
  if (!m.tabs.empty()) m.tabs[std::min(m.active_tab, m.tabs.size() - 1)].key = id;
  m.poner_carta(m.chart);
  nav_ops::refresh_nav(m);
  m.notice = fmt::format("Carta creada: {}", m.chart.label);
}

// The library chart the active tab was opened from; none for a keyless tab
// or a today chart.
std::optional<velmor_model::ChartId> carta_de_la_pestana(const model::Model& m) {
  const std::optional<std::string>& clave =
      m.tabs.empty() ? m.chart_key : m.tabs[std::min(m.active_tab, m.tabs.size() - 1)].key;
  if (!clave || library::is_hoy_chart_key(*clave)) return std::nullopt;
  auto id = velmor_model::ChartId::from_str(*clave);
  if (!id) return std::nullopt;
  return *id;
}

void guardar_en_biblioteca(model::Model& m) {
  const library::NavNode* nodo = m.selected_node();
  if (nodo == nullptr || nodo->kind == library::NavKind::Group) {
    m.status = volka_localize::t("velmor-save-pick");
    return;
  }
  // Copies: refreshing the tree replaces the node.
  const std::string clave = nodo->key;
  const library::NavKind tipo = nodo->kind;
  const auto propia = carta_de_la_pestana(m);
  // A tab from no library chart saves only into a node picked while it is
  // shown: the selection it found belongs to the chart shown before.
  if (!propia && m.seleccion_al_activar == m.selected) {
    m.status = volka_localize::t("velmor-save-pick");
    return;
  }
  if (!m.store) {
    m.status = volka_localize::t("velmor-save-no-library");
    return;
  }
  // The built-in today keys carry no identifier: there is nothing to store into.
  if (tipo == library::NavKind::Chart) {
    // A chart from the library goes back where it came from.
    if (const auto id = library::parse_chart_key(clave)) sobrescribir(m, propia.value_or(*id));
  } else if (const auto contacto = library::parse_contact_key(clave)) {
    crear_en_contacto(m, clave, *contacto);
  }
}

void abrir_categoria(model::Model& m, model::ToolCat cat) {
  const auto item = static_cast<model::DockItem>(static_cast<std::uint8_t>(cat) + 1);
  if (std::find(m.dock_left.begin(), m.dock_left.end(), item) != m.dock_left.end()) {
    m.dock_active_left = item;
  } else {
    m.dock_move(item, model::kCajonDerecho);
  }
  m.tools_open = true;
}

struct Ejecutar {
  model::Model& m;
  const Handle& h;

  void operator()(const Cmd::Separator&) const {}
  void operator()(const Cmd::NewExample&) const { abrir_ejemplo(m); }
  void operator()(const Cmd::SaveToLibrary&) const { guardar_en_biblioteca(m); }
  void operator()(const Cmd::Duplicate&) const { nav_ops::do_duplicar(m); }
  void operator()(const Cmd::ReloadFromDisk&) const {
    if (recargar_de_disco(m)) m.notice = volka_localize::t("velmor-chart-reloaded");
  }
  void operator()(const Cmd::DeleteSelection&) const { nav_ops::delete_selected(m); }
  void operator()(const Cmd::SetView& c) const { m.chart_view = c.view; }
  void operator()(const Cmd::OpenToolCat& c) const { abrir_categoria(m, c.cat); }
  void operator()(const Cmd::ToggleNav&) const { m.nav_open = !m.nav_open; }
  void operator()(const Cmd::ToggleTools&) const { m.tools_open = !m.tools_open; }
  void operator()(const Cmd::ToggleOverlay& c) const { apply_overlay(m, c.kind); }
  void operator()(const Cmd::Compare& c) const {
    m.partner_tab = c.tab;
    recompute_chart(m);
  }
  void operator()(const Cmd::SetHarmonic& c) const {
    if (c.harmonic == m.harmonic) return;
    m.harmonic = c.harmonic;
    recompute_chart(m);
  }
  void operator()(const Cmd::SetThemeMode& c) const { set_theme_mode(m, c.mode); }
  void operator()(const Cmd::Print&) const { do_imprimir(m, h); }
  void operator()(const Cmd::About&) const { m.notice = std::string(kAcercaDe); }
  void operator()(const Cmd::ToggleWheelOption& c) const { toggle_wheel(m, c.option); }
  void operator()(const Cmd::ClearWheelPick&) const { m.wheel_pick.reset(); }
};

}  // namespace

void apply_cmd(model::Model& m, const model::MenuCmd& cmd, const Handle& h) { std::visit(Ejecutar{m, h}, cmd.value); }

bool recargar_de_disco(model::Model& m) {
  auto leida = persist::load_chart_from_disk();
  if (!leida) return false;
  m.poner_carta(std::move(*leida));
  recompute_chart(m);
  m.astro_dirty = true;
  m.estrellas_dirty = true;
  return true;
}

}  // namespace velmor_app_fendrix::update
