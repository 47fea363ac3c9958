#pragma once
// velmor_engine::bridge::overlays — the overlays of another moment of the
// same person: transits, secondary progression, solar arc, planetary return.
//
//   build_transit_overlay(natal, config, place, instant, model)
//   build_progression_overlay(natal, years, model)
//   build_solar_arc_overlay(natal, years, model)
//   build_planetary_return_overlay(natal, config, place, body, age, days, model)
//
// Each computes its second chart, then appends (source = the overlay key):
//
//   overlay           bodies: ring radius kind   houses: ring radius   lines: ring   strength ×
//   "transit"               4    0.82  7 outer          —                     5         0.75
//   "progression"           6    0.48  2 bodies         —                     7         0.70
//   "solar_arc"             8    0.43  2 bodies         —                     9         0.70
//   "planetary_return"     12    0.82  7 outer          1    0.84            13         0.80
//
// Body glyphs: render key, "{:.1}°" within the sign, the ecliptic longitude
// in degrees, the house in the second chart (transit glyphs carry none),
// retrograde when the longitude speed is negative. Cross aspects (natal body
// first) are the five majors under the modern western orbs; each gets a row
// in the aspect table and, when both bodies are placed, a line of strength
// max(1 − min(|orb| ÷ m, 1), 0.25) × factor (m = 8, 8, 7, 7, 5).
//
// Failures (EngineError::Quessel), all before the model is touched:
//   "NatalChart::compute (transit): {:?}"
//   "secondary_progression: {:?}"
//   "solar_arc_true: {:?}"
//   "natal chart sin {} — return imposible"       the body is not in the chart
//   "next_return {}: {:?}"
//   "NatalChart::compute ({} return): {:?}"
// and the sky session's own texts.

#include <cstdint>
#include <expected>

#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/chart_config.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_sky/body.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_engine::bridge::overlays {

// instant: UTC; the pipeline passes the current moment, or the natal moment
// moved by the request's years.
std::expected<void, EngineError> build_transit_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                       const velmor_astrology::chart_config::ChartConfig& config,
                                                       const velmor_sky::session::Observer& place,
                                                       const velmor_sky::instant::Instant& instant,
                                                       velmor_render::RenderModel& model);

std::expected<void, EngineError> build_progression_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                           double years, velmor_render::RenderModel& model);

std::expected<void, EngineError> build_solar_arc_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                         double years, velmor_render::RenderModel& model);

// The search starts 30 days before the age's anniversary, moved by
// day_offset days, and never earlier than two tropical years before birth.
std::expected<void, EngineError> build_planetary_return_overlay(
    const velmor_astrology::chart::NatalChart& natal, const velmor_astrology::chart_config::ChartConfig& config,
    const velmor_sky::session::Observer& place, velmor_sky::body::Body body, double age_years,
    std::int64_t day_offset, velmor_render::RenderModel& model);

}  // namespace velmor_engine::bridge::overlays
