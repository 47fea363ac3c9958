#include <algorithm>
#include <cmath>
#include <numbers>

#include "velmor_render/sky_data.hpp"

namespace velmor_render::sky_data {

namespace {

struct V {
  double x, y, z;
};

// Unit vectors on J2000 equatorial axes. U is the galactic plane's node on the
// equator at RA 102.86°, W = G × U with G the north galactic pole
// (RA 192.85948°, Dec 27.12825°; the Hipparcos ICRS-to-galactic matrix, ESA
// 1997 vol. 1 §1.5.3, as in ERFA's eraIcrs2g), C the galactic centre (l = b = 0).
constexpr V kU = {-0.2225524243427878, 0.9749207241715336, 0.0};
constexpr V kW = {-0.44454425128798536, -0.10147943150543128, -0.8899900750166482};
constexpr V kCentre = {-0.054875591445727, -0.8734385532148536, -0.483832370993741};

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

}  // namespace

std::vector<GalSample> galactic_equator(std::uint32_t n) {
  std::vector<GalSample> out;
  out.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double c = std::cos(t), s = std::sin(t);
    const V p = {kU.x * c + kW.x * s, kU.y * c + kW.y * s, kU.z * c + kW.z * s};
    double ra = std::fmod(std::atan2(p.y, p.x) * kRadToDeg, 360.0);
    if (ra < 0.0) ra += 360.0;
    const double dec = std::asin(std::clamp(p.z, -1.0, 1.0)) * kRadToDeg;
    const double weight = std::clamp(0.5 * (p.x * kCentre.x + p.y * kCentre.y + p.z * kCentre.z) + 0.5, 0.0, 1.0);
    out.push_back({static_cast<float>(ra), static_cast<float>(dec), static_cast<float>(weight)});
  }
  return out;
}

}  // namespace velmor_render::sky_data
