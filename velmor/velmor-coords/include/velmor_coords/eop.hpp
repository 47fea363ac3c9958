#pragma once
// velmor_coords::eop — the entry point to Earth-orientation data.
//
//   EopProvider::bundled()            built-in C04 + finals (MJD 37665–61638)
//   EopProvider::bundled_c04()        built-in C04 only (to MJD 59912)
//   EopProvider::from_finals_str(t)   from finals2000A text
//   EopProvider::from_records(list)   from records (an empty list is refused)
//   get(mjd), time_span()             as EopInterpolator
// A provider does not change after it is built; `interpolator()` gives
// read access, and a caller that wants Lagrange or another gap limit builds
// its own EopInterpolator from the same records.

#include <expected>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_coords/eop/bundled.hpp"
#include "velmor_coords/eop/interpolate.hpp"
#include "velmor_coords/eop/parse.hpp"
#include "velmor_coords/eop/record.hpp"

namespace velmor_coords::eop {

using velmor_coords::eop::interpolate::EopInterpolator;
using velmor_coords::eop::record::EopParameters;
using velmor_coords::eop::record::EopRecord;
using velmor_coords::errors::CoordError;

class EopProvider {
 public:
  static std::expected<EopProvider, CoordError> bundled();
  static std::expected<EopProvider, CoordError> bundled_c04();
  static std::expected<EopProvider, CoordError> from_finals_str(std::string_view text);
  static std::expected<EopProvider, CoordError> from_records(std::vector<EopRecord> records);

  std::expected<EopParameters, CoordError> get(double mjd) const { return interpolator_.get(mjd); }
  std::optional<std::pair<double, double>> time_span() const { return interpolator_.time_span(); }
  const EopInterpolator& interpolator() const { return interpolator_; }

 private:
  explicit EopProvider(EopInterpolator interpolator) : interpolator_(std::move(interpolator)) {}
  EopInterpolator interpolator_;
};

}  // namespace velmor_coords::eop
