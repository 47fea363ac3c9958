#pragma once
// velmor_time::transforms::rotation — the Earth rotation angle.
//
//   earth_rotation_angle(ut1)   ERA [rad] in [0, 2π) (IAU 2000, SOFA era00)
//
// ERA = 2π (0.7790572732640 + 1.00273781191135448 Tu), Tu = UT1 Julian
// days since J2000.0 (Capitaine et al. 2000, A&A 355, 398; IERS Conventions
// 2010, eq. 5.15). The whole turns of the two UT1 parts are dropped before
// the sum, so no precision is lost to the large part.

#include <expected>

#include "velmor_time/errors.hpp"
#include "velmor_time/scales/ut1.hpp"

namespace velmor_time::transforms::rotation {

// Never fails; the result type leaves room for the library's error.
std::expected<double, TimeError> earth_rotation_angle(const scales::ut1::UT1& ut1);

}  // namespace velmor_time::transforms::rotation
