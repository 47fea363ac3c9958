// Transits: the sky of another moment seen from the natal place.

#include <fmt/format.h>

#include "time_overlays/second_chart.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/time_overlays.hpp"

namespace velmor_engine::bridge::overlays {

// Casts a full chart for the given instant and place under the caller's config, then lays it over
// the natal chart as an outer ring. The model changes only in that last step, so a failed session
// or chart leaves it as it was.
std::expected<void, EngineError> build_transit_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                       const velmor_astrology::chart_config::ChartConfig& config,
                                                       const velmor_sky::session::Observer& place,
                                                       const velmor_sky::instant::Instant& instant,
                                                       velmor_render::RenderModel& model) {
  auto sky = compute::session();
  if (!sky) return std::unexpected(std::move(sky).error());

  // NatalChart::compute takes a BirthData, so the transit's moment and place stand in for a birth.
  velmor_astrology::birth_data::BirthData birth;
  birth.instant = instant;
  birth.location = place;
  auto transit = velmor_astrology::chart::NatalChart::compute(birth, config, sky->get());
  if (!transit) {
    return std::unexpected(EngineError::quessel(
        fmt::format("NatalChart::compute (transit): {}", velmor_astrology::error::debug(transit.error()))));
  }
  const auto aspects = detail::cross_aspects(natal, *transit);
  // kTransitRings has glyph_house false, so the houses computed for this chart do not reach its
  // glyphs.
  detail::lay_second_chart(natal, *transit, detail::kTransitRings, aspects, std::nullopt, model);
  return {};
}

}  // namespace velmor_engine::bridge::overlays
