// The secondary progression and the true solar arc: the natal chart carried
// forward by the years of life, one day of ephemeris time for each year.

#include <fmt/format.h>

#include "time_overlays/second_chart.hpp"
#include "velmor_astrology/progression.hpp"
#include "velmor_astrology/solar_arc.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/time_overlays.hpp"

namespace velmor_engine::bridge::overlays {

// Both overlays take the same path: open a sky session, have the astrology library derive a chart
// for the given `years`, find its aspects to the natal chart, and lay the result over the wheel.
// They differ in the library call and in the rings drawn on. The model is touched only in the last
// step, so an early error return leaves it as it was.
std::expected<void, EngineError> build_progression_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                           double years, velmor_render::RenderModel& model) {
  auto sky = compute::session();
  if (!sky) return std::unexpected(std::move(sky).error());
  auto progressed = velmor_astrology::progression::secondary_progression(natal, sky->get(), years);
  if (!progressed) {
    return std::unexpected(EngineError::quessel(
        fmt::format("secondary_progression: {}", velmor_astrology::error::debug(progressed.error()))));
  }
  const auto aspects = detail::cross_aspects(natal, progressed->progressed);
  // With nullopt for the cusps no house layer is added: the bodies go to ring 6 and the lines to
  // ring 7.
  detail::lay_second_chart(natal, progressed->progressed, detail::kProgressionRings, aspects, std::nullopt, model);
  return {};
}

std::expected<void, EngineError> build_solar_arc_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                         double years, velmor_render::RenderModel& model) {
  auto sky = compute::session();
  if (!sky) return std::unexpected(std::move(sky).error());
  auto directed = velmor_astrology::solar_arc::solar_arc_true(natal, sky->get(), years);
  if (!directed) {
    return std::unexpected(
        EngineError::quessel(fmt::format("solar_arc_true: {}", velmor_astrology::error::debug(directed.error()))));
  }
  // The natal chart must come first: body_a of an aspect is later looked up among the natal
  // placements, body_b among the directed ones.
  const auto aspects = detail::cross_aspects(natal, directed->directed);
  detail::lay_second_chart(natal, directed->directed, detail::kSolarArcRings, aspects, std::nullopt, model);
  return {};
}

}  // namespace velmor_engine::bridge::overlays
