#pragma once
// velmor_coords::frames::tirs and ::itrs — Cartesian positions on the
// terrestrial intermediate system and the terrestrial reference frame.
//
//   TIRSPosition::compute_delta_t(tt, eop)     ΔT = TT − UT1 [s] from UT1−UTC
//   TIRSPosition::from_cirs(w, tt, eop)        R3(ERA)·w (SOFA c2tcio's rotation)
//   to_cirs(eop)                               R3(−ERA), direction only
//   to_itrs(tt, eop) / TIRSPosition::from_itrs(itrs, tt, eop)   polar motion W (SOFA pom00)
//   ITRSPosition::from_geodetic(λ, φ, h, tt)   WGS84, metres
//   to_geodetic()                              Bowring start, five fixed iterations
//   display                                    "TIRS(X=…m, Y=…m, Z=…m, epoch=J…)"
//
// Units: metres for positions made from geodetic coordinates. A TIRS position
// made from a CIRS direction holds the unit vector, or the vector in AU when
// the direction has a distance (the text form still says "m").
// The EOP record must lie within one day of the epoch, or DataUnavailable.
#include <expected>
#include <string>
#include <tuple>

#include "velmor_coords/eop/record.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::frames::cirs {
class CIRSPosition;
}
namespace velmor_coords::frames::itrs {
class ITRSPosition;
}

namespace velmor_coords::frames::tirs {

using velmor_coords::eop::record::EopParameters;
using velmor_coords::errors::CoordError;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

class TIRSPosition {
 public:
  TIRSPosition(const TT& epoch, double x, double y, double z) : epoch_(epoch), x_(x), y_(y), z_(z) {}

  static std::expected<double, CoordError> compute_delta_t(const TT& epoch, const EopParameters& eop);
  static std::expected<TIRSPosition, CoordError> from_cirs(const Vector3& w, const TT& epoch, const EopParameters& eop);
  std::expected<cirs::CIRSPosition, CoordError> to_cirs(const EopParameters& eop) const;
  std::expected<itrs::ITRSPosition, CoordError> to_itrs(const TT& epoch, const EopParameters& eop) const;
  static std::expected<TIRSPosition, CoordError> from_itrs(const itrs::ITRSPosition& p, const TT& epoch,
                                                           const EopParameters& eop);

  const TT& epoch() const { return epoch_; }
  double x() const { return x_; }
  double y() const { return y_; }
  double z() const { return z_; }

  bool operator==(const TIRSPosition&) const = default;

 private:
  TT epoch_;
  double x_, y_, z_;
};

std::string display(const TIRSPosition& p);

}  // namespace velmor_coords::frames::tirs

namespace velmor_coords::frames::itrs {

using velmor_coords::eop::record::EopParameters;
using velmor_coords::errors::CoordError;
using velmor_time::scales::tt::TT;

class ITRSPosition {
 public:
  ITRSPosition(const TT& epoch, double x, double y, double z) : epoch_(epoch), x_(x), y_(y), z_(z) {}

  static ITRSPosition from_geodetic(double longitude, double latitude, double height_m, const TT& epoch);
  // (longitude, latitude [rad], height [m]); on the polar axis (±π/2, |z| − b).
  std::expected<std::tuple<double, double, double>, CoordError> to_geodetic() const;
  std::expected<tirs::TIRSPosition, CoordError> to_tirs(const TT& epoch, const EopParameters& eop) const;

  const TT& epoch() const { return epoch_; }
  double x() const { return x_; }
  double y() const { return y_; }
  double z() const { return z_; }

  bool operator==(const ITRSPosition&) const = default;

 private:
  TT epoch_;
  double x_, y_, z_;
};

std::string display(const ITRSPosition& p);

}  // namespace velmor_coords::frames::itrs
