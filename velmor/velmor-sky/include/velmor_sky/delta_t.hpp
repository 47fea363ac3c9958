#pragma once
// velmor_sky::delta_t — TT − UT1 for the sky code.
//
//   delta_t_seconds(jd)   TT − UT1 [s] for a Julian date (the sky code passes
//                         the UTC date); the reference computations' function
//
// Accuracy: within 1 s of Swiss Ephemeris's ΔT over 1700–2016 (the reference's measurement).
#include "velmor_validation/delta_t.hpp"

namespace velmor_sky::delta_t {

using velmor_validation::delta_t::delta_t_seconds;

}  // namespace velmor_sky::delta_t
