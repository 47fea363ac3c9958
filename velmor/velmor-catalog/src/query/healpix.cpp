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

}  // namespace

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
