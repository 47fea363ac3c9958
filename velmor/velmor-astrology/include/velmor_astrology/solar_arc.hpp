#pragma once
// velmor_astrology::solar_arc — every point of the natal chart moved along the
// zodiac by one arc.
//
//   solar_arc(natal, session, age, naibod)   true arc or Naibod rate
//   solar_arc_true(natal, session, age)      the secondary-progressed Sun's travel
//   solar_arc_naibod(natal, age)             0.017202376 rad per year; needs no session
//   direct(natal, arc)                       the directed chart
//
// True arc = progressed Sun − natal Sun, folded into [−π, π]; a chart without
// the Sun gives BodyUnavailable "natal chart missing Sun" (or "progressed
// chart missing Sun"). The Naibod rate is the Sun's mean daily motion,
// 0.98562° per year. A directed placement keeps its natal house.
#include <expected>

#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::solar_arc {

// The Sun's mean motion per day [rad], one day per year of age.
inline constexpr double kNaibodRadiansPerYear = 0.017202376;

struct SolarArcChart {
  chart::NatalChart natal;
  chart::NatalChart directed;
  double arc = 0.0;  // rad
  double age_years = 0.0;
  bool naibod = false;
};

std::expected<SolarArcChart, AstrologyError> solar_arc(const chart::NatalChart& natal,
                                                       const velmor_sky::session::EphemerisSession& session,
                                                       double age_years, bool naibod);
std::expected<SolarArcChart, AstrologyError> solar_arc_true(const chart::NatalChart& natal,
                                                            const velmor_sky::session::EphemerisSession& session,
                                                            double age_years);
SolarArcChart solar_arc_naibod(const chart::NatalChart& natal, double age_years);
// Angles, cusps and placement longitudes + arc, reduced into [0, 2π) with sign
// and within-sign recomputed; houses of placements, latitudes, speeds,
// equatorial and horizon places, config, birth, obliquity, sidereal time and
// ayanamsha unchanged.
chart::NatalChart direct(const chart::NatalChart& natal, double arc);

}  // namespace velmor_astrology::solar_arc
