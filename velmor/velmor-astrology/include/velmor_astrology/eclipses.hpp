#pragma once
// velmor_astrology::eclipses — eclipses found from a moment, and those that
// fall on natal points.
//
//   Eclipse                     moment, Sun's (solar) or Moon's (lunar) apparent longitude, kind
//   NatalEclipse                an eclipse within the orb of a natal target
//   next_eclipse(session, after, lunations, lunar)   the eclipse search of the reference
//                               computations on the session's planet kernel
//   next_solar_eclipse / next_lunar_eclipse
//   sweep_eclipses(session, start, n, lunar, out)    up to n eclipses appended to out
//   eclipses_on_natal(natal, session, start, n, orb, targets)   conjunctions, closest first
//   separation_deg(a, b)        angular distance of two longitudes [rad] in [0°, 180°]
//
// Every operation needs the session's planet kernel: without one it fails with
// Sky carrying SpkRequired. The eclipse longitude is tropical (the session's);
// natal target longitudes are compared as the chart stores them.
//
// Accuracy: greatest eclipse within 1 min of Swiss Ephemeris (measured 42 s lunar, 0.03 s solar), spring 2024.
#include <expected>
#include <optional>
#include <vector>

#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/primary_direction.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"
#include "velmor_validation/eclipses.hpp"

namespace velmor_astrology::eclipses {

using primary_direction::Significator;

struct Eclipse {
  velmor_sky::instant::Instant instant;
  double longitude = 0.0;  // rad
  std::optional<velmor_validation::eclipses::SolarEclipseKind> solar_kind;
  std::optional<velmor_validation::eclipses::LunarEclipseKind> lunar_kind;
  bool lunar = false;
};

struct NatalEclipse {
  Eclipse eclipse;
  Significator target = Significator::Ascendant;
  double target_longitude = 0.0;  // rad
  double separation = 0.0;        // degrees, [0, 180]
};

std::expected<std::optional<Eclipse>, AstrologyError> next_eclipse(const velmor_sky::session::EphemerisSession& session,
                                                                   const velmor_sky::instant::Instant& after,
                                                                   unsigned lunations, bool lunar);
std::expected<std::optional<Eclipse>, AstrologyError> next_solar_eclipse(
    const velmor_sky::session::EphemerisSession& session, const velmor_sky::instant::Instant& after,
    unsigned lunations);
std::expected<std::optional<Eclipse>, AstrologyError> next_lunar_eclipse(
    const velmor_sky::session::EphemerisSession& session, const velmor_sky::instant::Instant& after,
    unsigned lunations);
// On failure, what was appended before it stays in out.
std::expected<void, AstrologyError> sweep_eclipses(const velmor_sky::session::EphemerisSession& session,
                                                   const velmor_sky::instant::Instant& start, unsigned lunations,
                                                   bool lunar, std::vector<Eclipse>& out);
std::expected<std::vector<NatalEclipse>, AstrologyError> eclipses_on_natal(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session,
    const velmor_sky::instant::Instant& start, unsigned lunations, double orb_deg,
    const std::optional<std::vector<Significator>>& targets);
double separation_deg(double a, double b);

}  // namespace velmor_astrology::eclipses
