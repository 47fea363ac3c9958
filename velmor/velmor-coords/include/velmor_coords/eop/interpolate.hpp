#pragma once
// velmor_coords::eop::interpolate — EOP at any instant from daily records.
//
//   EopInterpolator::create(records)   stable sort by MJD; empty is accepted
//   extend(records)                    merge; an existing day wins over a new one
//   get(mjd)                           exact day, linear (default) or 5-point Lagrange
//   time_span()                        (first, last) MJD, or nothing when empty
//
// UT1−UTC steps by one second at every leap second. It is interpolated as
// UT1−TAI (continuous) with TAI−UTC of each day taken out and TAI−UTC at the
// asked instant put back, so the days next to a leap second are not off by
// up to half a second.

#include <expected>
#include <optional>
#include <utility>
#include <vector>

#include "velmor_coords/eop/record.hpp"

namespace velmor_coords::eop::interpolate {

using velmor_coords::eop::record::EopParameters;
using velmor_coords::eop::record::EopRecord;
using velmor_coords::errors::CoordError;

enum class InterpolationMethod { Linear, Lagrange5 };

struct EopInterpolator {
  std::vector<EopRecord> records;  // ascending MJD
  double max_gap_days = 5.0;
  InterpolationMethod method = InterpolationMethod::Linear;

  static EopInterpolator create(std::vector<EopRecord> records);
  void extend(std::vector<EopRecord> more);
  std::expected<EopParameters, CoordError> get(double mjd) const;
  std::optional<std::pair<double, double>> time_span() const;
};

}  // namespace velmor_coords::eop::interpolate
