/*
 * Makes one tab the current one: its chart and key go into the model, the chart is saved to disk
 * and the results are recomputed.
 */
#include <algorithm>

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::nav_ops {

void activate_tab(model::Model& m, std::size_t index) {
  if (index >= m.tabs.size()) return;
  // Another tab's rectification is not this one's, even for an equal chart.
  if (index != std::min(m.active_tab, m.tabs.size() - 1)) m.olvidar_rectificacion();
  // Set before poner_carta, which writes into the active tab; the other way round, this chart
  // would overwrite the previous tab's.
  m.active_tab = index;
  const auto& tab = m.tabs[index];
  m.poner_carta(tab.chart);
  if (tab.key) {
    m.chart_key = *tab.key;
    m.selected = library::is_hoy_chart_key(*tab.key) ? *tab.key : "h:" + *tab.key;
  } else {
    m.chart_key.reset();
  }
  m.seleccion_al_activar = m.selected;
  persist::save_chart_to_disk(m.chart);
  update::recompute_chart(m);
  m.astro_dirty = true;
  m.estrellas_dirty = true;
}

}  // namespace velmor_app_fendrix::nav_ops
