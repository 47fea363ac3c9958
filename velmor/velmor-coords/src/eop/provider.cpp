/*
 * Builds a provider from given records, the bundled tables or finals text; each loader returns its
 * own error or hands its records to from_records, which refuses an empty list and lets the
 * interpolator sort the rest.
 */
#include "velmor_coords/eop.hpp"

namespace velmor_coords::eop {

std::expected<EopProvider, CoordError> EopProvider::from_records(std::vector<EopRecord> records) {
  if (records.empty()) {
    return std::unexpected(CoordError::data_unavailable("Cannot create EopProvider with empty records"));
  }
  return EopProvider(EopInterpolator::create(std::move(records)));
}

std::expected<EopProvider, CoordError> EopProvider::bundled() {
  auto records = bundled::load_bundled_combined();
  if (!records) return std::unexpected(std::move(records.error()));
  return from_records(std::move(*records));
}

std::expected<EopProvider, CoordError> EopProvider::bundled_c04() {
  auto records = bundled::load_bundled_c04();
  if (!records) return std::unexpected(std::move(records.error()));
  return from_records(std::move(*records));
}

// Rows that cannot be parsed are skipped by parse_finals, so this fails only when no row is
// usable.
std::expected<EopProvider, CoordError> EopProvider::from_finals_str(std::string_view text) {
  auto records = parse::parse_finals(text);
  if (!records) return std::unexpected(std::move(records.error()));
  return from_records(std::move(*records));
}

}  // namespace velmor_coords::eop
