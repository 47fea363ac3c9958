#include "fitted/fitted.hpp"

#include <cmath>
#include <cstddef>

#include "fitted/chebyshev.hpp"

extern "C" const unsigned char velmor_sky_fitted_tables[];
extern "C" const unsigned char velmor_sky_fitted_tables_end[];

namespace velmor_sky::fitted {

namespace {

const double* blob() {
  static const double* const data = [] {
    const auto bytes = static_cast<std::size_t>(velmor_sky_fitted_tables_end - velmor_sky_fitted_tables);
    // The .incbin is 16-byte aligned; a blob of another layout is not read.
    return bytes == kOffsets.back() * sizeof(double) ? reinterpret_cast<const double*>(velmor_sky_fitted_tables)
                                                     : nullptr;
  }();
  return data;
}

}  // namespace

std::optional<velmor_ephemeris::StateVector> state(Table table, double jd1, double jd2) {
  const double* data = blob();
  if (data == nullptr) return std::nullopt;
  const auto index = static_cast<std::size_t>(table);
  const Layout& l = kLayouts[index];
  const double days = (jd1 - kFirstJd) + jd2;
  if (!(days >= 0.0 && days < static_cast<double>(kSpanDays))) return std::nullopt;
  std::size_t segment = static_cast<std::size_t>(days / l.segment_days);
  if (segment >= segments(l)) segment = segments(l) - 1;
  // The start of the segment is a whole number of days from kFirstJd, so
  // jd1 − start is exact and the offset within it keeps jd2's precision.
  const double start = kFirstJd + static_cast<double>(segment * l.segment_days);
  const double half = 0.5 * l.segment_days;
  const double s = ((jd1 - start) + jd2) / half - 1.0;
  const AxisSums sums = chebyshev_sums(data + kOffsets[index] + segment * 3 * l.coefficients, l.coefficients, s);
  return velmor_ephemeris::StateVector{{sums.value[0], sums.value[1], sums.value[2]},
                                       {sums.derivative[0] / half, sums.derivative[1] / half,
                                        sums.derivative[2] / half}};
}

}  // namespace velmor_sky::fitted
