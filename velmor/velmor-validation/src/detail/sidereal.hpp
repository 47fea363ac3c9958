#pragma once
// Helpers of the ecliptic of date shared with the lunar points.

#include "velmor_core/constants.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_validation::sidereal::detail {

using velmor_core::constants::kArcsecToRad;  // π / 648000

// t = ((jd1 − 2451545) + jd2) / 36525, TT Julian centuries.
double centuries(const velmor_time::scales::tt::TT& tt);

// IAU 2006 mean obliquity ε_A [rad] at t centuries (SOFA obl06).
double mean_obliquity_iau2006(double t);

// True obliquity, or ε_A when the nutation refuses the epoch.
double obliquity_or_mean(const velmor_time::scales::tt::TT& tt);

}  // namespace velmor_validation::sidereal::detail
