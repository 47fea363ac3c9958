#pragma once
// velmor_astrology::progression — the chart cast a few days after birth, one
// day of ephemeris time standing for a span of life.
//
//   ProgressionMode                      Secondary, Tertiary, Minor; days_per_day(m)
//   progress(natal, session, age, mode, keep_natal_houses)
//   secondary_progression(natal, session, age)   one day per tropical year
//   tertiary_progression(natal, session, age)    one day per synodic month
//   minor_progression(natal, session, age)       one day per sidereal month
//
// The progressed moment is (natal jd1, natal jd2 + 365.24219 × age / K) with K
// the days of life one day stands for. The progressed chart is computed anew
// with the natal configuration and place; a failure of that computation comes
// back unchanged. Nothing keeps state.
#include <cstdint>
#include <expected>

#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::progression {

enum class ProgressionMode : std::uint8_t {
  Secondary = 0,  // K = 365.24219 d, the tropical year
  Tertiary = 1,   // K = 29.53058885 d, the mean synodic month
  Minor = 2,      // K = 27.321661 d, the sidereal month
};

// K of the mode: days of life that one day of ephemeris time stands for.
double days_per_day(ProgressionMode mode);

struct ProgressedChart {
  chart::NatalChart natal;
  chart::NatalChart progressed;
  double age_years = 0.0;
  velmor_sky::instant::Instant progressed_instant;
  bool keep_natal_houses = false;
  ProgressionMode mode = ProgressionMode::Secondary;
};

// keep_natal_houses: the progressed chart takes the natal houses, angles,
// obliquity and sidereal time, and every placement is housed in the natal
// cusps by its tropical longitude (zodiacal longitude + own ayanamsha).
std::expected<ProgressedChart, AstrologyError> progress(const chart::NatalChart& natal,
                                                        const velmor_sky::session::EphemerisSession& session,
                                                        double age_years, ProgressionMode mode,
                                                        bool keep_natal_houses);
std::expected<ProgressedChart, AstrologyError> secondary_progression(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, double age_years);
std::expected<ProgressedChart, AstrologyError> tertiary_progression(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, double age_years);
std::expected<ProgressedChart, AstrologyError> minor_progression(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, double age_years);

}  // namespace velmor_astrology::progression
