#pragma once
// velmor_astrology::chart — the computed natal chart.
//
//   NatalChart::compute(birth, config, session)   the one routine that makes a chart
//   NatalChart::placement(body)                   the first placement of that body
//   Angle::from_radians(x) / to_chart_format()    as zodiac::SignedLongitude
//
// houses stay tropical; placements and the four angles carry the chart's
// zodiac. House membership is decided on tropical longitudes. A chart never
// changes after compute; copies are deep.
//
// The bodies, the sidereal time, the obliquity and the mean node share the
// instant's context (velmor_sky::instant_context): within 1800–2300 no
// nutation series is summed. Cost (one core, a new instant, Sun to Pluto with
// speeds, the mean node, Placidus; bench/natal_chart_bench.cpp): about 25 µs.
// Against the chart whose sidereal time, obliquity and node take the
// nutation series, at 2,000 births 1800–2300: Asc, MC, the cusps and the
// node within 3e-9″ (tests/chart_test.cpp).
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "velmor_astrology/birth_data.hpp"
#include "velmor_astrology/chart_config.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/house_system.hpp"
#include "velmor_astrology/placement.hpp"
#include "velmor_astrology/zodiac.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::chart {

struct Angle {
  double longitude = 0.0;    // radians, [0, 2π)
  double within_sign = 0.0;  // radians from the start of the sign
  zodiac::Sign sign = zodiac::Sign::Aries;

  static Angle from_radians(double radians);
  std::string to_chart_format() const;
  bool operator==(const Angle&) const = default;
};

struct NatalChart {
  chart_config::ChartConfig config;
  std::vector<placement::BodyPlacement> placements;  // config order, then the south node
  birth_data::BirthData birth;
  house_system::Houses houses;  // tropical
  Angle ascendant;
  Angle midheaven;
  Angle descendant;
  Angle imum_coeli;
  double obliquity = 0.0;      // true obliquity of date [rad]
  double sidereal_time = 0.0;  // local apparent sidereal time [rad]
  double ayanamsha = 0.0;      // subtracted from every longitude [rad]; 0 when tropical

  static std::expected<NatalChart, AstrologyError> compute(const birth_data::BirthData& birth,
                                                           const chart_config::ChartConfig& config,
                                                           const velmor_sky::session::EphemerisSession& session);
  const placement::BodyPlacement* placement(velmor_sky::body::Body body) const;
};

}  // namespace velmor_astrology::chart
