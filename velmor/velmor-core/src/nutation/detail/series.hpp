#pragma once
// The IAU 2000A nutation series as constant tables, generated at build time
// from data/nutation_lunisolar.txt and data/nutation_planetary.txt (see
// data/README.md). Coefficients are in 0.1 microarcsecond.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmor_core::nutation::detail {

// Multipliers of l, l′, F, D, Ω; sp + spt·t and cp multiply sin and cos in
// Δψ, ce + cet·t and se multiply cos and sin in Δε.
struct LunisolarTerm {
  std::int8_t nl, nlp, nf, nd, nom;
  double sp, spt, cp, ce, cet, se;
};

// Multipliers of l, F, D, Ω, L_Me, L_Ve, L_E, L_Ma, L_J, L_Sa, L_U, L_Ne, pA;
// Δψ = sp·sin + cp·cos, Δε = se·sin + ce·cos.
struct PlanetaryTerm {
  std::array<std::int8_t, 13> n;
  std::int32_t sp, cp, se, ce;
};

inline constexpr std::size_t kLunisolarCount = 678;
inline constexpr std::size_t kPlanetaryCount = 687;
// IAU 2000B keeps the first 77 luni-solar terms.
inline constexpr std::size_t kLunisolar2000BCount = 77;

extern const std::array<LunisolarTerm, kLunisolarCount> kLunisolarTerms;
extern const std::array<PlanetaryTerm, kPlanetaryCount> kPlanetaryTerms;

}  // namespace velmor_core::nutation::detail
