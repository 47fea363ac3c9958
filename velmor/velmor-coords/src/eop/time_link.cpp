/*
 * Forwards leap-second and Earth-rotation queries to the time library, passing on its rotation
 * failures as this library's CoordError.
 */
#include "eop/time_link.hpp"

#include <cmath>

#include "velmor_time/scales/common.hpp"
#include "velmor_time/scales/conversions/utc_tai.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/transforms/rotation.hpp"

namespace velmor_coords::eop::detail {

// Splits the date into a calendar day and a day fraction, so 60000.25 gives 60000 and 0.25; the
// fraction counts for the drift terms before 1972.
double tai_minus_utc(double mjd) {
  const double day = std::floor(mjd);
  const auto cal = velmor_time::scales::conversions::utc_tai::julian_to_calendar(2400000.5, day);
  if (!cal) return 0.0;  // outside the calendar's range: no leap seconds there
  return velmor_time::scales::common::get_tai_utc_offset(cal->year, cal->month, cal->day, mjd - day);
}

std::expected<double, velmor_coords::errors::CoordError> earth_rotation_angle(double jd1, double jd2) {
  const auto era = velmor_time::transforms::rotation::earth_rotation_angle(velmor_time::scales::ut1::UT1(jd1, jd2));
  if (!era) {
    return std::unexpected(
        velmor_coords::errors::CoordError::external_library("Earth Rotation Angle", velmor_time::display(era.error())));
  }
  return *era;
}

}  // namespace velmor_coords::eop::detail
