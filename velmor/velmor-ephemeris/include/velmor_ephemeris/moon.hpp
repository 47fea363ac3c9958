#pragma once
// velmor_ephemeris::moon — the geocentric Moon from the semi-analytic lunar
// theory ELP/MPP02 (J. Chapront, G. Francou, A&A 404, 735–742, 2003; SYRTE
// solution of December 2002), truncated at 0.001″ / 0.001 km, with the
// argument constants of either published fit (LLR or DE405).
//
//   ElpMpp02Moon{de405_fit}                   which fit's argument constants to use
//   ElpMpp02Moon::evaluate(fit, d)            position km, velocity km/day, mean ecliptic
//                                             and equinox of J2000; d = TDB days from J2000.0
//   ElpMpp02Moon::evaluate_main(...)          one main-problem series: (sum, d/dT)
//   ElpMpp02Moon::evaluate_pert(...)          one perturbation series: (sum, d/dT)
//   geocentric_state / geocentric_position    the same at a two-part TDB Julian date
//   geocentric_state_icrs / _position_icrs    turned to equatorial axes by ε0 = 84381.406″
//                                             (no frame bias)
//   each of the four also on a velmor_time TDB instant
//   main_table(c) / pert_table(c)             the built-in series of one coordinate
//
// Accuracy of the truncated series with the raw published amplitudes: about
// 0.2″ and 0.06 km against the complete solution over 1980–2006, and the same
// against JPL DE431 over 1900–2100. Valid span of the theory: a few centuries
// around J2000; no range check is made. Nothing allocates; every call is a
// pure function of its arguments over static read-only tables.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <utility>

#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/state_vector.hpp"
#include "velmor_time/scales/tdb.hpp"

namespace velmor_ephemeris::moon {

using velmor_core::errors::AstroError;
using velmor_core::matrix::vector3::Vector3;

// A main-problem term: A·sin(iD·D + iF·F + il·l + il′·l′) (a cosine for the
// distance). A in arcseconds (longitude, latitude) or km (distance), as
// published; B1…B6 are the published partial derivatives of A, carried but
// not used.
struct ElpMainTerm {
  std::array<std::int8_t, 4> multipliers;  // D, F, l, l′
  double amplitude;
  std::array<double, 6> derivatives;
};

// A perturbation term: A·Tᵏ·sin(Σ iⱼ·argⱼ + φ), arguments D, F, l, l′, the
// mean longitudes of Mercury … Neptune (EMB third) and ζ.
struct ElpPertTerm {
  std::array<std::int8_t, 13> multipliers;
  double amplitude;
  double phase;  // radians, (−π, π]
};

// The terms of one perturbation series that share the power k of T (0 … 4).
struct ElpPertGroup {
  std::span<const ElpPertTerm> terms;
  std::uint8_t power;
};

using ElpMainTable = std::span<const ElpMainTerm>;
using ElpPertTable = std::array<ElpPertGroup, 4>;

enum class ElpCoordinate : std::uint8_t { Longitude = 0, Latitude = 1, Distance = 2 };

ElpMainTable main_table(ElpCoordinate coordinate);
const ElpPertTable& pert_table(ElpCoordinate coordinate);

// (value, derivative with respect to T in Julian centuries)
using SeriesValue = std::pair<double, double>;

struct ElpMpp02Moon {
  bool de405_fit = false;

  // d = (jd1 − 2451545.0) + jd2, TDB days. Position km, velocity km/day,
  // mean ecliptic and equinox of J2000.
  static StateVector evaluate(bool de405_fit, double days);
  // The same with the days in two parts, d = days + days_lo: the arguments'
  // linear parts are formed exactly and reduced by whole turns, so the
  // position is smooth to micrometres, not to the millimetre that a single
  // double of days and an argument of 10⁴ rad would leave.
  static StateVector evaluate(bool de405_fit, double days, double days_lo);

  // One main-problem table. delaunay: D, F, l, l′, five coefficients each
  // (c0 … c4, radians per century^k); powers: 1, T, T², T³, T⁴. With
  // `cosine` set the argument is shifted by π/2.
  static SeriesValue evaluate_main(ElpMainTable table, const std::array<double, 20>& delaunay,
                                   const std::array<double, 5>& powers, bool cosine);

  // One perturbation table. planets: Mercury … Neptune, five coefficients
  // each; zeta: five coefficients.
  static SeriesValue evaluate_pert(const ElpPertTable& table, const std::array<double, 20>& delaunay,
                                   const std::array<double, 40>& planets, const std::array<double, 5>& zeta,
                                   const std::array<double, 5>& powers);

  // Two-part TDB Julian date; km and km/day, mean ecliptic and equinox of
  // J2000. Never fails: the result type matches the other ephemerides.
  std::expected<StateVector, AstroError> geocentric_state(double jd1, double jd2) const;
  std::expected<Vector3, AstroError> geocentric_position(double jd1, double jd2) const;

  // The same on equatorial axes, turned by ε0 = 84381.406″ alone.
  std::expected<StateVector, AstroError> geocentric_state_icrs(double jd1, double jd2) const;
  std::expected<Vector3, AstroError> geocentric_position_icrs(double jd1, double jd2) const;

  // The same four on the typed instant.
  using TDB = velmor_time::scales::tdb::TDB;
  std::expected<StateVector, AstroError> geocentric_state(const TDB& t) const {
    return geocentric_state(t.jd1(), t.jd2());
  }
  std::expected<Vector3, AstroError> geocentric_position(const TDB& t) const {
    return geocentric_position(t.jd1(), t.jd2());
  }
  std::expected<StateVector, AstroError> geocentric_state_icrs(const TDB& t) const {
    return geocentric_state_icrs(t.jd1(), t.jd2());
  }
  std::expected<Vector3, AstroError> geocentric_position_icrs(const TDB& t) const {
    return geocentric_position_icrs(t.jd1(), t.jd2());
  }

  bool operator==(const ElpMpp02Moon&) const = default;
};

// The mean obliquity of J2000 (IAU 2006, 84381.406″) by which the Moon's
// ecliptic vectors are turned to equatorial axes, radians.
inline constexpr double kElpObliquityJ2000 = 0.4090926006005829;

// Rotation by kElpObliquityJ2000 about x: (x, y·cos ε0 − z·sin ε0, y·sin ε0 + z·cos ε0).
Vector3 ecliptic_to_equatorial(const Vector3& v);

}  // namespace velmor_ephemeris::moon
