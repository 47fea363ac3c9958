/*
 * Sets a second chart against the natal one in two ways. Synastry hands the second chart and the
 * aspects between both to the shared second-chart drawing; composite merges the two into one set
 * of placements and draws it as a single ring. Both start by computing the second chart at offset
 * 0 and return any error before adding to the model, so a failed call leaves it as it was.
 */
#include <fmt/format.h>

#include <optional>

#include "bridge/placement_keys.hpp"
#include "pair_rings.hpp"
#include "point_common.hpp"
#include "velmor_astrology/composite.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/overlays.hpp"
#include "velmor_engine/bridge/pair_overlays.hpp"

namespace velmor_engine::bridge::overlays {

std::expected<void, EngineError> build_synastry_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                        const velmor_model::Chart& second,
                                                        velmor_render::RenderModel& model) {
  auto other = compute::compute_natal_chart(second, 0);
  if (!other) return std::unexpected(std::move(other).error());
  const auto aspects = detail::cross_aspects(natal, *other->chart);
  // No house cusps are handed over here, unlike the planetary return overlay, which passes those
  // of its own chart.
  detail::lay_second_chart(natal, *other->chart, detail::kSynastryRings, aspects, std::nullopt, model);
  return {};
}

std::expected<void, EngineError> build_composite_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                         const velmor_model::Chart& second,
                                                         velmor_render::RenderModel& model) {
  auto other = compute::compute_natal_chart(second, 0);
  if (!other) return std::unexpected(std::move(other).error());
  const auto mid = velmor_astrology::composite::composite(natal, *other->chart);
  if (!mid) return std::unexpected(EngineError::quessel(fmt::format("composite: {}", debug(mid.error()))));
  std::vector<velmor_render::Glyph> glyphs;
  // Composite placements follow the first chart's order, south node included.
  for (std::size_t i = 0; i < mid->placements.size(); ++i) {
    const auto& p = mid->placements[i];
    velmor_render::Glyph g;
    // The natal key is looked up by position, not by body, so it is right only while both lists
    // share one order. Past the end of the natal list the body's own key is used, which keeps the
    // lookup in range.
    g.key = i < natal.placements.size() ? detail::placement_key(natal, i) : std::string(render_key(p.body));
    g.label = fmt::format("composite {}",
                          i < natal.placements.size() ? detail::placement_name(natal, i)
                                                      : std::string(velmor_sky::body::display_name(p.body)));
    g.longitude = detail::degrees_f32(p.position.longitude);
    g.house = p.house;
    glyphs.push_back(std::move(g));
  }
  model.layers.push_back(
      detail::ring_layer("composite", std::move(glyphs), 0.36f, 15, velmor_render::LayerKind::Bodies));
  return {};
}

}  // namespace velmor_engine::bridge::overlays
