/*
 * Moves Earth-fixed Cartesian positions between the CIRS, TIRS and ITRS frames and between ITRS
 * and geodetic coordinates. CIRS and TIRS differ by a turn about the z axis through the Earth
 * rotation angle, TIRS and ITRS by the polar motion matrix, so a full conversion passes through
 * TIRS in the middle. Both steps take their Earth orientation values from the EopParameters
 * supplied by the caller. Delta T is computed separately from the same parameters.
 */
#include "velmor_coords/frames/tirs.hpp"

#include <cmath>

#include <fmt/format.h>

#include "frames/celestial_chain.hpp"
#include "velmor_coords/frames/cirs.hpp"
#include "velmor_coords/frames/detail/dated_direction.hpp"
#include "velmor_time/scales/tai.hpp"

namespace velmor_coords::frames::tirs {

using itrs::ITRSPosition;

std::expected<double, CoordError> TIRSPosition::compute_delta_t(const TT& epoch, const EopParameters& eop) {
  const double j = epoch.jd1() + epoch.jd2();
  // The Earth orientation record is dated in MJD, hence the 2400000.5 offset; a gap of exactly one
  // day is still accepted.
  if (std::fabs(j - (eop.mjd + 2400000.5)) > 1.0) {
    return std::unexpected(CoordError::data_unavailable(
        "EOP data is more than 1 day from epoch - Delta-T computation may be inaccurate"));
  }
  // TT − TAI = 32.184 s as a day fraction.
  constexpr double kTtMinusTai = 0.00037249999999999995;
  // The 32.184 s are taken from the smaller part of the split date, where a double has finer
  // resolution, so less of the small offset is lost to rounding.
  const velmor_time::scales::tai::TAI tai = std::fabs(epoch.jd2()) < std::fabs(epoch.jd1())
                                                ? velmor_time::scales::tai::TAI(epoch.jd1(), epoch.jd2() - kTtMinusTai)
                                                : velmor_time::scales::tai::TAI(epoch.jd1() - kTtMinusTai, epoch.jd2());
  const auto utc = tai.to_utc();
  if (!utc) return std::unexpected(CoordError::external_library("TAI to UTC", velmor_time::display(utc.error())));
  // UT1 is UTC plus ut1_utc, so this is TT − UT1 in seconds. With TAI − UTC = 37 s and ut1_utc =
  // -0.1 s, the result is 32.184 + 37 + 0.1 = 69.284 s, up to rounding of the summed dates.
  return (j - (eop.ut1_utc / 86400.0 + (utc->jd1() + utc->jd2()))) * 86400.0;
}

std::expected<TIRSPosition, CoordError> TIRSPosition::from_cirs(const Vector3& w, const TT& epoch,
                                                                const EopParameters& eop) {
  const auto theta = chain::earth_rotation_angle(epoch, eop);
  if (!theta) return std::unexpected(theta.error());
  const double c = std::cos(*theta), s = std::sin(*theta);
  // The axes turn by θ, not the vector: at θ = 90° the input (1, 0, 0) becomes (0, -1, 0). z lies
  // along the rotation axis and stays unchanged.
  return TIRSPosition(epoch, c * w.x + s * w.y, -s * w.x + c * w.y, w.z);
}

std::expected<cirs::CIRSPosition, CoordError> TIRSPosition::to_cirs(const EopParameters& eop) const {
  // This direction uses the stored epoch, so the angle undoes from_cirs only when eop is the same
  // as there.
  const auto theta = chain::earth_rotation_angle(epoch_, eop);
  if (!theta) return std::unexpected(theta.error());
  const double c = std::cos(*theta), s = std::sin(*theta);
  return cirs::CIRSPosition::from_unit_vector({c * x_ - s * y_, s * x_ + c * y_, z_}, epoch_);
}

std::expected<ITRSPosition, CoordError> TIRSPosition::to_itrs(const TT& epoch, const EopParameters& eop) const {
  const Vector3 v = chain::polar_motion(eop) * Vector3{x_, y_, z_};
  // Polar motion is computed from eop alone; the epoch argument only stamps the result, and the
  // stored epoch_ is not consulted.
  return ITRSPosition(epoch, v.x, v.y, v.z);
}

std::expected<TIRSPosition, CoordError> TIRSPosition::from_itrs(const ITRSPosition& p, const TT& epoch,
                                                                const EopParameters& eop) {
  const Vector3 v = chain::polar_motion(eop).transpose() * Vector3{p.x(), p.y(), p.z()};
  return TIRSPosition(epoch, v.x, v.y, v.z);
}

std::string display(const TIRSPosition& p) {
  return fmt::format("TIRS(X={:.3f}m, Y={:.3f}m, Z={:.3f}m, epoch=J{:.1f})", p.x(), p.y(), p.z(),
                     detail::julian_epoch(p.epoch()));
}

}  // namespace velmor_coords::frames::tirs

namespace velmor_coords::frames::itrs {

namespace {

// WGS84 (NIMA TR8350.2).
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245179;
constexpr double kE2 = 0.0066943799901413165;
// The remaining constants follow from the ones above: 1 − e², e²·a, and (a² − b²)/b. They must be
// changed together with the axes.
constexpr double kOneMinusE2 = 0.9933056200098587;
constexpr double kE2A = 42697.67270717997;
constexpr double kEp2B = 42841.31151331357;

}  // namespace

ITRSPosition ITRSPosition::from_geodetic(double longitude, double latitude, double height_m, const TT& epoch) {
  const double sp = std::sin(latitude), cp = std::cos(latitude);
  // Radius of curvature in the prime vertical, with 1 − e² sin² φ written as a sum of two squares'
  // terms. At the equator n equals kA; at a pole (1 − e²)·n comes to kB, the polar radius.
  const double n = kA / std::sqrt(kOneMinusE2 * sp * sp + cp * cp);
  return ITRSPosition(epoch, (n + height_m) * cp * std::cos(longitude), (n + height_m) * cp * std::sin(longitude),
                      (kOneMinusE2 * n + height_m) * sp);
}

std::expected<std::tuple<double, double, double>, CoordError> ITRSPosition::to_geodetic() const {
  const double lon = std::atan2(y_, x_);
  const double p = std::sqrt(x_ * x_ + y_ * y_);
  // On the spin axis the iteration would divide by cos φ = 0.
  if (p == 0.0) {
    // Height on the axis is measured from the pole, so z = kB gives 0. The Earth's centre counts
    // as north and gets height -kB.
    const double lat = z_ >= 0.0 ? 1.5707963267948966 : -1.5707963267948966;
    return std::tuple{lon, lat, std::fabs(z_) - kB};
  }
  // Bowring (1976) start, then five fixed-point steps.
  const double beta = std::atan2(z_ * kA, p * kB);
  const double sb = std::sin(beta), cb = std::cos(beta);
  double phi = std::atan2(z_ + kEp2B * sb * sb * sb, p - kE2A * cb * cb * cb);
  double n = 0.0;
  double last_phi = phi;
  for (int k = 0; k < 5; ++k) {
    const double s = std::sin(phi);
    n = kA / std::sqrt(1.0 - kE2 * s * s);
    last_phi = phi;
    // p / cos φ is n plus the height, so the correction to the latitude shrinks as the height
    // grows.
    phi = std::atan2(z_, (1.0 - kE2 * n / (p / std::cos(phi))) * p);
  }
  // The height belongs to the latitude the last step started from.
  return std::tuple{lon, phi, p / std::cos(last_phi) - n};
}

std::expected<tirs::TIRSPosition, CoordError> ITRSPosition::to_tirs(const TT& epoch, const EopParameters& eop) const {
  return tirs::TIRSPosition::from_itrs(*this, epoch, eop);
}

std::string display(const ITRSPosition& p) {
  return fmt::format("ITRS(X={:.3f}m, Y={:.3f}m, Z={:.3f}m, epoch=J{:.1f})", p.x(), p.y(), p.z(),
                     frames::detail::julian_epoch(p.epoch()));
}

}  // namespace velmor_coords::frames::itrs
