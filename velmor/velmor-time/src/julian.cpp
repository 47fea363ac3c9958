/*
 * Prints the sum of both parts, rounded to nine decimals.
 */
#include "velmor_time/julian.hpp"

#include <fmt/format.h>

namespace velmor_time::julian {

std::string display(const JulianDate& jd) { return fmt::format("JD {:.9f}", jd.jd1 + jd.jd2); }

}  // namespace velmor_time::julian
