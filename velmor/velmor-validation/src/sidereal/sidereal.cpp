// Obliquity, ecliptic of date and ayanamshas.

#include "velmor_validation/sidereal.hpp"

#include <array>
#include <cmath>

#include "detail/sidereal.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "platform_base/stop.hpp"
#include "velmor_time/transforms/nutation.hpp"

namespace velmor_validation::sidereal {

using velmor_core::angle::validate::kTwoPi;

namespace detail {

double centuries(const TT& tt) { return ((tt.jd1() - 2451545.0) + tt.jd2()) / 36525.0; }

double mean_obliquity_iau2006(double t) { return velmor_core::precession::iau2006::mean_obliquity_iau2006(t); }

// If nutation fails, the mean obliquity stands in and the error is dropped, so the callers can
// return plain values.
double obliquity_or_mean(const TT& tt) {
  const auto eps = true_obliquity_iau2006a(tt);
  return eps ? *eps : mean_obliquity_iau2006(centuries(tt));
}

}  // namespace detail

namespace {

// Values at J2000.0 [rad] in the order of Ayanamsha (degrees: 23.853222486,
// 24.7364301268, 27.8118829137, 22.4069211726, 20.0536711601, 23.7563701726,
// 28.3558087601, 22.4749331601).
constexpr std::array<double, 8> kAyanamshaJ2000 = {
    0.416317269591447,   0.43173215090217837, 0.48540892802321894, 0.39107454969669864,
    0.3500025888559759,  0.41462687783444363, 0.4949022249295959,  0.3922615828093989,
};

// One added turn is enough because atan2 stays within ±π: −π/2 becomes 3π/2.
double positive(double a) { return a < 0.0 ? a + kTwoPi : a; }

// Turns v about the x axis by eps and forms just the ecliptic x and y, since longitude does not
// depend on the ecliptic z.
double tropical_longitude_of_date(const Vector3& v, double eps) {
  return positive(std::atan2(std::sin(eps) * v.z + std::cos(eps) * v.y, v.x));
}

}  // namespace

std::expected<double, std::string> true_obliquity_iau2006a(const TT& tt) {
  const auto nut = velmor_time::transforms::nutation::NutationCalculator::nutation_iau2006a(tt);
  if (!nut) return std::unexpected("nutation failed: " + velmor_time::debug(nut.error()));
  return detail::mean_obliquity_iau2006(detail::centuries(tt)) + nut->deps;
}

Vector3 tet_equatorial_to_ecliptic_of_date(const Vector3& v, const TT& tt) {
  const double e = detail::obliquity_or_mean(tt);
  const double c = std::cos(e), s = std::sin(e);
  // The x axis points at the equinox and is shared by both frames, so it passes through unchanged.
  // Check: the ecliptic pole (0, −s, c) maps to (0, 0, 1).
  return Vector3{v.x, c * v.y + s * v.z, c * v.z - s * v.y};
}

std::pair<double, double> ecliptic_lon_lat(const Vector3& v) {
  // The root is never negative, which keeps latitude within ±π/2; v need not have unit length.
  return {positive(std::atan2(v.y, v.x)), std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y))};
}

// Adds the precession since J2000.0 to the tabulated value. At t = 1, p is about 5029.90″ or
// 1.397°, so the first entry grows from 23.853° to 25.250°; before J2000.0 p is negative.
double ayanamsha(Ayanamsha kind, const TT& tt) {
  const double t = detail::centuries(tt);
  // General precession in longitude p_A [arcsec], Horner from t^5.
  const double p =
      t * (5028.796195 + t * (1.1054348 + t * (-0.000041938 + t * (-0.0000533 + t * 0.000000311))));
  const auto index = static_cast<std::size_t>(kind);
  // Must come before the array access; a negative kind turns into a huge index and is caught here
  // too.
  if (index >= kAyanamshaJ2000.size()) platform_base::stop("ayanamsha kind out of range");
  return kAyanamshaJ2000[index] + p * detail::kArcsecToRad;
}

double lahiri_ayanamsha(const TT& tt) { return ayanamsha(Ayanamsha::Lahiri, tt); }

double sidereal_longitude(Ayanamsha kind, const Vector3& v, const TT& tt) {
  const double lambda = tropical_longitude_of_date(v, detail::obliquity_or_mean(tt));
  // The difference can drop below zero: a tropical 10° less an ayanamsha of 24° is −14°, wrapped
  // to 346°.
  return velmor_core::constants::wrap_two_pi(lambda - ayanamsha(kind, tt));
}

double lahiri_sidereal_longitude(const Vector3& v, const TT& tt) {
  return sidereal_longitude(Ayanamsha::Lahiri, v, tt);
}

}  // namespace velmor_validation::sidereal
