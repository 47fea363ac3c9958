#pragma once
// One segment's Chebyshev sum and its derivative for all its axes at once
// (internal; shared by the build-time fit and the reader). The coefficients
// are c[0…n) for the first axis, then the next, with f(s) = Σ c_k T_k(s),
// s ∈ [−1, 1].

#include <cstddef>

namespace velmor_sky::fitted {

// At most four axes: three for a position, four for the time table.
inline constexpr std::size_t kMaxAxes = 4;

struct AxisSums {
  double value[kMaxAxes];
  double derivative[kMaxAxes];  // d/ds
};

template <std::size_t Axes = 3>
inline AxisSums chebyshev_sums(const double* c, std::size_t n, double s) {
  static_assert(Axes == 3 || Axes == 4);
  // T_{k+1} = 2s T_k − T_{k−1};  T′_{k+1} = 2 T_k + 2s T′_k − T′_{k−1}.
  // One scalar per sum, written out: in an array (or in the result, which
  // the coefficients could alias) every term would go through memory.
  const double* c0 = c;
  const double* c1 = c + n;
  const double* c2 = c + 2 * n;
  const double* c3 = Axes == 4 ? c + 3 * n : c;
  double v0 = c0[0] + c0[1] * s, v1 = c1[0] + c1[1] * s, v2 = c2[0] + c2[1] * s;
  double d0 = c0[1], d1 = c1[1], d2 = c2[1];
  double v3 = 0.0, d3 = 0.0;
  if constexpr (Axes == 4) {
    v3 = c3[0] + c3[1] * s;
    d3 = c3[1];
  }
  double t_prev = 1.0, t = s, d_prev = 0.0, d = 1.0;
  for (std::size_t k = 2; k < n; ++k) {
    const double t_next = 2.0 * s * t - t_prev;
    const double d_next = 2.0 * t + 2.0 * s * d - d_prev;
    t_prev = t;
    t = t_next;
    d_prev = d;
    d = d_next;
    v0 += c0[k] * t;
    d0 += c0[k] * d;
    v1 += c1[k] * t;
    d1 += c1[k] * d;
    v2 += c2[k] * t;
    d2 += c2[k] * d;
    if constexpr (Axes == 4) {
      v3 += c3[k] * t;
      d3 += c3[k] * d;
    }
  }
  return AxisSums{{v0, v1, v2, v3}, {d0, d1, d2, d3}};
}

// Three axes' sums with their first and second derivatives d/ds, d²/ds²:
// T″_{k+1} = 4 T′_k + 2s T″_k − T″_{k−1}.
struct AxisSums2 {
  double value[3];
  double derivative[3];
  double second[3];
};

inline AxisSums2 chebyshev_sums2(const double* c, std::size_t n, double s) {
  const double* c0 = c;
  const double* c1 = c + n;
  const double* c2 = c + 2 * n;
  double v0 = c0[0] + c0[1] * s, v1 = c1[0] + c1[1] * s, v2 = c2[0] + c2[1] * s;
  double d0 = c0[1], d1 = c1[1], d2 = c2[1];
  double a0 = 0.0, a1 = 0.0, a2 = 0.0;
  double t_prev = 1.0, t = s, d_prev = 0.0, d = 1.0, e_prev = 0.0, e = 0.0;
  for (std::size_t k = 2; k < n; ++k) {
    const double t_next = 2.0 * s * t - t_prev;
    const double d_next = 2.0 * t + 2.0 * s * d - d_prev;
    const double e_next = 4.0 * d + 2.0 * s * e - e_prev;
    t_prev = t;
    t = t_next;
    d_prev = d;
    d = d_next;
    e_prev = e;
    e = e_next;
    v0 += c0[k] * t;
    d0 += c0[k] * d;
    a0 += c0[k] * e;
    v1 += c1[k] * t;
    d1 += c1[k] * d;
    a1 += c1[k] * e;
    v2 += c2[k] * t;
    d2 += c2[k] * d;
    a2 += c2[k] * e;
  }
  return AxisSums2{{v0, v1, v2}, {d0, d1, d2}, {a0, a1, a2}};
}

}  // namespace velmor_sky::fitted
