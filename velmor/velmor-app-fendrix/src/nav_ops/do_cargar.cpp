#include <fmt/format.h>

#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void do_cargar(model::Model& m, std::string_view chart_id) {
  for (std::size_t i = 0; i < m.tabs.size(); ++i) {
    if (m.tabs[i].key && *m.tabs[i].key == chart_id) {
      activate_tab(m, i);
      return;
    }
  }
  if (m.store) {
    if (const auto id = velmor_model::ChartId::from_str(chart_id)) {
      auto chart = m.store->get_chart(*id);
      if (chart) {
        auto render = compute_render(m, *chart);
        m.tabs.push_back(model::OpenTab{std::string(chart_id), std::move(*chart), std::move(render)});
        activate_tab(m, m.tabs.size() - 1);
        return;
      }
      // The store knows why (a row that no longer decodes, a chart gone):
      // the user is told, and nothing is written or removed.
      m.status = fmt::format("no se pudo cargar carta: {} · {}", chart_id, velmor_store::display(chart.error()));
      return;
    }
  }
  m.status = fmt::format("no se pudo cargar carta: {}", chart_id);
}

}  // namespace velmor_app_fendrix::nav_ops
