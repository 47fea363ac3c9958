#pragma once
// The periodic terms of the IAU 2006 series for s + XY/2, as constant tables
// generated at build time from data/cio_locator_s06.txt (see data/README.md).
// Coefficients are in arcseconds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmor_core::cio::detail {

// Multipliers of l, l′, F, D, Ω, L_Ve, L_E, pA; s·sin(a) + c·cos(a).
struct CioTerm {
  std::array<std::int8_t, 8> n;
  double s, c;
};

inline constexpr std::array<std::size_t, 5> kCioTermCounts = {33, 3, 25, 4, 1};

extern const std::array<CioTerm, 33> kCioTerms0;
extern const std::array<CioTerm, 3> kCioTerms1;
extern const std::array<CioTerm, 25> kCioTerms2;
extern const std::array<CioTerm, 4> kCioTerms3;
extern const std::array<CioTerm, 1> kCioTerms4;

}  // namespace velmor_core::cio::detail
