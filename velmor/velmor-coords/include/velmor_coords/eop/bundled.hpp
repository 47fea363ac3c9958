#pragma once
// velmor_coords::eop::bundled — records from the built-in IERS rows
// (platform_iers_data: EOP 14 C04 to MJD 59912, finals2000A to 61638).
//
//   convert_entry(row, source)   one row → record (flags source byte = source)
//   convert_entries(rows)        every row with source 0; the first error aborts
//   load_bundled_c04()           the C04 series alone
//   load_bundled_combined()      C04, then the finals rows after the last C04 day
//   bundled_time_span()          (first MJD, last MJD) of the built-in rows

#include <expected>
#include <span>
#include <utility>
#include <vector>

#include "platform_iers_data/iers_data.hpp"
#include "velmor_coords/eop/record.hpp"

namespace velmor_coords::eop::bundled {

using platform_iers_data::Row;
using velmor_coords::eop::record::EopRecord;
using velmor_coords::errors::CoordError;

std::expected<EopRecord, CoordError> convert_entry(const Row& row, std::uint8_t source);
std::expected<std::vector<EopRecord>, CoordError> convert_entries(std::span<const Row> rows);
std::expected<std::vector<EopRecord>, CoordError> load_bundled_c04();
std::expected<std::vector<EopRecord>, CoordError> load_bundled_combined();
std::pair<double, double> bundled_time_span();

}  // namespace velmor_coords::eop::bundled
