#pragma once
// velmor_time::transforms::precession — IAU 2000 and IAU 2006 precession on a TT.
//
//   iau2000::calculate(tt)                       B, P, P·B with model code 1
//   iau2006::calculate(tt)                       B, P, P·B with model code 2
//   PrecessionCalculator::precession_iau2000(tt) the same, by model name
//   PrecessionCalculator::precession_iau2006(tt)
//
// Thin wrappers over velmor_core::precession (PrecessionIAU2000, PrecessionIAU2006;
// SOFA bp00 and bp06). No epoch limit: any finite TT gives a result, less
// accurate far from J2000.0. A core failure (no input causes one) becomes the
// CalculationError "IAU 2000 precession calculation failed" / "IAU 2006 ...".

#include <cstdint>
#include <expected>

#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_time::transforms::precession {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_time::scales::tt::TT;

struct PrecessionResult {
  RotationMatrix3 bias;             // B: GCRS → mean J2000.0
  RotationMatrix3 precession;       // P: mean J2000.0 → mean of date
  RotationMatrix3 bias_precession;  // P·B: GCRS → mean of date
  std::uint8_t model;               // 1 IAU 2000, 2 IAU 2006

  bool operator==(const PrecessionResult&) const = default;
};

namespace iau2000 {
// t = ((jd1 + jd2) − 2451545) / 36525: the two parts are added first.
std::expected<PrecessionResult, TimeError> calculate(const TT& tt);
}  // namespace iau2000

namespace iau2006 {
// The core takes the two parts as they are.
std::expected<PrecessionResult, TimeError> calculate(const TT& tt);
}  // namespace iau2006

struct PrecessionCalculator {
  static std::expected<PrecessionResult, TimeError> precession_iau2000(const TT& tt) { return iau2000::calculate(tt); }
  static std::expected<PrecessionResult, TimeError> precession_iau2006(const TT& tt) { return iau2006::calculate(tt); }
};

}  // namespace velmor_time::transforms::precession
