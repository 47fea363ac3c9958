#pragma once
// velmor_validation::report — how far a computed state lies from a fixture,
// and a pass/fail table of such comparisons.
//
//   ErrorReport::compute(fixture, computed)   position, velocity and angular errors
//   ReportTable::push(fixture, report)        appends a row; passes when both errors ≤ tolerance
//   ReportTable::render()                     fixed-width text table, "1.250e-3" number style
//   ReportTable::all_pass()                   true when every row passed (and when empty)
//
// A table refers to its fixtures without owning them: they must outlive it.
#include <string>
#include <vector>

#include "velmor_validation/fixture.hpp"

namespace velmor_validation::report {

using velmor_validation::fixture::Fixture;
using velmor_validation::fixture::StateVector;

inline constexpr double kMasPerRadian = 206264806.247;

struct ErrorReport {
  double position_error_km;       // |p − q|
  double velocity_error_km_s;     // |v − w|
  double angular_separation_mas;  // angle between p and q; 0 when either is zero
  double reference_distance_km;   // |q|

  // computed: position [km] then velocity [km/s], as the oracle gives it.
  static ErrorReport compute(const Fixture& fixture, const StateVector& computed);
  bool operator==(const ErrorReport&) const = default;
};

struct ReportRow {
  const Fixture* fixture;
  ErrorReport report;
  bool pass;
};

class ReportTable {
 public:
  // The row passes when both errors are within the tolerance (inclusive; NaN fails).
  void push(const Fixture& fixture, const ErrorReport& report);
  std::string render() const;
  bool all_pass() const;
  const std::vector<ReportRow>& rows() const noexcept { return rows_; }

 private:
  std::vector<ReportRow> rows_;
};

}  // namespace velmor_validation::report
