#pragma once
// velmor_core::nutation::types — nutation angles and the model selector.
//
//   NutationAngles            dpsi (Δψ), deps (Δε) in radians
//   NutationRates             the same with their rates per Julian century
//   NutationModel::compute    the selected model at a two-part TT date

#include <cstdint>
#include <expected>

#include "velmor_core/errors.hpp"

namespace velmor_core::nutation::types {

using velmor_core::errors::AstroError;

struct NutationAngles {
  double dpsi;  // nutation in longitude [rad]
  double deps;  // nutation in obliquity [rad]

  bool operator==(const NutationAngles&) const = default;
};

// The angles with their rates: dpsi_rate, deps_rate [rad per Julian century].
struct NutationRates {
  double dpsi;
  double deps;
  double dpsi_rate;
  double deps_rate;

  bool operator==(const NutationRates&) const = default;
};

// Chooses one of the three series; a default-made selector is IAU 2000A.
struct NutationModel {
  enum class Kind : std::uint8_t { IAU2000A = 0, IAU2000B = 1, IAU2006A = 2 };
  Kind kind = Kind::IAU2000A;

  // jd1 + jd2: TT Julian date. Exactly the selected model's compute.
  std::expected<NutationAngles, AstroError> compute(double jd1, double jd2) const;
};

}  // namespace velmor_core::nutation::types
