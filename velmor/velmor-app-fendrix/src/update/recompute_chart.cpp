/*
 * Recomputes the drawn charts after a change to what they are built from. With no tab open the
 * model's own chart goes to the engine without a partner; otherwise each tab's chart is computed
 * and keeps its own render, and one of them also supplies the model's render, status and notice.
 */
#include <optional>
#include <vector>

#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

void recompute_chart(model::Model& m) {
  const auto harmonic = m.harmonic;
  const bool minor = m.cfg.minor_aspects;
  const bool ascensional = m.cfg.radix_ascensional;
  const auto offset = m.time_offset;
  // One copy of the partner for the whole pass: every tab, the partner tab
  // included, is composed against the same record.
  std::optional<velmor_model::Chart> partner;
  if (m.partner_tab && *m.partner_tab < m.tabs.size()) partner = m.tabs[*m.partner_tab].chart;
  const velmor_model::Chart* pareja = partner ? &*partner : nullptr;

  if (m.tabs.empty()) {
    auto out = engine::compute(m.chart, m.overlays, nullptr, harmonic, minor, offset, ascensional);
    m.render = std::move(out.render);
    m.status = std::move(out.error);
    return;
  }
  const std::vector<model::OverlayKind> overlays = m.overlays;
  // An active index past the end falls back to the last tab; the subtraction cannot wrap because
  // the empty case has returned above.
  const std::size_t target = m.active_tab < m.tabs.size() ? m.active_tab : m.tabs.size() - 1;
  for (std::size_t i = 0; i < m.tabs.size(); ++i) {
    auto out = engine::compute(m.tabs[i].chart, overlays, pareja, harmonic, minor, offset, ascensional);
    m.tabs[i].render = std::move(out.render);
    if (i == target) {
      // Cloned, not moved, because the tab keeps its own render.
      m.render = m.tabs[i].render.clone();
      m.status = std::move(out.error);
      if (out.aviso) m.notice = std::move(out.aviso);
    }
  }
}

}  // namespace velmor_app_fendrix::update
