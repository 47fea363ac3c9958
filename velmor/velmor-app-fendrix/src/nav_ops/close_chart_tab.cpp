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

}  // namespace velmor_app_fendrix::nav_ops
