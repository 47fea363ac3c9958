#pragma once
// Internal: the steps of the CIO-based chain that the GCRS, CIRS and TIRS
// positions share (IERS Conventions 2010, ch. 5; SOFA c2i06a, c2tcio, pom00).
#include <cmath>
#include <expected>

#include "velmor_coords/eop/record.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"

namespace velmor_coords::frames::chain {

using velmor_coords::eop::record::EopParameters;
using velmor_coords::errors::CoordError;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

// GCRS → CIRS: nutation IAU 2006/2000A, NPB matrix, CIP X, Y and s.
std::expected<RotationMatrix3, CoordError> gcrs_to_cirs(const TT& epoch);

// The epoch less `seconds` / 86400 days, taken from the part of smaller magnitude.
velmor_time::scales::ut1::UT1 shifted_ut1(const TT& epoch, double seconds);

// Earth rotation angle at the epoch's UT1 (ΔT from the EOP record).
std::expected<double, CoordError> earth_rotation_angle(const TT& epoch, const EopParameters& eop);

// W = R1(−yp)·R2(−xp)·R3(s′).
RotationMatrix3 polar_motion(const EopParameters& eop);


}  // namespace velmor_coords::frames::chain
