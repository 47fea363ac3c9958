#pragma once
// velmor_time::julian — the plain two-part Julian date.
//
//   JulianDate{jd1, jd2}   days; the instant is jd1 + jd2. Stored exactly as
//                          built: nothing normalises the parts, and every
//                          conversion of the library keeps the caller's split,
//                          changing only the part of smaller magnitude.
//   display(jd)            "JD 2451545.000000000" (the sum, nine decimals)

#include <string>

namespace velmor_time::julian {

struct JulianDate {
  double jd1 = 0.0;  // days
  double jd2 = 0.0;  // days

  bool operator==(const JulianDate&) const = default;
};

std::string display(const JulianDate& jd);

}  // namespace velmor_time::julian
