#pragma once
// velmor_core::precession::types — the result shared by the precession models.
//
//   PrecessionMatrices   bias B, precession P, bias_precession P·B (GCRS → mean of date)

#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_core::precession::types {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;

struct PrecessionMatrices {
  RotationMatrix3 bias;             // B: GCRS → mean equator and equinox of J2000.0
  RotationMatrix3 precession;       // P: mean J2000.0 → mean equator and equinox of date
  RotationMatrix3 bias_precession;  // P·B: GCRS → mean equator and equinox of date

  bool operator==(const PrecessionMatrices&) const = default;
};

}  // namespace velmor_core::precession::types
