/*
 * Computes a chart's render from the model's overlays and settings, leaving the model as it was.
 */
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace velmor_app_fendrix::nav_ops {

velmor_render::RenderModel compute_render(const model::Model& m, const velmor_model::Chart& chart) {
  const velmor_model::Chart* partner = nullptr;
  // A partner index past the last tab counts as no partner.
  if (m.partner_tab && *m.partner_tab < m.tabs.size()) partner = &m.tabs[*m.partner_tab].chart;
  return engine::compute(chart, m.overlays, partner, m.harmonic, m.cfg.minor_aspects, m.time_offset,
                         m.cfg.radix_ascensional)
      .render;
}

}  // namespace velmor_app_fendrix::nav_ops
