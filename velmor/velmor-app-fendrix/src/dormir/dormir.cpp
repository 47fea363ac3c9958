/*
 * Saves the tabs, the active and partner indexes and the view as bytes, and restores them in two
 * steps. leer decodes without touching a model and gives a complete state or nothing; aplicar then
 * puts that state into a model. Renders are not stored, so aplicar computes them again from the
 * charts. dormir and leer must keep the same field order, and a new layout needs a new kVersion,
 * or old bytes would be read as the wrong fields.
 */
#include "velmor_app_fendrix/dormir.hpp"

#include <algorithm>

#include "codec.hpp"
#include "platform_json/json.hpp"
#include "platform_json/read.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_model/json.hpp"

namespace velmor_app_fendrix::dormir {

// The empty string returned mid-edit is refused by leer, which finds no version in it.
std::string dormir(const model::Model& m) {
  // Mid-edit there is no state worth keeping: the half-typed form would be lost
  // on waking anyway, and the tabs under it may be about to change.
  if (m.dialog || m.renaming) return {};
  codec::Escritor w;
  w.u(kVersion);
  w.u(m.active_tab);
  w.u(m.tabs.size());
  for (const auto& tab : m.tabs) {
    w.opcion(tab.key.has_value());
    if (tab.key) w.bytes(*tab.key);
    w.bytes(platform_json::write_compact(velmor_model::to_value(tab.chart)));
  }
  w.opcion(m.partner_tab.has_value());
  if (m.partner_tab) w.u(*m.partner_tab);
  w.f32(m.zoom);
  w.f32(m.pan[0]);
  w.f32(m.pan[1]);
  w.f32(m.dial_rot);
  return std::move(w).tomar();
}

std::optional<Leida> leer(std::string_view bytes) {
  codec::Lector r(bytes);
  const auto version = r.u(32);
  if (!version || *version != kVersion) return std::nullopt;
  Leida out;
  const auto active = r.u(64);
  const auto count = r.u(64);
  if (!active || !count || *count == 0) return std::nullopt;
  // Taken as read: aplicar checks this index and the partner's against the tabs it really has.
  out.active_tab = *active;
  // Each tab takes at least two bytes: the count cannot promise more.
  out.tabs.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*count, bytes.size() / 2)));
  // A count larger than the data holds ends at the first read that runs out of bytes.
  for (std::uint64_t i = 0; i < *count; ++i) {
    const auto has_key = r.opcion();
    if (!has_key) return std::nullopt;
    std::optional<std::string> key;
    if (*has_key) {
      key = r.texto();
      if (!key) return std::nullopt;
    }
    const auto json = r.bytes();
    if (!json) return std::nullopt;
    auto chart = platform_json::from_text<velmor_model::Chart>(*json);
    if (!chart) return std::nullopt;
    out.tabs.emplace_back(std::move(key), std::move(*chart));
  }
  const auto has_partner = r.opcion();
  if (!has_partner) return std::nullopt;
  if (*has_partner) {
    const auto partner = r.u(64);
    if (!partner) return std::nullopt;
    out.partner_tab = *partner;
  }
  const auto zoom = r.f32();
  const auto pan_x = r.f32();
  const auto pan_y = r.f32();
  const auto dial = r.f32();
  if (!zoom || !pan_x || !pan_y || !dial) return std::nullopt;
  out.zoom = *zoom;
  out.pan = {*pan_x, *pan_y};
  out.dial_rot = *dial;
  return out;
}

void aplicar(model::Model& m, Leida state) {
  // The partner is read from the fresh model's tabs, before they are replaced.
  std::optional<velmor_model::Chart> partner;
  if (m.partner_tab && *m.partner_tab < m.tabs.size()) partner = m.tabs[*m.partner_tab].chart;
  std::vector<model::OpenTab> tabs;
  tabs.reserve(state.tabs.size());
  for (auto& [key, chart] : state.tabs) {
    // Overlays, harmonic and the other settings come from the fresh model, not from the saved
    // state. This must run before the chart is moved into its tab below.
    auto render = engine::compute(chart, m.overlays, partner ? &*partner : nullptr, m.harmonic,
                                  m.cfg.minor_aspects, m.time_offset, m.cfg.radix_ascensional)
                      .render;
    tabs.push_back(model::OpenTab{std::move(key), std::move(chart), std::move(render)});
  }
  m.tabs = std::move(tabs);
  // The saved partner index refers to the restored tabs, so it is checked after they are in place.
  if (state.partner_tab && *state.partner_tab < m.tabs.size()) {
    m.partner_tab = static_cast<std::size_t>(*state.partner_tab);
  } else {
    m.partner_tab.reset();
  }
  if (!m.tabs.empty()) {
    // Clamped while still 64 bits wide, so the cast cannot cut it: a saved index of 7 with 3 tabs
    // becomes 2. Without the empty check, size() - 1 would wrap.
    const auto last = static_cast<std::uint64_t>(m.tabs.size() - 1);
    nav_ops::activate_tab(m, static_cast<std::size_t>(std::min(state.active_tab, last)));
  }
  // Set after activate_tab, so the saved view is what remains whatever the activation does to it.
  m.pan = state.pan;
  m.zoom = state.zoom;
  m.dial_rot = state.dial_rot;
}

}  // namespace velmor_app_fendrix::dormir
