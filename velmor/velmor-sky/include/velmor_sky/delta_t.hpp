#pragma once
// velmor_sky::delta_t — TT − UT1 for the sky code.
//
//   delta_t_seconds(jd)   TT − UT1 [s] for a Julian date (the sky code passes
//                         the UTC date); the reference computations' function
#include "velmor_validation/delta_t.hpp"

namespace velmor_sky::delta_t {

using velmor_validation::delta_t::delta_t_seconds;

}  // namespace velmor_sky::delta_t
