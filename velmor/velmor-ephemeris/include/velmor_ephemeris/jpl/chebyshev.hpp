#pragma once
// velmor_ephemeris::jpl::chebyshev — Chebyshev series of the first kind, as
// SPK type 2 records store positions (NAIF "SPK Required Reading", type 2;
// the same evaluation as SPICE's CHBDER for degree and first derivative).
//
//   evaluate_chebyshev(c, n, s)                    Σ_{k<n} c_k T_k(s), Clenshaw recurrence
//   evaluate_chebyshev_derivative(c, n, s, r)      (Σ_{1≤k<n} k c_k U_{k−1}(s)) / r
//   evaluate_position_velocity(x, y, z, n, s, r)   x, y, z, then x′, y′, z′
//
// s is the normalised time (t − MID) / RADIUS, in [−1, 1] inside a record;
// r is RADIUS in seconds, so with coefficients in km the derivative is km/s.
// Errors are InvalidData: "Empty coefficient array" when n is 0 (sums only),
// "Insufficient coefficients" when a list is shorter than n.

#include <array>
#include <cstddef>
#include <expected>
#include <span>

#include "velmor_ephemeris/jpl.hpp"

namespace velmor_ephemeris::jpl::chebyshev {

std::expected<double, SpkError> evaluate_chebyshev(std::span<const double> coefficients, std::size_t n, double s);

// 0 for n ≤ 1 (a constant has no rate).
std::expected<double, SpkError> evaluate_chebyshev_derivative(std::span<const double> coefficients, std::size_t n,
                                                              double s, double radius);

// The first error stops it.
std::expected<std::array<double, 6>, SpkError> evaluate_position_velocity(std::span<const double> x,
                                                                          std::span<const double> y,
                                                                          std::span<const double> z, std::size_t n,
                                                                          double s, double radius);

}  // namespace velmor_ephemeris::jpl::chebyshev
