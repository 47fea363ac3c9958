#include "velmor_core/cio/origins.hpp"

#include <cmath>

namespace velmor_core::cio::origins {

EquationOfOrigins EquationOfOrigins::from_npb_and_locator(const RotationMatrix3& npb, double s) {
  // The CIO direction in the true equator-and-equinox frame, then its angle
  // from the equinox (Wallace & Capitaine 2006, eq. 16).
  const double x = npb.get(2, 0);
  const double ax = x / (1.0 + npb.get(2, 2));
  const double xs = 1.0 - ax * x;
  const double ys = -ax * npb.get(2, 1);
  const double zs = -x;
  const double p = npb.get(0, 0) * xs + npb.get(0, 1) * ys + npb.get(0, 2) * zs;
  const double q = npb.get(1, 0) * xs + npb.get(1, 1) * ys + npb.get(1, 2) * zs;
  return {(p != 0.0 || q != 0.0) ? s - std::atan2(q, p) : s};
}

}  // namespace velmor_core::cio::origins
