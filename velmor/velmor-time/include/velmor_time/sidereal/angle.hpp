#pragma once
// velmor_time::sidereal::angle — an angle of time.
//
//   SiderealAngle::from_hours / from_degrees / from_radians(x)   hours only
//   SiderealAngle::from_radians_exact(rad)   keeps the radians as given
//   hours()          in [0, 24) (every constructor reduces: fmod 24, + 24 if negative)
//   radians()        the exact radians when kept, else hours · π / 12
//   display(a)       "18.697375h" (six decimals)

#include <optional>
#include <string>

namespace velmor_time::sidereal::angle {

class SiderealAngle {
 public:
  static SiderealAngle from_hours(double hours);
  static SiderealAngle from_degrees(double degrees);
  static SiderealAngle from_radians(double radians);
  static SiderealAngle from_radians_exact(double radians);

  double hours() const { return hours_; }
  double radians() const;
  const std::optional<double>& exact_radians() const { return exact_radians_; }

  bool operator==(const SiderealAngle&) const = default;

 private:
  SiderealAngle(double hours, std::optional<double> exact_radians);

  double hours_;
  std::optional<double> exact_radians_;
};

std::string display(const SiderealAngle& angle);

}  // namespace velmor_time::sidereal::angle
