// Lunar nodes, Lilith and perigee.

#include "velmor_validation/lunar.hpp"

#include <cmath>

#include "detail/sidereal.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/transforms/nutation.hpp"

namespace velmor_validation::lunar {

namespace {

using velmor_core::angle::validate::kPi;
using velmor_core::angle::validate::kTwoPi;
using velmor_time::transforms::nutation::NutationCalculator;
namespace sd = velmor_validation::sidereal::detail;

using velmor_core::constants::kDegToRad;

double normalize(double x) { return velmor_core::constants::wrap_two_pi(x); }

// Δψ [rad], or 0 where the nutation refuses the epoch.
double dpsi_or_zero(const TT& tt) {
  // An epoch the nutation refuses leaves its callers with the longitude from the mean equinox and
  // no sign of it. moon_state_ecl_of_date reports the same refusal as an error instead.
  const auto n = NutationCalculator::nutation_iau2006a(tt);
  return n ? n->dpsi : 0.0;
}

// Rotates equatorial components about the x axis by eps. x stays as it is because the equinox
// direction lies in both planes; the equatorial pole (0, 0, 1) becomes (0, sin eps, cos eps).
Vector3 to_ecliptic(const Vector3& v, double eps) {
  const double c = std::cos(eps), s = std::sin(eps);
  return {v.x, c * v.y + s * v.z, c * v.z - s * v.y};
}

}  // namespace

double mean_lunar_node_no_nutation(const TT& tt) {
  const double t = sd::centuries(tt);
  // IERS Conventions 2010 eq. 5.43, Ω [arcsec], Horner from t^4.
  const double omega = 450160.398036 + t * (-6962890.5431 + t * (7.4722 + t * (0.007702 + t * (-0.00005939))));
  // Whole turns of 1296000 arcsec are dropped before the conversion to radians. fmod keeps the
  // sign, so the wrap is still needed: t = 1 gives about −6512722.7, fmod leaves −32722.7 arcsec
  // (−9.09°), which wraps to 350.91°.
  return normalize(std::fmod(omega, 1296000.0) * sd::kArcsecToRad);
}

double mean_lunar_node(const TT& tt) { return normalize(mean_lunar_node_no_nutation(tt) + dpsi_or_zero(tt)); }

double mean_lunar_node_descending(const TT& tt) { return normalize(mean_lunar_node(tt) + kPi); }

double mean_lilith_no_nutation(const TT& tt) {
  const double t = sd::centuries(tt);
  // Mean longitude of the perigee [deg] (t^3 coefficient −1/80053).
  const double perigee_deg = 83.3532465 + t * (4069.0137287 + t * (-0.01032 + t * (-0.00001249172423269584)));
  // The sum may pass a full turn here; the wrap of u two lines down takes care of it.
  const double apogee = normalize(perigee_deg * kDegToRad) + kPi;
  const double node = mean_lunar_node_no_nutation(tt);
  const double u = normalize(apogee - node);
  // u runs along the inclined orbit from the node, so it is projected on the ecliptic by tan(λ −
  // Ω) = cos i · tan u, with atan2 keeping the quadrant. For i = 5.145°, u = 45° becomes about
  // 44.88°, while 0° and 90° do not move.
  const double on_ecliptic = std::atan2(std::sin(u) * std::cos(kMeanLunarInclination), std::cos(u));
  return normalize(on_ecliptic + node);
}

double mean_lilith(const TT& tt) { return normalize(mean_lilith_no_nutation(tt) + dpsi_or_zero(tt)); }

double ecliptic_lon_of_date(const Vector3& v, const TT& tt) {
  const double e = sd::obliquity_or_mean(tt);
  // The same y component that to_ecliptic forms; z does not affect a longitude. v must already be
  // on the equator and equinox of date, as no precession is applied here. atan2 can be negative,
  // hence the added turn below.
  const double lon = std::atan2(std::sin(e) * v.z + std::cos(e) * v.y, v.x);
  return lon < 0.0 ? lon + kTwoPi : lon;
}

std::expected<velmor_ephemeris::StateVector, OracleError> moon_state_ecl_of_date(const SpkFile& kernel, const TT& tt,
                                                                                 double jd_tdb) {
  // Moon (301) and Earth (399) are both read relative to the Earth–Moon barycentre (3), so
  // subtracting them cancels it and leaves the geocentric Moon.
  const auto moon = kernel.compute_state(301, 3, jd_tdb);
  if (!moon) return std::unexpected(OracleError::spk(moon.error()));
  const auto earth = kernel.compute_state(399, 3, jd_tdb);
  if (!earth) return std::unexpected(OracleError::spk(earth.error()));
  const Vector3 r{moon->position[0] - earth->position[0], moon->position[1] - earth->position[1],
                  moon->position[2] - earth->position[2]};
  const Vector3 v{moon->velocity[0] - earth->velocity[0], moon->velocity[1] - earth->velocity[1],
                  moon->velocity[2] - earth->velocity[2]};
  const auto nut = NutationCalculator::nutation_iau2006a(tt);
  if (!nut) return std::unexpected(OracleError::inner("nutation: " + velmor_time::debug(nut.error())));
  const auto npb =
      velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(sd::centuries(tt), nut->dpsi, nut->deps);
  const double eps = sd::obliquity_or_mean(tt);
  // Position and velocity get the same rotations, with no term for the turning of the axes, so r ×
  // v stays the inertial orbit normal, merely expressed on the ecliptic of date.
  return velmor_ephemeris::StateVector{to_ecliptic(npb * r, eps), to_ecliptic(npb * v, eps)};
}

std::expected<double, OracleError> true_lunar_node_geocentric(const SpkFile& kernel, const TT& tt, double jd_tdb) {
  const auto s = moon_state_ecl_of_date(kernel, tt, jd_tdb);
  if (!s) return std::unexpected(s.error());
  // The ascending node lies along ẑ × h = (−h_y, h_x, 0).
  const Vector3 h = cross(s->position, s->velocity);
  // The length of h cancels in atan2. An orbit with its node at longitude 0 has h = (0, −sin i,
  // cos i), which gives atan2(0, sin i) = 0.
  return normalize(std::atan2(h.x, -h.y));
}

std::expected<double, OracleError> true_lilith_geocentric(const SpkFile& kernel, const TT& tt, double jd_tdb) {
  const auto s = moon_state_ecl_of_date(kernel, tt, jd_tdb);
  if (!s) return std::unexpected(s.error());
  const Vector3& r = s->position;
  const Vector3& v = s->velocity;
  const Vector3 h = cross(r, v);
  const double rn = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // Eccentricity vector (v × h)/μ − r/|r| points at the perigee.
  const double ex = (v.y * h.z - v.z * h.y) / kEarthMoonGm - r.x / rn;
  const double ey = (v.z * h.x - v.x * h.z) / kEarthMoonGm - r.y / rn;
  // The half turn changes perigee into apogee. Using only ex and ey projects the direction on the
  // ecliptic.
  return normalize(std::atan2(ey, ex) + kPi);
}

std::expected<double, OracleError> true_lunar_perigee_geocentric(const SpkFile& kernel, const TT& tt, double jd_tdb) {
  const auto apogee = true_lilith_geocentric(kernel, tt, jd_tdb);
  if (!apogee) return std::unexpected(apogee.error());
  // The second half turn undoes the one in true_lilith_geocentric, so the two longitudes are
  // exactly opposite.
  return normalize(*apogee + kPi);
}

}  // namespace velmor_validation::lunar
