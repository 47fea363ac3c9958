#pragma once
// velmor_coords::distance — a distance kept in parsecs.
//
// Invariant: the value is greater than zero and finite (subnormals count as
// positive). Every constructor and operator checks its result, so a Distance
// that exists always satisfies it; a refusal is InvalidDistance.
//
//   Distance::from_parsecs / from_kilometers / from_light_years / from_au
//   Distance::from_parallax_arcsec / from_parallax_milliarcsec / from_parallax_angle (rad)
//   Distance::from_distance_modulus(m)     10^((m + 5) / 5) pc
//   d.parsecs()                            the value [pc]
//   d.distance_modulus()                   5 log10(pc) − 5; cannot fail
//   a + b, a − b, d * k, d / k             std::expected<Distance, CoordError>
//   display(d)                             "103.132 AU", "1.000 pc", "1.000 kpc", "2.500 Mpc"
#include <expected>
#include <string>

#include "velmor_coords/errors.hpp"

namespace velmor_coords::distance {

using velmor_coords::errors::CoordError;

// IAU 2012: 1 pc = 648000/π AU; 1 AU = π/648000 pc.
inline constexpr double kAuPerParsec = 206264.806247096;
inline constexpr double kParsecsPerAu = 4.84813681109536e-6;

class Distance {
 public:
  static std::expected<Distance, CoordError> from_parsecs(double parsecs);
  static std::expected<Distance, CoordError> from_kilometers(double kilometers);
  static std::expected<Distance, CoordError> from_light_years(double light_years);
  static std::expected<Distance, CoordError> from_au(double au);
  static std::expected<Distance, CoordError> from_parallax_arcsec(double arcsec);
  static std::expected<Distance, CoordError> from_parallax_milliarcsec(double milliarcsec);
  static std::expected<Distance, CoordError> from_parallax_angle(double radians);
  static std::expected<Distance, CoordError> from_distance_modulus(double modulus);

  double parsecs() const noexcept { return parsecs_; }
  double distance_modulus() const;

  bool operator==(const Distance&) const = default;

 private:
  explicit Distance(double parsecs) noexcept : parsecs_(parsecs) {}
  double parsecs_;
};

std::expected<Distance, CoordError> operator+(const Distance& a, const Distance& b);
std::expected<Distance, CoordError> operator-(const Distance& a, const Distance& b);
std::expected<Distance, CoordError> operator*(const Distance& d, double factor);
std::expected<Distance, CoordError> operator/(const Distance& d, double divisor);

std::string display(const Distance& d);

}  // namespace velmor_coords::distance
