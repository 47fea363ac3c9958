#pragma once
// velmor_ephemeris::planets — heliocentric and geocentric planets from the
// analytic planetary theory VSOP2013 (J.-L. Simon, G. Francou, A. Fienga,
// H. Manche, A&A 557, A49, 2013; IMCCE), series truncated at amplitude 1e-7
// (1e-10 for the Earth-Moon barycentre), 24,685 terms in all.
//
//   Vsop2013Mercury … Vsop2013Pluto     nine body types, each with:
//     ::heliocentric_position(jd1, jd2) AU, ICRS axes, from the Sun's centre
//     ::heliocentric_state(jd1, jd2)    and velocity, AU/day (analytic: each term's rate
//                                       from the same sine and cosine; one evaluation)
//     ::geocentric_position(jd1, jd2)   from the Earth's centre (barycentre less the
//                                       ELP/MPP02 Moon's share), AU, ICRS axes
//     ::geocentric_state(jd1, jd2)      and velocity, AU/day
//   each also on a velmor_time TDB instant
//   elements_to_cartesian(elements)     elliptic elements → position on the theory's
//                                       ecliptic-J2000 axes, AU
//   Vsop2013Term / Vsop2013Series / Vsop2013Elements   the data model
//
// Instants are two-part TDB Julian dates (days; the instant is jd1 + jd2,
// T = ((jd1 − 2451545) + jd2) / 365250 in that order), or velmor_time TDB
// values. Sines and cosines come from velmor_core::fast_trig, each term's
// phase folded into c0 + c1·T at build time.
// Results are geometric (no light time, aberration or deflection). Accuracy
// against JPL DE431 over 1900–2100: about 0.6″ for the planets, from the
// truncation; Pluto several arcseconds outside 1890–2000, the theory's own
// limit. No range check is made on the instant. Nothing allocates; the
// operations are pure functions over static read-only tables and never fail
// (the result type matches the other ephemerides).

#include <array>
#include <cstdint>
#include <expected>
#include <span>

#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/state_vector.hpp"
#include "velmor_time/scales/tdb.hpp"

namespace velmor_ephemeris::planets {

using velmor_core::errors::AstroError;
using velmor_core::matrix::vector3::Vector3;

// One term: S·sin ψ + C·cos ψ with ψ = Σ iⱼ·λⱼ over the seventeen
// arguments of VSOP2013. Multipliers are 32-bit: Pluto's published ones reach
// 362,731 in magnitude.
struct Vsop2013Term {
  std::array<std::int32_t, 17> multipliers;
  double s;
  double c;
};

// The terms that share the power α of T (Julian millennia of TDB).
struct Vsop2013Series {
  std::span<const Vsop2013Term> terms;
  std::uint32_t power;
};

// Elliptic elements on the theory's ecliptic and equinox of J2000: a (AU),
// λ (rad), k = e cos ϖ, h = e sin ϖ, q = sin(i/2) cos Ω, p = sin(i/2) sin Ω.
struct Vsop2013Elements {
  double a = 0.0;
  double lambda = 0.0;
  double k = 0.0;
  double h = 0.0;
  double q = 0.0;
  double p = 0.0;
};

// Position (AU) on the theory's ecliptic-J2000 axes; solves Kepler's
// equation by Newton's method (at most 50 steps). Never fails.
std::expected<Vector3, AstroError> elements_to_cartesian(const Vsop2013Elements& elements);

enum class Vsop2013Body : std::uint8_t { Mercury, Venus, Emb, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto };

// The operations, written once over a body's tables.
template <Vsop2013Body B>
struct Vsop2013Planet {
  static std::expected<Vector3, AstroError> heliocentric_position(double jd1, double jd2);
  static std::expected<StateVector, AstroError> heliocentric_state(double jd1, double jd2);
  static std::expected<Vector3, AstroError> geocentric_position(double jd1, double jd2);
  static std::expected<StateVector, AstroError> geocentric_state(double jd1, double jd2);

  // The same on the typed instant.
  using TDB = velmor_time::scales::tdb::TDB;
  static std::expected<Vector3, AstroError> heliocentric_position(const TDB& t) {
    return heliocentric_position(t.jd1(), t.jd2());
  }
  static std::expected<StateVector, AstroError> heliocentric_state(const TDB& t) {
    return heliocentric_state(t.jd1(), t.jd2());
  }
  static std::expected<Vector3, AstroError> geocentric_position(const TDB& t) {
    return geocentric_position(t.jd1(), t.jd2());
  }
  static std::expected<StateVector, AstroError> geocentric_state(const TDB& t) {
    return geocentric_state(t.jd1(), t.jd2());
  }

  bool operator==(const Vsop2013Planet&) const = default;
};

extern template struct Vsop2013Planet<Vsop2013Body::Mercury>;
extern template struct Vsop2013Planet<Vsop2013Body::Venus>;
extern template struct Vsop2013Planet<Vsop2013Body::Emb>;
extern template struct Vsop2013Planet<Vsop2013Body::Mars>;
extern template struct Vsop2013Planet<Vsop2013Body::Jupiter>;
extern template struct Vsop2013Planet<Vsop2013Body::Saturn>;
extern template struct Vsop2013Planet<Vsop2013Body::Uranus>;
extern template struct Vsop2013Planet<Vsop2013Body::Neptune>;
extern template struct Vsop2013Planet<Vsop2013Body::Pluto>;

using Vsop2013Mercury = Vsop2013Planet<Vsop2013Body::Mercury>;
using Vsop2013Venus = Vsop2013Planet<Vsop2013Body::Venus>;
using Vsop2013Emb = Vsop2013Planet<Vsop2013Body::Emb>;  // Earth-Moon barycentre
using Vsop2013Mars = Vsop2013Planet<Vsop2013Body::Mars>;
using Vsop2013Jupiter = Vsop2013Planet<Vsop2013Body::Jupiter>;
using Vsop2013Saturn = Vsop2013Planet<Vsop2013Body::Saturn>;
using Vsop2013Uranus = Vsop2013Planet<Vsop2013Body::Uranus>;
using Vsop2013Neptune = Vsop2013Planet<Vsop2013Body::Neptune>;
using Vsop2013Pluto = Vsop2013Planet<Vsop2013Body::Pluto>;

// The Moon's share of the Earth-Moon mass, 4902.800118 / (398600.435507 +
// 4902.800118) from the lunar and terrestrial GM (km³/s²).
inline constexpr double kMoonMassShare = 0.012150584394709708;

}  // namespace velmor_ephemeris::planets
