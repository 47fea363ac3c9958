#pragma once
// velmor_catalog::query::healpix — HEALPix pixel numbers in the nested scheme.
//
//   ang2pix_nest(order, ra, dec)   nested pixel of a direction at order k (nside 2^k)
//   pix2ang_nest(order, pixel)     the direction of a pixel's centre
//   pixel_radius(order, pixel)     an upper bound of the separation between a
//                                  pixel's centre and any point of the pixel
//   kMaxOrder                      the largest order whose pixel numbers fit 64 bits
//
// Górski et al. 2005, ApJ 622, 759 ("HEALPix: a framework for high-resolution
// discretization and fast analysis of data distributed on the sphere"), the
// nested numbering of its ang2pix_nest: equatorial belt |z| ≤ 2/3 and the two
// polar caps, face number times nside² plus the bit interleaving of (ix, iy).

#include <cstdint>

namespace velmor_catalog::query::healpix {

// nside = 2^29 is the HEALPix library's own limit for 64-bit pixel numbers.
inline constexpr std::uint32_t kMaxOrder = 29;

// ra, dec in degrees (any finite values; ra is taken modulo 360). Result in
// [0, 12·4^order). An order above kMaxOrder or a non-finite direction is a
// caller's error and stops the process.
std::uint64_t ang2pix_nest(std::uint32_t order, double ra, double dec);

struct Direction {
  double ra;   // degrees, in [0, 360]
  double dec;  // degrees
};

// The same projection run backwards at the pixel's middle (x, y) = (ix + ½,
// iy + ½) on its base face. `pixel` must lie below 12·4^order.
Direction pix2ang_nest(std::uint32_t order, std::uint64_t pixel);

// Degrees; the largest separation from the centre to the pixel's four corners
// and four edge midpoints, widened by 10 % for the curvature of its edges
// (a margin checked against random points in every pixel of low orders).
double pixel_radius(std::uint32_t order, std::uint64_t pixel);

}  // namespace velmor_catalog::query::healpix
