// The model's start values that take a call, and its layout operations.

#include "velmor_app_fendrix/model.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "fendrix_theme/motion.hpp"
#include "velmor_app_fendrix/sabana_gpu.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace velmor_app_fendrix::model {

// Only the width is set; the rest of the state keeps its own defaults.
fendrix_widget_rag_sidebar::state::RagSidebarState sidebar_de_ancho(float width) {
  fendrix_widget_rag_sidebar::state::RagSidebarState s;
  s.width = width;
  return s;
}

// A tween that is over before the first frame: it began one second ago, lasts 1 ms and has 1.0 at
// both ends, so nothing moves at start.
fendrix_motion::Tween<float> tween_quieto() {
  return {std::chrono::steady_clock::now() - std::chrono::seconds(1), fendrix_motion::Duration::from_millis(1),
          fendrix_theme::motion::linear, 1.0f, 1.0f};
}

// Left items come before right ones, each rail in its own order, and an item's number is its enum
// value.
std::vector<std::uint32_t> dientes_de(const std::vector<DockItem>& left, const std::vector<DockItem>& right) {
  std::vector<std::uint32_t> out;
  out.reserve(left.size() + right.size());
  for (DockItem d : left) out.push_back(static_cast<std::uint32_t>(d));
  for (DockItem d : right) out.push_back(static_cast<std::uint32_t>(d));
  return out;
}

Model::Model() : sphere_gpu(sphere_gpu::slot()), sabana_gpu(sabana_gpu::slot()) {}
Model::~Model() = default;
Model::Model(Model&&) noexcept = default;
Model& Model::operator=(Model&&) noexcept = default;

void Model::toggle_nav(std::string key) {
  // erase returns 0 only when the key was absent, so the same call closes an open node and opens a
  // closed one. The key is moved from only after that lookup.
  if (expanded.erase(key) == 0) expanded.insert(std::move(key));
}

void Model::toggle_panel(ToolPanel panel) {
  const auto it = std::find(expanded_panels.begin(), expanded_panels.end(), panel);
  if (it != expanded_panels.end()) {
    expanded_panels.erase(it);
  } else {
    // Appended at the end, so the list keeps the order of opening: a panel closed and opened again
    // goes last.
    expanded_panels.push_back(panel);
  }
}

bool Model::panel_expanded(ToolPanel panel) const {
  return std::find(expanded_panels.begin(), expanded_panels.end(), panel) != expanded_panels.end();
}

// Rail 0 is the left one and any other number the right one. The stored active item may have left
// the rail, since dock_move does not update the rail it takes from; the first item then stands in.
std::optional<DockItem> Model::dock_active(std::uint8_t rail) const {
  const std::vector<DockItem>& items = rail == 0 ? dock_left : dock_right;
  const DockItem active = rail == 0 ? dock_active_left : dock_active_right;
  if (items.empty()) return std::nullopt;
  if (std::find(items.begin(), items.end(), active) != items.end()) return active;
  return items.front();
}

void Model::dock_move(DockItem item, std::uint8_t rail) {
  // Erased from both rails first, so an item is never docked twice and moving it to its own rail
  // only makes it active.
  std::erase(dock_left, item);
  std::erase(dock_right, item);
  std::vector<DockItem>& target = rail == 0 ? dock_left : dock_right;
  target.push_back(item);
  // Enum order, so an item's place does not depend on the order of the moves.
  std::stable_sort(target.begin(), target.end());
  (rail == 0 ? dock_active_left : dock_active_right) = item;
}

// fmin/fmax rather than clamp: a NaN width or delta gives a bound, never a NaN pane.
void Model::nudge_nav(float delta) { nav_w = std::fmin(std::fmax(nav_w + delta, kNavMinW), kNavMaxW); }

// The sign is the reverse of nudge_nav: a delta of +20 takes 20 off the tools pane, within its
// bounds.
void Model::nudge_tools(float delta) { tools_w = std::fmin(std::fmax(tools_w - delta, kToolsMinW), kToolsMaxW); }

// The pointer goes into nav and holds only until nav is changed.
const library::NavNode* Model::node(std::string_view key) const {
  const auto it = std::find_if(nav.begin(), nav.end(), [&](const library::NavNode& n) { return n.key == key; });
  return it != nav.end() ? &*it : nullptr;
}

const library::NavNode* Model::selected_node() const { return selected ? node(*selected) : nullptr; }

velmor_model::HouseSystem Model::active_house_system() const {
  if (tabs.empty()) return chart.config.house_system;
  // active_tab may lie past the end: with 3 tabs and a value of 5, tab 2 is read. The empty case
  // has to return earlier, as size() - 1 would wrap round.
  return tabs[std::min(active_tab, tabs.size() - 1)].chart.config.house_system;
}

// Tab i gets the chart; if it is the active tab, the model's own chart changes with it. With no
// tabs, i is ignored and only the model's chart is set. An inactive tab leaves the rectification
// results alone.
void Model::poner_carta_en(std::size_t i, velmor_model::Chart c) {
  const bool activa = tabs.empty() || i == std::min(active_tab, tabs.size() - 1);
  if (!tabs.empty()) {
    if (i >= tabs.size()) return;
    if (!activa) {
      tabs[i].chart = std::move(c);
      return;
    }
    // Copied, as c is still compared and then moved from below.
    tabs[i].chart = c;
  }
  // The second apart: a NaN second left as it was is no change.
  const double s0 = chart.birth_data.second, s1 = c.birth_data.second;
  // s0 != s0 holds only for NaN, so two NaN seconds count as equal.
  const bool mismo_segundo = s0 == s1 || (s0 != s0 && s1 != s1);
  velmor_model::StoredBirthData antes = chart.birth_data, despues = c.birth_data;
  // Zeroed in both copies, or a NaN second would make otherwise equal birth data differ.
  antes.second = despues.second = 0.0;
  // The label is not compared, so renaming a chart keeps its results.
  if (c.id != chart.id || antes != despues || !mismo_segundo || c.config != chart.config) {
    olvidar_rectificacion();
  }
  chart = std::move(c);
}

void Model::poner_carta(velmor_model::Chart c) {
  poner_carta_en(tabs.empty() ? 0 : std::min(active_tab, tabs.size() - 1), std::move(c));
}

void Model::olvidar_rectificacion() {
  rect_sweep.reset();
  toques.clear();
  toques_topo.clear();
  triggers.clear();
  direcciones.clear();
  // The counter goes up even when there was nothing to clear, so a value noted before this call no
  // longer matches.
  ++rect_gen;
}

}  // namespace velmor_app_fendrix::model
