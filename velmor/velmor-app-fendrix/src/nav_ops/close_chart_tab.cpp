#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void close_chart_tab(model::Model& m, std::size_t index) {
  if (index >= m.tabs.size()) return;
  const std::size_t h = m.active_tab;
  m.tabs.erase(m.tabs.begin() + static_cast<std::ptrdiff_t>(index));
  std::size_t next = 0;
  if (m.tabs.empty()) {
    // Never zero tabs: the current chart stays, as an unsaved copy.
    m.tabs.push_back(model::OpenTab{std::nullopt, m.chart, m.render.clone()});
  } else {
    const std::size_t n = m.tabs.size();
    next = index < h ? h - 1 : (h < n ? h : n - 1);
  }
  if (index == h) {
    // The active tab went: whatever comes next is another tab.
    m.olvidar_rectificacion();
  } else {
    // The active tab stays, only its place moves: its results are still its own.
    m.active_tab = next;
  }
  activate_tab(m, next);
}

void close_tabs_of_charts(model::Model& m, std::span<const velmor_model::ChartId> charts) {
  if (charts.empty() || m.tabs.empty()) return;
  std::unordered_set<std::string> gone;
  for (const velmor_model::ChartId& id : charts) gone.insert(id.to_string());
  const auto goes = [&](const model::OpenTab& t) { return t.key && gone.contains(*t.key); };
  if (std::none_of(m.tabs.begin(), m.tabs.end(), goes)) return;
  const std::size_t h = std::min(m.active_tab, m.tabs.size() - 1);
  const bool active_goes = goes(m.tabs[h]);
  // The new index of the current tab, or of the first one after it that stays.
  std::optional<std::size_t> next;
  std::vector<model::OpenTab> kept;
  kept.reserve(m.tabs.size());
  for (std::size_t i = 0; i < m.tabs.size(); ++i) {
    if (goes(m.tabs[i])) continue;
    if (!next && i >= h) next = kept.size();
    kept.push_back(std::move(m.tabs[i]));
  }
  if (!next) next = kept.empty() ? 0 : kept.size() - 1;
  // Never zero tabs: the current chart stays, as an unsaved copy.
  if (kept.empty()) kept.push_back(model::OpenTab{std::nullopt, m.chart, m.render.clone()});
  m.tabs = std::move(kept);
  if (!active_goes) {
    // Only its place moved: its chart and results are still its own.
    m.active_tab = *next;
    return;
  }
  m.olvidar_rectificacion();
  activate_tab(m, *next);
}

}  // namespace velmor_app_fendrix::nav_ops
