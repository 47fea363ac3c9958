/*
 * Creates distances held in parsecs, combines them and prints them. Each factory converts its
 * input to parsecs and ends in from_parsecs, which refuses zero, negative, NaN and infinite
 * values. The arithmetic operators go through the same check, so they return an error instead of
 * an out-of-range distance.
 */
#include "velmor_coords/distance.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"
#include "velmor_core/constants.hpp"

namespace velmor_coords::distance {

namespace {

constexpr double kParsecsPerKilometer = 3.24077929e-14;
constexpr double kParsecsPerLightYear = 0.3066013937;
constexpr double kDegreesPerRadian = velmor_core::constants::kRadToDeg;

// NaN fails the first comparison and +infinity the second.
bool positive_finite(double x) { return x > 0.0 && std::isfinite(x); }

}  // namespace

std::expected<Distance, CoordError> Distance::from_parsecs(double parsecs) {
  if (!positive_finite(parsecs)) {
    return std::unexpected(
        CoordError::invalid_distance("Distance must be positive and finite, got " + platform_base::plain_decimal(parsecs)));
  }
  return Distance(parsecs);
}

// A length so small that the product underflows to 0 is refused as well.
std::expected<Distance, CoordError> Distance::from_kilometers(double km) { return from_parsecs(km * kParsecsPerKilometer); }
std::expected<Distance, CoordError> Distance::from_light_years(double ly) { return from_parsecs(ly * kParsecsPerLightYear); }
std::expected<Distance, CoordError> Distance::from_au(double au) { return from_parsecs(au * kParsecsPerAu); }

std::expected<Distance, CoordError> Distance::from_parallax_arcsec(double arcsec) {
  if (!positive_finite(arcsec)) {
    return std::unexpected(CoordError::invalid_distance("Parallax must be positive and finite, got " +
                                                        platform_base::plain_decimal(arcsec) + " arcsec"));
  }
  // A subnormal parallax has an infinite reciprocal, which the distance check refuses.
  return from_parsecs(1.0 / arcsec);
}

std::expected<Distance, CoordError> Distance::from_parallax_milliarcsec(double mas) {
  return from_parallax_arcsec(mas / 1000.0);
}

std::expected<Distance, CoordError> Distance::from_parallax_angle(double radians) {
  return from_parallax_arcsec(radians * kDegreesPerRadian * 3600.0);
}

// Negative moduli are valid: 5 gives 100 pc, 0 gives 10 pc and −5 gives 1 pc. A modulus large
// enough to overflow the power is refused.
std::expected<Distance, CoordError> Distance::from_distance_modulus(double modulus) {
  return from_parsecs(std::pow(10.0, (modulus + 5.0) / 5.0));
}

// Inverse of from_distance_modulus; 100 pc gives 5·2 − 5 = 5.
double Distance::distance_modulus() const { return 5.0 * std::log10(parsecs_) - 5.0; }

std::expected<Distance, CoordError> operator+(const Distance& a, const Distance& b) {
  return Distance::from_parsecs(a.parsecs() + b.parsecs());
}
// The order matters: b must be the shorter distance, and equal distances give 0, which is an
// error.
std::expected<Distance, CoordError> operator-(const Distance& a, const Distance& b) {
  return Distance::from_parsecs(a.parsecs() - b.parsecs());
}
std::expected<Distance, CoordError> operator*(const Distance& d, double factor) {
  return Distance::from_parsecs(d.parsecs() * factor);
}
// A zero divisor yields infinity, which the check turns into an error.
std::expected<Distance, CoordError> operator/(const Distance& d, double divisor) {
  return Distance::from_parsecs(d.parsecs() / divisor);
}

// Each bound belongs to the larger unit and is tested before rounding, so
// 999.9999 pc reads "1000.000 pc" and 1000 pc reads "1.000 kpc".
std::string display(const Distance& d) {
  const double x = d.parsecs();
  // 0.0005 pc reads "103.132 AU".
  if (x < 0.001) return fmt::format("{:.3f} AU", x * kAuPerParsec);
  if (x < 1000.0) return fmt::format("{:.3f} pc", x);
  if (x < 1000000.0) return fmt::format("{:.3f} kpc", x / 1000.0);
  return fmt::format("{:.3f} Mpc", x / 1000000.0);
}

}  // namespace velmor_coords::distance
