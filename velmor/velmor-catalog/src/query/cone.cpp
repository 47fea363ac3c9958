#include "velmor_catalog/query/cone.hpp"

#include <algorithm>
#include <cmath>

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

// The pixels of the catalogue's order that the cone can touch, visited by
// walking the nested tree from the twelve base pixels: a pixel whose bounding
// circle lies outside the cone widened by one pixel is dropped with all its
// descendants, one that lies inside the cone is taken whole (its descendants
// at the catalogue's order are a contiguous run of pixel numbers), and only
// pixels on the rim are split further, down to the parents of the
// catalogue's pixels. The cost follows the cone's rim and area at the
// catalogue's order, not the whole sphere.
//
// The one-pixel widening D = 58.6°/2^k (about a pixel's side) keeps the
// margin the sampled grid used to give, for stars that proper motion carries
// across a pixel's edge.
template <class Visit>
void walk(std::uint32_t order, std::uint32_t target, std::uint64_t pixel, double ra0, double dec0, double r,
          double reach, Visit& visit) {
  // A pixel of the catalogue's order whose parent met the rim is visited
  // without a test of its own: reading its few records costs less than
  // bounding it, and the stars are measured one by one anyway.
  if (order == target && order > 0) {
    visit(pixel);
    return;
  }
  const auto centre = healpix::pix2ang_nest(order, pixel);
  const double rho = healpix::pixel_radius(order, pixel);
  const double d = angular_distance(centre.ra, centre.dec, ra0, dec0);
  if (d > reach + rho) return;
  const std::uint32_t below = 2 * (target - order);
  if (order == target || d + rho <= r) {
    const std::uint64_t first = pixel << below;
    const std::uint64_t last = first + (std::uint64_t{1} << below);
    for (std::uint64_t p = first; p < last; ++p) visit(p);
    return;
  }
  for (std::uint64_t child = 4 * pixel; child < 4 * pixel + 4; ++child) {
    walk(order + 1, target, child, ra0, dec0, r, reach, visit);
  }
}

}  // namespace

std::vector<ConeSearchResult> cone_search(const catalog::Catalog& catalog, const ConeQuery& q) {
  std::vector<ConeSearchResult> out;
  // Non-finite centres have no direction (and an infinite one never ends the grid).
  if (!std::isfinite(q.ra) || !std::isfinite(q.dec) || std::isnan(q.radius)) return out;
  const std::uint32_t order = catalog.header().order;
  const double pixel_size = 58.6 / std::ldexp(1.0, static_cast<int>(order));
  const double years = q.epoch ? (q.epoch->jd1 - kJ2016 + q.epoch->jd2) / kDaysPerJulianYear : 0.0;
  auto visit = [&](std::uint64_t p) {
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
  };
  // A negative radius holds no direction (the band of the sampled grid was
  // empty for it too).
  if (q.radius + pixel_size < 0.0) return out;
  for (std::uint64_t base = 0; base < 12; ++base) {
    walk(0, order, base, q.ra, q.dec, q.radius, q.radius + pixel_size, visit);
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
