// The refusals of the event search; the search itself is a template in the
// header.
#include <cmath>
#include <limits>
#include <string>

#include "platform_base/number_text.hpp"
#include "velmor_sky/event_search.hpp"

namespace velmor_sky::event_search::detail {

using platform_base::plain_decimal;

SkyError unordered_window(double jd0, double jd1) {
  return SkyError::invalid_civil_time("find_root window [t0, t1] must be ordered; got jd=" + plain_decimal(jd0) +
                                      ".." + plain_decimal(jd1));
}

std::optional<SkyError> refuse_step(const char* operation, double jd0, double jd1, double step_seconds) {
  const std::string op(operation);
  if (!std::isfinite(step_seconds) || !(step_seconds > 0.0)) {
    return SkyError::invalid_civil_time(op + " step must be a finite number of seconds greater than 0; got step_seconds=" +
                                        plain_decimal(step_seconds));
  }
  // The scan accumulates t += step over [jd0, jd1 + step/2]: it moves only
  // when the step exceeds half the last bit of every date on the way, and the
  // last bit is largest at the end of larger magnitude.
  const double step = step_seconds / kSecondsPerDay;
  const double m = std::fmax(std::fabs(jd0), std::fabs(jd1)) + step;
  if (!std::isfinite(m)) {
    return SkyError::invalid_civil_time(op + " window [t0, t1] must have finite Julian dates; got jd=" +
                                        plain_decimal(jd0) + ".." + plain_decimal(jd1));
  }
  const double last_bit = std::nextafter(m, std::numeric_limits<double>::infinity()) - m;
  if (!(2.0 * step > last_bit)) {
    return SkyError::invalid_civil_time(op + " step is too small to move the Julian date " + plain_decimal(m) +
                                        "; got step_seconds=" + plain_decimal(step_seconds));
  }
  return std::nullopt;
}

}  // namespace velmor_sky::event_search::detail
