/*
 * Turns the built-in Earth-orientation rows into records, either the C04 series alone or C04
 * followed by the finals rows of later days. Both loaders convert row by row, and the first row
 * that fails ends the load with its error.
 */
#include "velmor_coords/eop/bundled.hpp"

namespace velmor_coords::eop::bundled {

std::expected<EopRecord, CoordError> convert_entry(const Row& row, std::uint8_t source) {
  auto record = EopRecord::create(row.mjd, row.xp, row.yp, row.ut1_utc, row.lod);
  if (!record) return record;
  // Two zero offsets count as not given, so the record gets none and its third flag below depends
  // on what create left in dx.
  if (row.dx != 0.0 || row.dy != 0.0) {
    record = std::move(*record).with_cip_offsets(row.dx, row.dy);
    if (!record) return record;
  }
  record->flags = {1, 1, static_cast<std::uint8_t>(record->dx ? 1 : 0), 0, 0, source};
  return record;
}

namespace {

std::expected<void, CoordError> append(std::vector<EopRecord>& out, std::span<const Row> rows, std::uint8_t source,
                                       double after) {
  for (const Row& row : rows) {
    // The bound is exclusive, and the negated test also skips a NaN day.
    if (!(row.mjd > after)) continue;
    auto r = convert_entry(row, source);
    if (!r) return std::unexpected(std::move(r.error()));
    out.push_back(*r);
  }
  return {};
}

// Lies below any real day, so the filter in append lets the whole table through.
constexpr double kEverything = -1e300;

}  // namespace

std::expected<std::vector<EopRecord>, CoordError> convert_entries(std::span<const Row> rows) {
  std::vector<EopRecord> out;
  out.reserve(rows.size());
  if (auto ok = append(out, rows, 0, kEverything); !ok) return std::unexpected(std::move(ok.error()));
  return out;
}

std::expected<std::vector<EopRecord>, CoordError> load_bundled_c04() { return convert_entries(platform_iers_data::c04()); }

std::expected<std::vector<EopRecord>, CoordError> load_bundled_combined() {
  const auto c04 = platform_iers_data::c04();
  auto out = convert_entries(c04);
  if (!out) return out;
  // C04 wins where the series overlap: if it ends on 60000, the finals row for 60000 is dropped
  // and 60001 is kept. This relies on the last C04 row being the latest.
  const double last_c04 = c04.empty() ? 0.0 : c04.back().mjd;
  if (auto ok = append(*out, platform_iers_data::finals(), 1, last_c04); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  return out;
}

std::pair<double, double> bundled_time_span() { return platform_iers_data::time_span(); }

}  // namespace velmor_coords::eop::bundled
