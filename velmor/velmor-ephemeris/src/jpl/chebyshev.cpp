/*
 * Evaluates a Chebyshev sum and its rate by three-term recurrences, without calling any
 * trigonometric function or storing the polynomials. The combined call runs both over three
 * coefficient lists that share n, s and radius.
 */
#include "velmor_ephemeris/jpl/chebyshev.hpp"

#include "jpl/detail.hpp"

namespace velmor_ephemeris::jpl::chebyshev {

std::expected<double, SpkError> evaluate_chebyshev(std::span<const double> c, std::size_t n, double s) {
  if (n == 0) return std::unexpected(SpkError::invalid_data(detail::text::kEmptyCoefficients));
  if (c.size() < n) return std::unexpected(SpkError::invalid_data(detail::text::kInsufficientCoefficients));
  // Clenshaw: b_k = 2s b_{k+1} − b_{k+2} + c_k from the top, then the
  // k = 0 step with s in place of 2s.
  double b = 0.0;
  double b_prev = 0.0;
  // The index is unsigned, so the loop stops at 1 and c[0] is added afterwards; with n = 1 it
  // never runs and the result is c[0]. For c = {1, 2, 3}, s = 0.5, b goes 3, 5 and the return is
  // 2.5 − 3 + 1 = 0.5.
  for (std::size_t k = n - 1; k >= 1; --k) {
    const double b_new = 2.0 * s * b - b_prev + c[k];
    b_prev = b;
    b = b_new;
  }
  return s * b - b_prev + c[0];
}

std::expected<double, SpkError> evaluate_chebyshev_derivative(std::span<const double> c, std::size_t n, double s,
                                                              double radius) {
  // Checked before the n ≤ 1 shortcut, so an empty list with n = 1 is an error, not a zero rate.
  if (c.size() < n) return std::unexpected(SpkError::invalid_data(detail::text::kInsufficientCoefficients));
  if (n <= 1) return 0.0;
  // d T_k / ds = k U_{k−1}(s); U_0 = 1, U_1 = 2s, U_k = 2s U_{k−1} − U_{k−2}.
  double sum = 0.0;
  double u_prev = 0.0;  // U_{k−2}
  double u = 1.0;       // U_{k−1}
  for (std::size_t k = 1; k < n; ++k) {
    sum += static_cast<double>(k) * c[k] * u;
    const double u_next = 2.0 * s * u - u_prev;
    u_prev = u;
    u = u_next;
  }
  // Dividing by radius turns d/ds into d/dt, since s = (t − MID) / radius.
  return sum / radius;
}

std::expected<std::array<double, 6>, SpkError> evaluate_position_velocity(std::span<const double> x,
                                                                          std::span<const double> y,
                                                                          std::span<const double> z, std::size_t n,
                                                                          double s, double radius) {
  std::array<double, 6> out{};
  const std::span<const double> axes[3] = {x, y, z};
  // Sums come first, so n = 0 fails here before the derivative could return 0.
  for (std::size_t i = 0; i < 3; ++i) {
    auto v = evaluate_chebyshev(axes[i], n, s);
    if (!v) return std::unexpected(v.error());
    out[i] = *v;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    auto v = evaluate_chebyshev_derivative(axes[i], n, s, radius);
    if (!v) return std::unexpected(v.error());
    out[3 + i] = *v;
  }
  return out;
}

}  // namespace velmor_ephemeris::jpl::chebyshev
