#pragma once
// The built-in VSOP2013 series, one body per generated source, written at
// build time by tools/vsop_tables from data/vsop2013.tsv. For each body the
// six variables a, λ, k, h, q, p, each a list of series with powers 0, 1, 2, …
// without gaps; within a series the terms stand in decreasing amplitude.

#include <array>
#include <cstdint>
#include <span>

#include "velmor_ephemeris/planets.hpp"

namespace velmor_ephemeris::planets::detail {

enum Variable : std::size_t { kA = 0, kLambda = 1, kK = 2, kH = 3, kQ = 4, kP = 5 };

// A term with its phase folded in: S·sin ψ + C·cos ψ, ψ = c0 + c1·T, c0 and
// c1 the multipliers' sums over the arguments' constants and rates, formed
// at build time in the order of the arguments.
struct PhaseTerm {
  double c0;
  double c1;
  double s;
  double c;
};

struct PhaseSeries {
  std::span<const PhaseTerm> terms;
  std::uint32_t power;
  double max_c0;  // the largest |c0| and |c1| of the terms: a bound on |ψ| at T
  double max_c1;
};

struct BodyTables {
  std::array<std::span<const Vsop2013Series>, 6> variables;
  std::array<std::span<const PhaseSeries>, 6> phases;  // the same series, term for term
};

extern const BodyTables kMercuryTables;
extern const BodyTables kVenusTables;
extern const BodyTables kEmbTables;
extern const BodyTables kMarsTables;
extern const BodyTables kJupiterTables;
extern const BodyTables kSaturnTables;
extern const BodyTables kUranusTables;
extern const BodyTables kNeptuneTables;
extern const BodyTables kPlutoTables;

const BodyTables& tables(Vsop2013Body body);

// The series summed into elements at T Julian millennia of TDB from J2000.0,
// λ left unreduced.
Vsop2013Elements evaluate_elements(const BodyTables& tables, double t);

// The same with their rates per Julian millennium, each term's derivative
// formed from the same sine and cosine.
struct ElementsWithRates {
  Vsop2013Elements value;
  Vsop2013Elements rate;
};
ElementsWithRates evaluate_elements_with_rates(const BodyTables& tables, double t);

}  // namespace velmor_ephemeris::planets::detail
