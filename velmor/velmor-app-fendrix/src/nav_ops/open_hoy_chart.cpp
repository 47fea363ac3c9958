/*
 * Computes a chart for the present moment at the given place and shows it in the tab carrying its
 * key, reusing that tab or appending one.
 */
#include <algorithm>

#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

void open_hoy_chart(model::Model& m, std::string_view hoy_key, std::string label, double latitude_deg,
                    double longitude_deg) {
  auto chart = engine::now_chart(std::move(label), latitude_deg, longitude_deg);
  auto render = compute_render(m, chart);
  // Stays at the size when no tab has the key, which is also the index push_back gives the new
  // tab.
  std::size_t at = m.tabs.size();
  for (std::size_t i = 0; i < m.tabs.size(); ++i) {
    if (m.tabs[i].key && *m.tabs[i].key == hoy_key) {
      at = i;
      break;
    }
  }
  // Must run before the push and before active_tab changes: it tests whether the chart lands in
  // the tab already shown. The empty check keeps size() - 1 from wrapping.
  if (m.tabs.empty() || at != std::min(m.active_tab, m.tabs.size() - 1)) m.olvidar_rectificacion();
  if (at == m.tabs.size()) m.tabs.push_back(model::OpenTab{std::string(hoy_key), {}, {}});
  // Cloned because the render itself moves into the model below.
  m.tabs[at].render = render.clone();
  m.active_tab = at;
  m.poner_carta(std::move(chart));
  m.render = std::move(render);
  m.chart_key = std::string(hoy_key);
  m.selected = std::string(hoy_key);
  m.seleccion_al_activar = m.selected;
  m.hoy_key = std::string(hoy_key);
  m.astro_dirty = true;
  m.estrellas_dirty = true;
}

}  // namespace velmor_app_fendrix::nav_ops
