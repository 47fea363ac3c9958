#include "velmor_catalog/query/healpix.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform_base/stop.hpp"

namespace velmor_catalog::query::healpix {

namespace {

// Spreads the low 32 bits of v to the even bit positions (bit b → bit 2b).
std::uint64_t spread_bits(std::uint64_t v) {
  v &= 0xFFFFFFFFull;
  v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
  v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
  v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
  v = (v | (v << 2)) & 0x3333333333333333ull;
  v = (v | (v << 1)) & 0x5555555555555555ull;
  return v;
}

// Gathers the even bit positions of v into the low 32 bits (bit 2b → bit b).
std::uint64_t compact_bits(std::uint64_t v) {
  v &= 0x5555555555555555ull;
  v = (v | (v >> 1)) & 0x3333333333333333ull;
  v = (v | (v >> 2)) & 0x0F0F0F0F0F0F0F0Full;
  v = (v | (v >> 4)) & 0x00FF00FF00FF00FFull;
  v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
  v = (v | (v >> 16)) & 0x00000000FFFFFFFFull;
  return v;
}

// Ring of the face's north corner (in units of nside) and longitude of its
// middle (in units of π/4), per base face: Górski et al. 2005, figure 4.
constexpr int kFaceRing[12] = {2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
constexpr int kFaceLongitude[12] = {1, 3, 5, 7, 0, 2, 4, 6, 1, 3, 5, 7};

struct FacePoint {
  std::int64_t face;
  double n;  // nside
};

// The point (x, y) of a base face, x and y in [0, nside] along its two edges
// from the south corner, to (ra, dec). The ring index j = ring·n − x − y runs
// from the north pole (0) to the south pole (4n): polar caps above n and below
// 3n, where z = ±(1 − r²/3n²) with r the distance in rings from the pole; the
// belt between, z linear in j; the longitude (π/4)(face longitude + (x − y)/r)
// with r = n in the belt.
Direction face_point(const FacePoint& f, double x, double y) {
  const double n = f.n;
  const double j = kFaceRing[f.face] * n - x - y;
  double z = 0.0;
  double r = n;
  if (j < n) {
    r = j;
    z = 1.0 - r * r / (3.0 * n * n);
  } else if (j > 3.0 * n) {
    r = 4.0 * n - j;
    z = -(1.0 - r * r / (3.0 * n * n));
  } else {
    z = (2.0 * n - j) * 2.0 / (3.0 * n);
  }
  const double phi = r > 0.0 ? (std::numbers::pi / 4.0) * (kFaceLongitude[f.face] + (x - y) / r) : 0.0;
  double ra = phi * 180.0 / std::numbers::pi;
  if (ra < 0.0) ra += 360.0;
  return {ra, std::asin(std::clamp(z, -1.0, 1.0)) * 180.0 / std::numbers::pi};
}

struct PixelOnFace {
  FacePoint face;
  double ix, iy;
};

PixelOnFace locate(std::uint32_t order, std::uint64_t pixel) {
  if (order > kMaxOrder) platform_base::stop(fmt::format("HEALPix order {} is above {}", order, kMaxOrder));
  const std::uint64_t nn = std::uint64_t{1} << (2 * order);
  const std::uint64_t face = pixel / nn;
  if (face >= 12) platform_base::stop(fmt::format("HEALPix pixel {} is not below 12·4^{}", pixel, order));
  const std::uint64_t local = pixel % nn;
  return {{static_cast<std::int64_t>(face), static_cast<double>(std::uint64_t{1} << order)},
          static_cast<double>(compact_bits(local)),
          static_cast<double>(compact_bits(local >> 1))};
}

// Separation [deg] of two directions: the haversine form, which is all a
// bound needs.
double separation(const Direction& a, const Direction& b) {
  const double d2r = std::numbers::pi / 180.0;
  const double s1 = std::sin((b.dec - a.dec) * d2r / 2.0);
  const double s2 = std::sin((b.ra - a.ra) * d2r / 2.0);
  const double h = s1 * s1 + std::cos(a.dec * d2r) * std::cos(b.dec * d2r) * s2 * s2;
  return 2.0 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0))) / d2r;
}

}  // namespace

Direction pix2ang_nest(std::uint32_t order, std::uint64_t pixel) {
  const PixelOnFace p = locate(order, pixel);
  return face_point(p.face, p.ix + 0.5, p.iy + 0.5);
}

double pixel_radius(std::uint32_t order, std::uint64_t pixel) {
  const PixelOnFace p = locate(order, pixel);
  const Direction centre = face_point(p.face, p.ix + 0.5, p.iy + 0.5);
  double widest = 0.0;
  for (const double dx : {0.0, 0.5, 1.0}) {
    for (const double dy : {0.0, 0.5, 1.0}) {
      if (dx == 0.5 && dy == 0.5) continue;
      widest = std::max(widest, separation(centre, face_point(p.face, p.ix + dx, p.iy + dy)));
    }
  }
  return widest * 1.1;
}

std::uint64_t ang2pix_nest(std::uint32_t order, double ra, double dec) {
  if (order > kMaxOrder) platform_base::stop(fmt::format("HEALPix order {} is above {}", order, kMaxOrder));
  if (!std::isfinite(ra) || !std::isfinite(dec)) platform_base::stop("HEALPix direction is not finite");
  // Inside [−360, 360] the formulas below are used as they stand; farther out,
  // the exact remainder keeps tt within 0..4 so that every integer fits.
  if (ra < -360.0 || ra > 360.0) ra = std::fmod(ra, 360.0);

  const std::int64_t n = std::int64_t{1} << order;
  const double nd = static_cast<double>(n);
  const double z = std::sin(dec * std::numbers::pi / 180.0);
  double phi = ra * std::numbers::pi / 180.0;
  if (phi < 0.0) phi += 2.0 * std::numbers::pi;
  const double tt = 2.0 * phi / std::numbers::pi;  // 0..4

  std::int64_t face = 0, ix = 0, iy = 0;
  if (std::fabs(z) <= 2.0 / 3.0) {
    const double t1 = nd * (0.5 + tt);
    const double t2 = 0.75 * nd * z;
    const auto jp = static_cast<std::int64_t>(t1 - t2);  // truncation toward zero, 0 ≤ jp < 5n
    const auto jm = static_cast<std::int64_t>(t1 + t2);
    const std::int64_t ifp = jp / n;
    const std::int64_t ifm = jm / n;
    face = ifp == ifm ? 4 + ifp % 4 : (ifp < ifm ? ifp : ifm + 8);
    ix = jm % n;
    iy = n - (jp % n) - 1;
  } else {
    const std::int64_t ntt = std::min(static_cast<std::int64_t>(std::floor(tt)), std::int64_t{3});
    const double tp = tt - static_cast<double>(ntt);
    const double t = nd * std::sqrt(3.0 * (1.0 - std::fabs(z)));  // < n
    const std::int64_t jp = std::min(static_cast<std::int64_t>(tp * t), n - 1);
    const std::int64_t jm = std::min(static_cast<std::int64_t>((1.0 - tp) * t), n - 1);
    if (z > 0.0) {
      face = ntt;
      ix = n - jm - 1;
      iy = n - jp - 1;
    } else {
      face = ntt + 8;
      ix = jp;
      iy = jm;
    }
  }
  const auto nn = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n);
  return static_cast<std::uint64_t>(face) * nn + (spread_bits(static_cast<std::uint64_t>(ix)) |
                                                   (spread_bits(static_cast<std::uint64_t>(iy)) << 1));
}

}  // namespace velmor_catalog::query::healpix
