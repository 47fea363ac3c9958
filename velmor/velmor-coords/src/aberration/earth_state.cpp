// The Earth's barycentric velocity and heliocentric position from the series
// of SOFA epv00 (P. Bretagnon & G. Francou 1988, A&A 202, 309, in the
// VSOP2000 fit to DE405 made for SOFA), then rotated from the series'
// ecliptic axes to the BCRS.
#include <cmath>

#include "aberration/earth_series.hpp"
#include "velmor_coords/aberration.hpp"
#include "velmor_coords/apparent.hpp"

namespace velmor_coords::aberration {

namespace {

constexpr double kDaysPerJulianYear = 365.25;

// Ecliptic-J2000 axes of the series to BCRS (SOFA epv00's am12 … am33).
constexpr double a12 = 0.000000211284, a13 = -0.000000091603;
constexpr double a21 = -0.000000230286, a22 = 0.917482137087, a23 = -0.397776982902;
constexpr double a32 = 0.397776982902, a33 = 0.917482137087;

Vector3 to_bcrs(double x, double y, double z) {
  return {x + a12 * y + a13 * z, a21 * x + a22 * y + a23 * z, a32 * y + a33 * z};
}

// Position and rate [per year] of one coordinate; each sum runs in stored order from 0.
struct Sum {
  double position = 0.0;
  double rate = 0.0;
};

Sum sum_series(const detail::EarthSeries (&by_power)[3], double t) {
  Sum s;
  const detail::EarthSeries& s0 = by_power[0];
  for (std::size_t i = 0; i < s0.count; ++i) {
    const auto& k = s0.terms[i];
    const double arg = k.b + k.c * t;
    s.position += k.a * std::cos(arg);
    s.rate += -k.a * k.c * std::sin(arg);
  }
  const detail::EarthSeries& s1 = by_power[1];
  for (std::size_t i = 0; i < s1.count; ++i) {
    const auto& k = s1.terms[i];
    const double ct = k.c * t;
    const double arg = k.b + ct;
    const double cosa = std::cos(arg);
    s.position += k.a * t * cosa;
    s.rate += k.a * (cosa - ct * std::sin(arg));
  }
  const double t2 = t * t;
  const detail::EarthSeries& s2 = by_power[2];
  for (std::size_t i = 0; i < s2.count; ++i) {
    const auto& k = s2.terms[i];
    const double ct = k.c * t;
    const double arg = k.b + ct;
    const double cosa = std::cos(arg);
    s.position += k.a * t2 * cosa;
    s.rate += k.a * t * (2.0 * cosa - ct * std::sin(arg));
  }
  return s;
}

}  // namespace

std::expected<EarthState, CoordError> compute_earth_state(const TT& epoch) {
  const double t = ((epoch.jd1() - 2451545.0) + epoch.jd2()) / kDaysPerJulianYear;
  // NaN compares false and passes: the series then give NaN vectors.
  if (std::fabs(t) > 100.0) return std::unexpected(CoordError::invalid_coordinate("Epoch outside 1900-2100"));
  double pos[3];
  double vel[3];
  for (int j = 0; j < 3; ++j) {
    const Sum earth = sum_series(detail::kSunToEarth[j], t);
    const Sum sun = sum_series(aberration::detail::kBaryToSun[j], t);
    pos[j] = earth.position;
    vel[j] = (earth.rate + sun.rate) / kDaysPerJulianYear;
  }
  return EarthState{to_bcrs(vel[0], vel[1], vel[2]), to_bcrs(pos[0], pos[1], pos[2])};
}

}  // namespace velmor_coords::aberration

namespace velmor_coords::apparent {

State sun_barycentric(const TT& tt) {
  using namespace velmor_coords::aberration;
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / kDaysPerJulianYear;
  double pos[3];
  double vel[3];
  for (int j = 0; j < 3; ++j) {
    const Sum sun = sum_series(aberration::detail::kBaryToSun[j], t);
    pos[j] = sun.position;
    vel[j] = sun.rate / kDaysPerJulianYear;
  }
  return State{to_bcrs(pos[0], pos[1], pos[2]), to_bcrs(vel[0], vel[1], vel[2])};
}

}  // namespace velmor_coords::apparent
