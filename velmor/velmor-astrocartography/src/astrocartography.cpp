// Equirectangular map projection and the ecliptic at the fixed obliquity.
#include "velmor_astrocartography/astrocartography.hpp"

#include <algorithm>
#include <cmath>

namespace velmor_astrocartography {

namespace {
constexpr double kCosObliquity = 0.9174820003578724;  // cos 23.4393°
constexpr double kSinObliquity = 0.3977772982704228;  // sin 23.4393°
constexpr double kDegPerRad = 180.0 / M_PI;
}  // namespace

std::pair<float, float> project_lon_lat(double lon_deg, double lat_deg) {
  // The fractions are formed in double and narrowed before scaling, so the
  // pixels are the float products the map painter expects.
  const float fx = static_cast<float>((lon_deg + 180.0) / 360.0);
  const float fy = static_cast<float>((90.0 - lat_deg) / 180.0);
  return {std::clamp(fx * kMapWidth, 0.0f, kMapWidth), std::clamp(fy * kMapHeight, 0.0f, kMapHeight)};
}

std::pair<double, double> ecliptic_to_equatorial(double lambda_deg) {
  const double lambda = lambda_deg / kDegPerRad;
  double ra = std::fmod(std::atan2(kCosObliquity * std::sin(lambda), std::cos(lambda)) * kDegPerRad, 360.0);
  if (ra < 0.0) ra += 360.0;
  if (ra >= 360.0) ra -= 360.0;
  const double dec = std::asin(kSinObliquity * std::sin(lambda)) * kDegPerRad;
  return {ra, dec};
}

}  // namespace velmor_astrocartography
