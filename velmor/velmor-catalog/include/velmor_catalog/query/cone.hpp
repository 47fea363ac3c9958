#pragma once
// velmor_catalog::query::cone — the stars within a radius of a direction, nearest first.
//
//   ConeQuery               centre, radius, and optional magnitude limit, maximum and epoch
//   ConeSearchResult        a copy of the record, its position at the epoch, its distance
//   cone_search(cat, q)     visits only the HEALPix pixels the cone can touch
//   cone_search_at_epoch    the same with an epoch and neither limit nor maximum
//
// Proper motion is linear in right ascension and declination from J2016.0
// (JD 2457389.0), whatever epoch the header states; positions are not wrapped
// or clamped. A search cannot fail: an empty band or a non-finite centre gives
// an empty list. Stars at equal distances come in an unspecified order; a star
// whose distance is not a number (a corrupt record) is kept, after all others.

#include <cstddef>
#include <optional>
#include <vector>

#include "velmor_catalog/query/catalog.hpp"

namespace velmor_catalog::query::cone {

// A two-part Julian date: jd1 + jd2 is the Julian date (for example the day and its fraction).
struct Epoch {
  double jd1;
  double jd2;
};

struct ConeQuery {
  std::optional<double> mag_limit{};        // keep stars with magnitude not above it
  std::optional<std::size_t> max_results{};  // keep the nearest this many
  std::optional<Epoch> epoch{};             // move stars by proper motion to this instant
  double ra = 0.0;                         // centre right ascension [deg]
  double dec = 0.0;                        // centre declination [deg]
  double radius = 0.0;                     // [deg]
};

struct ConeSearchResult {
  catalog::StarRecord record;  // the record as stored
  double ra;                   // at the query epoch, else as stored [deg]
  double dec;                  // [deg]
  double distance;             // from the centre [deg]
};

std::vector<ConeSearchResult> cone_search(const catalog::Catalog& catalog, const ConeQuery& query);

std::vector<ConeSearchResult> cone_search_at_epoch(const catalog::Catalog& catalog, double ra, double dec,
                                                   double radius, Epoch epoch);

}  // namespace velmor_catalog::query::cone
