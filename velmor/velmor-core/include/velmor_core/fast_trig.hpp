#pragma once
// velmor_core::fast_trig — sine and cosine together, for the terms of the
// analytic series (tens of thousands per evaluation).
//
//   sincos(x)            {sin x, cos x}
//   sincos_in_range(x)   the same without the range check, for |x| < kExactRange:
//                        series loops check their largest phase once (a possible
//                        library call inside a loop costs more than the polynomials)
//   kExactRange          |x| below which the reduction is exact (3.3e6 rad)
//
// Cody & Waite's reduction by π/2 with the constant split in three parts
// (the first two of 32 bits, so q·P1 and q·P2 are exact for |q| < 2²¹), then
// the Taylor polynomials of sine (to x¹⁵) and cosine (to x¹⁶) on [−π/4, π/4]
// (a quadrant's edge may land just past π/4, where the truncation grows to
// 0.5 ulp)
// by Horner's rule, whose truncation is below 0.4 ulp there. Measured
// against the C library over |x| ≤ 3e6: at most 2 ulp of the larger of the
// pair (tests/fast_trig_test.cpp). Beyond kExactRange it falls back on
// std::sin and std::cos.
//
// Deterministic: only IEEE additions and multiplications in a fixed order
// (the build forbids contraction into fused multiply-adds; the rounding to
// the nearest quadrant is itself an addition), so the results are the same on
// every machine and with or without vector instructions.

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace velmor_core::fast_trig {

inline constexpr double kExactRange = 3.3e6;

namespace detail {

inline constexpr double kTwoOverPi = 0.6366197723675814;
inline constexpr double kHalfPi1 = 1.5707963267341256;     // 32 bits of π/2
inline constexpr double kHalfPi2 = 6.077100506303966e-11;  // the next 32
inline constexpr double kHalfPi3 = 2.0222662487959506e-21; // the rest
// 1.5·2⁵²: adding and subtracting it rounds a double below 2⁵¹ in magnitude
// to the nearest integer (ties to even) in the default rounding mode,
// without a library call.
inline constexpr double kRoundingShift = 6755399441055744.0;

// sin r and cos r for |r| ≤ π/4.
inline std::pair<double, double> kernel(double r) {
  const double r2 = r * r;
  const double s =
      r + r * r2 *
              (-0.16666666666666666 +
               r2 * (0.008333333333333333 +
                     r2 * (-0.0001984126984126984 +
                           r2 * (2.7557319223985893e-06 +
                                 r2 * (-2.505210838544172e-08 +
                                       r2 * (1.6059043836821613e-10 + r2 * (-7.647163731819816e-13)))))));
  const double c =
      1.0 + r2 * (-0.5 + r2 * (0.041666666666666664 +
                               r2 * (-0.001388888888888889 +
                                     r2 * (2.48015873015873e-05 +
                                           r2 * (-2.755731922398589e-07 +
                                                 r2 * (2.08767569878681e-09 +
                                                       r2 * (-1.1470745597729725e-11 +
                                                             r2 * 4.779477332387385e-14)))))));
  return {s, c};
}

}  // namespace detail

inline std::pair<double, double> sincos_in_range(double x) {
  const double shifted = x * detail::kTwoOverPi + detail::kRoundingShift;
  const double q = shifted - detail::kRoundingShift;
  const double r = ((x - q * detail::kHalfPi1) - q * detail::kHalfPi2) - q * detail::kHalfPi3;
  const auto [s, c] = detail::kernel(r);
  // The quadrant: sin x = (s, c, −s, −c)[n], cos x = (c, −s, −c, s)[n],
  // chosen with bit masks rather than branches (the quadrants of a series'
  // terms are random, and mispredicted branches would cost more than the
  // polynomials).
  // The shifted sum holds 2⁵¹ + q in its low mantissa bits: q modulo 4.
  const std::uint64_t n = std::bit_cast<std::uint64_t>(shifted);
  const std::uint64_t swap = 0 - (n & 1);
  const std::uint64_t bs = std::bit_cast<std::uint64_t>(s), bc = std::bit_cast<std::uint64_t>(c);
  const std::uint64_t sin_bits = ((bc & swap) | (bs & ~swap)) ^ ((n & 2) << 62);
  const std::uint64_t cos_bits = ((bs & swap) | (bc & ~swap)) ^ (((n + 1) & 2) << 62);
  return {std::bit_cast<double>(sin_bits), std::bit_cast<double>(cos_bits)};
}

inline std::pair<double, double> sincos(double x) {
  if (!(std::fabs(x) < kExactRange)) return {std::sin(x), std::cos(x)};
  return sincos_in_range(x);
}

}  // namespace velmor_core::fast_trig
