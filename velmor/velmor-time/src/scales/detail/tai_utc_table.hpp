#pragma once
// The built-in TAI−UTC table, generated at build time from data/tai-utc.tsv
// (tools/tai_utc_table_gen.cpp). Rows are in date order; the first
// kDriftRows rows (1960 January to 1968 February) carry a linear drift.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmor_time::scales::detail {

struct TaiUtcRow {
  std::int32_t year;
  std::int32_t month;
  double offset;     // TAI−UTC [s] at the start of the month (constant part)
  double drift_mjd;  // reference MJD of the drift [days]; 0 from 1972 on
  double drift_rate; // [s/day]; 0 from 1972 on
};

inline constexpr std::size_t kTaiUtcRows = 42;
inline constexpr std::size_t kDriftRows = 14;
extern const std::array<TaiUtcRow, kTaiUtcRows> kTaiUtcTable;

}  // namespace velmor_time::scales::detail
