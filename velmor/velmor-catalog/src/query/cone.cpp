#include "velmor_catalog/query/cone.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "detail/angular.hpp"
#include "velmor_catalog/query/healpix.hpp"

namespace velmor_catalog::query::cone {

namespace {

using detail::angular_distance;
using detail::kDegToRad;

// J2016.0 as a Julian date: proper motions count years from here.
constexpr double kJ2016 = 2457389.0;
constexpr double kDaysPerJulianYear = 365.25;
constexpr double kMasPerDegree = 3600000.0;

// Half the right-ascension extent [deg] of the cone of radius `reach` about
// declination dec0, along the row at declination dec_s (0 when the row misses
// it): from cos reach = sin δs sin δ0 + cos δs cos δ0 cos Δα.
double half_width(double dec_s, double dec0, double reach) {
  if (reach >= 180.0) return 180.0;
  const double across = std::cos(dec_s * kDegToRad) * std::cos(dec0 * kDegToRad);
  const double c = std::cos(reach * kDegToRad) - std::sin(dec_s * kDegToRad) * std::sin(dec0 * kDegToRad);
  if (c <= -across) return 180.0;  // the whole row lies in the cone (it holds a pole)
  if (c >= across) return 0.0;
  return std::acos(c / across) * detail::kRadToDeg;
}

// The pixels a cone of radius r about (ra0, dec0) can touch: a grid at half the
// pixel size D over the declination band widened by one pixel, each sample
// within r + D of the centre contributing its pixel. D = 58.6°/2^k is about
// the side of a pixel (the square root of its area: √(4π/12) rad = 58.63° at order 0).
//
// The row's half-width in right ascension is the wider of r / cos δs (which is
// exact only near the cone's own declination) and the exact half-width of the
// cone widened by D: the first alone misses pixels on the far side of a pole
// that lies inside the cone (a cone of radius 1° about the north pole sampled
// only RA ±57° on the row at dec 89.0 and lost stars at RA 184°).
std::unordered_set<std::uint64_t> touched_pixels(std::uint32_t order, double ra0, double dec0, double r) {
  std::unordered_set<std::uint64_t> pixels;
  const double d = 58.6 / std::ldexp(1.0, static_cast<int>(order));
  const double dec_min = std::fmax(dec0 - r - d, -90.0);
  const double dec_max = std::fmin(dec0 + r + d, 90.0);
  if (dec_max < dec_min) return pixels;
  // A centre far outside 0..360 would make the right-ascension steps vanish
  // against its magnitude; the sample grid only needs it modulo 360.
  const double ra_c = (ra0 < -720.0 || ra0 > 720.0) ? std::fmod(ra0, 360.0) : ra0;
  for (double dec_s = dec_min; dec_s <= dec_max; dec_s += d / 2.0) {
    const double g = std::fmax(std::cos(dec_s * kDegToRad), 0.01);
    const double u = std::fmax(std::fabs(dec_s) > 89.0 ? 180.0 : std::fmin(r / g, 180.0),
                               half_width(dec_s, dec0, r + d));
    const double step = (d / 2.0) / g;
    for (double ra_s = ra_c - u; ra_s <= ra_c + u; ra_s += step) {
      const double ra_n = std::fmod(std::fmod(ra_s, 360.0) + 360.0, 360.0);
      if (angular_distance(ra_n, dec_s, ra0, dec0) <= r + d) {
        pixels.insert(healpix::ang2pix_nest(order, ra_n, dec_s));
      }
    }
  }
  return pixels;
}

}  // namespace

std::vector<ConeSearchResult> cone_search(const catalog::Catalog& catalog, const ConeQuery& q) {
  std::vector<ConeSearchResult> out;
  // Non-finite centres have no direction (and an infinite one never ends the grid).
  if (!std::isfinite(q.ra) || !std::isfinite(q.dec) || std::isnan(q.radius)) return out;
  const auto pixels = touched_pixels(catalog.header().order, q.ra, q.dec, q.radius);
  const double years = q.epoch ? (q.epoch->jd1 - kJ2016 + q.epoch->jd2) / kDaysPerJulianYear : 0.0;
  for (const std::uint64_t p : pixels) {
    for (const catalog::StarRecord& s : catalog.stars_in_pixel(p)) {
      double ra = s.ra;
      double dec = s.dec;
      if (q.epoch) {
        ra = s.ra + (s.pm_ra * years / kMasPerDegree) / std::cos(s.dec * kDegToRad);
        dec = s.dec + s.pm_dec * years / kMasPerDegree;
      }
      const double distance = angular_distance(q.ra, q.dec, ra, dec);
      // "Not above": a NaN distance or magnitude from a corrupt record is kept.
      if (distance > q.radius) continue;
      if (q.mag_limit && static_cast<double>(s.mag) > *q.mag_limit) continue;
      out.push_back({s, ra, dec, distance});
    }
  }
  // NaN distances compare with nothing; they go last so that the sort below
  // sees a strict weak order.
  const auto numbers_end = std::stable_partition(out.begin(), out.end(),
                                                 [](const ConeSearchResult& r) { return !std::isnan(r.distance); });
  std::stable_sort(out.begin(), numbers_end,
                   [](const ConeSearchResult& a, const ConeSearchResult& b) { return a.distance < b.distance; });
  if (q.max_results && out.size() > *q.max_results) out.resize(*q.max_results);
  return out;
}

std::vector<ConeSearchResult> cone_search_at_epoch(const catalog::Catalog& catalog, double ra, double dec,
                                                   double radius, Epoch epoch) {
  return cone_search(catalog, ConeQuery{.mag_limit = std::nullopt,
                                        .max_results = std::nullopt,
                                        .epoch = epoch,
                                        .ra = ra,
                                        .dec = dec,
                                        .radius = radius});
}

}  // namespace velmor_catalog::query::cone
