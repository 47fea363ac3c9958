#pragma once
// platform_iers_data — built-in daily IERS Earth-orientation rows.
//
//   c04()        IERS EOP 14 C04, MJD 37665–59912 (1962-01-01 … 2022-11-29)
//   finals()     IERS finals2000A Bulletin A, MJD 41684–61638 (1973-01-02 …
//                2027-08-21; rows from 61266 on are predictions)
//   time_span()  first and last MJD of the two lists combined, recorded when
//                the rows were packed: it inflates nothing
// Each list is in increasing MJD order, one row per day. The rows are kept
// zstd-compressed and inflated and parsed once, on the first call (thread-safe).
// Units: MJD days (0h UTC); xp, yp arcsec; UT1−UTC, LOD s; dX, dY mas (0 when
// the day has none).

#include <span>
#include <utility>

namespace platform_iers_data {

struct Row {
  double mjd;
  double xp;
  double yp;
  double ut1_utc;
  double lod;
  double dx;
  double dy;
};

std::span<const Row> c04();
std::span<const Row> finals();
std::pair<double, double> time_span();

}  // namespace platform_iers_data
