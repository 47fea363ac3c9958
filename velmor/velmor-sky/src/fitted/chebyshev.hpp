#pragma once
// One segment's Chebyshev sum and its derivative for the three axes at once
// (internal; shared by the build-time fit and the reader). The coefficients
// are c[0…n) for x, then y, then z, with f(s) = Σ c_k T_k(s), s ∈ [−1, 1].

#include <cstddef>

namespace velmor_sky::fitted {

struct AxisSums {
  double value[3];
  double derivative[3];  // d/ds
};

inline AxisSums chebyshev_sums(const double* c, std::size_t n, double s) {
  // T_{k+1} = 2s T_k − T_{k−1};  T′_{k+1} = 2 T_k + 2s T′_k − T′_{k−1}.
  double t_prev = 1.0, t = s, d_prev = 0.0, d = 1.0;
  AxisSums out{{c[0] + c[1] * s, c[n] + c[n + 1] * s, c[2 * n] + c[2 * n + 1] * s}, {c[1], c[n + 1], c[2 * n + 1]}};
  for (std::size_t k = 2; k < n; ++k) {
    const double t_next = 2.0 * s * t - t_prev;
    const double d_next = 2.0 * t + 2.0 * s * d - d_prev;
    t_prev = t;
    t = t_next;
    d_prev = d;
    d = d_next;
    for (std::size_t a = 0; a < 3; ++a) {
      out.value[a] += c[a * n + k] * t;
      out.derivative[a] += c[a * n + k] * d;
    }
  }
  return out;
}

}  // namespace velmor_sky::fitted
