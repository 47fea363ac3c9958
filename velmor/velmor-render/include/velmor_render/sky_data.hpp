#pragma once
// velmor_render::sky_data — sky geometry shared by the sphere views.
//
//   GalSample              a point of the galactic equator and its weight towards the centre
//   galactic_equator(n)    n samples, the first at RA 102.86°, dec 0 (n = 0: none)
//
// The galactic plane is spanned by two orthonormal J2000 equatorial vectors
// U and W = G × U (G the north galactic pole); sample i is U cos t + W sin t,
// t = 2π i/n, computed in 64-bit floats, stored in 32. weight = 0.5 + 0.5 cos
// of the angle to the galactic centre: 1 at the centre, 0 at the anticentre.

#include <cstdint>
#include <vector>

namespace velmor_render::sky_data {

struct GalSample {
  float ra = 0.0f;      // [deg], [0, 360)
  float dec = 0.0f;     // [deg]
  float weight = 0.0f;  // [0, 1]
  bool operator==(const GalSample&) const = default;
};

std::vector<GalSample> galactic_equator(std::uint32_t n);

}  // namespace velmor_render::sky_data
