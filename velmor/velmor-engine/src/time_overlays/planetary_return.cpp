// The return of a body to its natal longitude: as an overlay with the return
// chart's own houses, and as the birth data of the return moment.

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "moments/moment_text.hpp"
#include "time_overlays/second_chart.hpp"
#include "velmor_astrology/returns.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/maps.hpp"
#include "velmor_engine/bridge/time_overlays.hpp"
#include "velmor_engine/moments.hpp"

namespace {

using velmor_astrology::chart::NatalChart;
using velmor_engine::EngineError;
using velmor_sky::body::Body;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The longitude a return looks for, on the apparent ecliptic of date the
// search runs on: a sidereal chart's zodiacal longitude plus the natal
// ayanamsha, so that a sidereal chart gets the tropical return of its body
// rather than one displaced by the whole ayanamsha.
double return_target(const NatalChart& natal, const velmor_astrology::placement::BodyPlacement& p) {
  const double target = std::fmod(p.longitude + natal.ayanamsha, kTwoPi);
  return target < 0.0 ? target + kTwoPi : target;
}

// The body's placement and the instant of its next return after the search
// start of that age and day offset.
std::expected<velmor_sky::instant::Instant, EngineError> find_return(
    const NatalChart& natal, const velmor_sky::session::EphemerisSession& session, Body body, double age_years,
    std::int64_t day_offset) {
  const std::string_view name = velmor_sky::body::display_name(body);
  const velmor_astrology::placement::BodyPlacement* p = natal.placement(body);
  if (!p) return std::unexpected(EngineError::quessel(fmt::format("natal chart sin {} — return imposible", name)));
  const velmor_sky::instant::Instant start =
      velmor_engine::bridge::overlays::detail::return_search_start(natal.birth.instant, age_years, day_offset);
  auto found = velmor_astrology::returns::next_return(session, body, return_target(natal, *p), start, std::nullopt);
  if (!found) {
    return std::unexpected(EngineError::quessel(
        fmt::format("next_return {}: {}", name, velmor_astrology::error::debug(found.error()))));
  }
  return *found;
}

}  // namespace

namespace velmor_engine::bridge::overlays {

std::expected<void, EngineError> build_planetary_return_overlay(
    const NatalChart& natal, const velmor_astrology::chart_config::ChartConfig& config,
    const velmor_sky::session::Observer& place, Body body, double age_years, std::int64_t day_offset,
    velmor_render::RenderModel& model) {
  auto sky = compute::session();
  if (!sky) return std::unexpected(std::move(sky).error());
  auto at = find_return(natal, sky->get(), body, age_years, day_offset);
  if (!at) return std::unexpected(std::move(at).error());

  velmor_astrology::birth_data::BirthData birth;
  birth.instant = *at;
  birth.location = place;
  auto returned = NatalChart::compute(birth, config, sky->get());
  if (!returned) {
    return std::unexpected(EngineError::quessel(fmt::format("NatalChart::compute ({} return): {}",
                                                            velmor_sky::body::display_name(body),
                                                            velmor_astrology::error::debug(returned.error()))));
  }
  std::vector<float> cusps;
  for (double c : returned->houses.cusps) cusps.push_back(static_cast<float>(c * (180.0 / std::numbers::pi)));
  const auto aspects = detail::cross_aspects(natal, *returned);
  detail::lay_second_chart(natal, *returned, detail::kReturnRings, aspects, std::move(cusps), model);
  return {};
}

}  // namespace velmor_engine::bridge::overlays

namespace velmor_engine::bridge::compute {

std::expected<ChartMoment, EngineError> compute_planetary_return_chart(const velmor_model::Chart& chart,
                                                                       std::string_view body, double age_years,
                                                                       std::int64_t day_offset) {
  auto inputs = build_quessel_inputs(chart, 0);
  if (!inputs) return std::unexpected(std::move(inputs).error());
  auto sky = session();
  if (!sky) return std::unexpected(std::move(sky).error());
  // Straight from the library, not through the natal cache.
  auto natal = NatalChart::compute(inputs->birth, inputs->config, sky->get());
  if (!natal) {
    return std::unexpected(
        EngineError::quessel(fmt::format("NatalChart::compute: {}", velmor_astrology::error::debug(natal.error()))));
  }
  const auto mapped = maps::map_body(body);
  if (!mapped) return std::unexpected(EngineError::quessel(fmt::format("body desconocido: {}", body)));
  auto at = find_return(*natal, sky->get(), *mapped, age_years, day_offset);
  if (!at) return std::unexpected(std::move(at).error());
  return detail::moment_of(chart, *at, "iso8601 inválido: {}");
}

}  // namespace velmor_engine::bridge::compute

namespace velmor_engine {

std::expected<ChartMoment, EngineError> compute_planetary_return_chart(const velmor_model::Chart& chart,
                                                                       std::string_view body, double age_years,
                                                                       std::int64_t day_offset) {
  return bridge::compute::compute_planetary_return_chart(chart, body, age_years, day_offset);
}

}  // namespace velmor_engine
