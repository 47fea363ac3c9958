#pragma once
// Shared pieces of the precession, nutation and CIO tests: reproducible TT
// epochs and element-wise matrix differences against ERFA.

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "velmor_core/matrix/rotation_matrix.hpp"

namespace pn_oracle {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;

// TT Julian dates spread over 1800–2200, split as the callers do: a whole
// or MJD-zero first part and the rest in the second. Fixed seed, so a
// failing epoch can be rerun.
inline std::vector<std::pair<double, double>> sweep_epochs(int count) {
  std::mt19937_64 rng(20061231);
  std::uniform_real_distribution<double> jd(2378496.5, 2524593.5);
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < count; ++i) {
    const double d = jd(rng);
    if (i % 2 == 0) {
      out.emplace_back(2400000.5, d - 2400000.5);
    } else {
      const double whole = std::floor(d);
      out.emplace_back(whole, d - whole);
    }
  }
  return out;
}

inline double max_abs_diff(const RotationMatrix3& m, const double r[3][3]) {
  double worst = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(m.get(i, j) - r[i][j]));
  return worst;
}

inline double century(double jd1, double jd2) { return ((jd1 - 2451545.0) + jd2) / 36525.0; }

}  // namespace pn_oracle
