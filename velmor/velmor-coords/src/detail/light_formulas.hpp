#pragma once
// The Sun's light deflection and stellar aberration written once over the
// number type (internal): on doubles for the frames and on value-and-rate
// jets for the apparent-place context, which so gets the exact rate of the
// same formulas.

#include <algorithm>

#include "velmor_core/constants.hpp"
#include "velmor_core/jet.hpp"

namespace velmor_coords::detail {

inline double larger(double a, double b) { return std::max(a, b); }
inline velmor_core::jet::Jet larger(velmor_core::jet::Jet a, velmor_core::jet::Jet b) { return velmor_core::jet::max(a, b); }

// SOFA ld with the Sun as the deflector (mass 1): p the unit direction from
// the observer to the source, q the unit direction from the Sun to the
// source, e the unit direction from the Sun to the observer, em the Sun–
// observer distance [AU], dlim the limiter. The shift w·(p × (e × q)) with
// w = (2GM☉/c² / em) / max(q·(q + e), dlim); deflected adds it to p (not
// renormalised). A star is the case q = p (SOFA ldsun).
template <class V, class S>
V deflection(const V& p, const V& q, const V& e, const S& em, const S& dlim) {
  const V qpe = q + e;
  const S qdqpe = dot(q, qpe);
  const S w = (velmor_core::constants::kSunSchwarzschildRadiusAu / em) / larger(qdqpe, dlim);
  const V eq = cross(e, q);
  const V peq = cross(p, eq);
  return w * peq;
}

template <class V, class S>
V deflected(const V& p, const V& q, const V& e, const S& em, const S& dlim) {
  return p + deflection(p, q, e, em, dlim);
}

// SOFA ab: the unit direction p seen from an observer moving at v (in units
// of c), bm1 = √(1 − |v|²), with the Sun's potential w2 = 2GM☉/c² / s at the
// observer's distance s from the Sun [AU]; the result is a unit vector.
template <class V, class S>
V aberrated(const V& p, const V& v, const S& bm1, const S& w2) {
  const S pdv = dot(p, v);
  const S w1 = 1.0 + pdv / (1.0 + bm1);
  const V q = bm1 * p + w1 * v + w2 * (v - pdv * p);
  return q / norm(q);
}

}  // namespace velmor_coords::detail
