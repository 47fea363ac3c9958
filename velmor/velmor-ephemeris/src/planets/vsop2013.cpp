// VSOP2013 evaluation after the authors' VSOP2013.f (IMCCE): the series of
// each elliptic variable summed power by power, Kepler's equation in the
// eccentric longitude, then the frame tie to ICRS.
//
// Each term's phase is c0 + c1·T with the seventeen arguments folded in at
// build time (tools/vsop_tables), and its sine and cosine come from
// velmor_core::fast_trig. Velocities are analytic: each term's rate from the
// same sine and cosine, carried through Kepler's equation and the conversion
// to Cartesian coordinates on value-and-rate jets, so a state costs one
// evaluation of the series.
#include <cmath>

#include "planets/arguments.hpp"
#include "planets/earth_position.hpp"
#include "planets/tables.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/fast_trig.hpp"
#include "velmor_core/jet.hpp"
#include "velmor_ephemeris/ecliptic_cartesian.hpp"
#include "velmor_ephemeris/moon.hpp"

namespace velmor_ephemeris::planets {

namespace {

using ecliptic_cartesian::EclipticCartesian;
using velmor_core::constants::kAuKm;
using velmor_core::constants::kTwoPi;
using velmor_core::jet::Jet;

constexpr double kDaysPerMillennium = 365250.0;

// T in Julian millennia of TDB from J2000.0, the larger part first.
double millennia(double jd1, double jd2) { return ((jd1 - 2451545.0) + jd2) / kDaysPerMillennium; }

struct Sum {
  double value = 0.0;
  double rate = 0.0;  // per millennium
};

template <auto SinCos>
Sum terms_sum(const detail::PhaseSeries& series, double t) {
  Sum s;
  for (const detail::PhaseTerm& term : series.terms) {
    const auto [sn, cs] = SinCos(term.c0 + term.c1 * t);
    s.value += term.s * sn + term.c * cs;
    s.rate += (term.s * cs - term.c * sn) * term.c1;
  }
  return s;
}

Sum series_sum(const detail::PhaseSeries& series, double t) {
  // Every phase within the exact range (true at any T of the theory's
  // span), or the checked form (huge or not-a-number T).
  if (series.max_c0 + series.max_c1 * std::fabs(t) < velmor_core::fast_trig::kExactRange)
    return terms_sum<velmor_core::fast_trig::sincos_in_range>(series, t);
  return terms_sum<velmor_core::fast_trig::sincos>(series, t);
}

// Σ T^α · series_α and its rate Σ (α T^(α−1) series_α + T^α series_α′).
Sum variable(std::span<const detail::PhaseSeries> powers, double t) {
  Sum out;
  double t_alpha = 1.0;        // T^α
  double t_alpha_less = 0.0;   // α T^(α−1)
  for (const detail::PhaseSeries& series : powers) {
    const Sum s = series_sum(series, t);
    out.value += s.value * t_alpha;
    out.rate += s.value * t_alpha_less + s.rate * t_alpha;
    t_alpha_less = static_cast<double>(series.power + 1) * t_alpha;
    t_alpha *= t;
  }
  return out;
}

// Kepler's equation in the eccentric longitude F, λ′ = F − k sin F + h cos F
// (λ′ = λ reduced), by Newton's method from the series' starting value.
double eccentric_longitude(double lam, double k, double h) {
  const double e = std::sqrt(k * k + h * h);
  const double varpi = std::atan2(h, k);
  const double m = lam - varpi;
  double f = lam + (e - e * e * e / 8.0) * std::sin(m) + (e * e / 2.0) * std::sin(2.0 * m) +
             (3.0 * e * e * e / 8.0) * std::sin(3.0 * m);
  for (int step = 0; step < 50; ++step) {
    const double sf = std::sin(f), cf = std::cos(f);
    const double w = lam - f + k * sf - h * cf;
    f += w / (1.0 - k * cf - h * sf);
    if (std::fabs(w) < 1e-15) break;
  }
  return f;
}

double sin_of(double x) { return std::sin(x); }
double cos_of(double x) { return std::cos(x); }
Jet sin_of(Jet x) { return velmor_core::jet::sin(x); }
Jet cos_of(Jet x) { return velmor_core::jet::cos(x); }
double sqrt_of(double x) { return std::sqrt(x); }
Jet sqrt_of(Jet x) { return velmor_core::jet::sqrt(x); }

// F as a value, or with its rate from differentiating Kepler's equation:
// Ḟ = (λ̇ + k̇ sin F − ḣ cos F) / (1 − k cos F − h sin F).
double with_rate(double f, double, double, double) { return f; }
Jet with_rate(double f, Jet lam, Jet k, Jet h) {
  const double sf = std::sin(f), cf = std::cos(f);
  return {f, (lam.d + k.d * sf - h.d * cf) / (1.0 - k.v * cf - h.v * sf)};
}

double value_of(double x) { return x; }
double value_of(Jet x) { return x.v; }

// λ reduced by the remainder of 2π (its rate unchanged).
double reduced(double x) { return std::fmod(x, kTwoPi); }
Jet reduced(Jet x) { return {std::fmod(x.v, kTwoPi), x.d}; }

// Position on the theory's ecliptic-J2000 axes from the elements, on doubles
// or on jets (then with its rate).
template <class T>
std::array<T, 3> cartesian(T a, T lambda, T k, T h, T q, T p) {
  const T lam = reduced(lambda);
  const T f = with_rate(eccentric_longitude(value_of(lam), value_of(k), value_of(h)), lam, k, h);
  const T sf = sin_of(f), cf = cos_of(f);
  const T rho = 1.0 - k * cf - h * sf;
  const T r = a * rho;
  const T psi = 1.0 / (1.0 + sqrt_of(1.0 - k * k - h * h));
  const T d = k * sf - h * cf;
  const T x_orb = (cf - k + psi * h * d) / rho;
  const T y_orb = (sf - h - psi * k * d) / rho;
  const T g = p * x_orb - q * y_orb;
  return {r * (x_orb - 2.0 * p * g), r * (y_orb + 2.0 * q * g), -2.0 * r * sqrt_of(1.0 - q * q - p * p) * g};
}

detail::ElementsWithRates elements_with_rates(Vsop2013Body body, double jd1, double jd2) {
  return detail::evaluate_elements_with_rates(detail::tables(body), millennia(jd1, jd2));
}

std::expected<Vector3, AstroError> heliocentric(Vsop2013Body body, double jd1, double jd2) {
  Vsop2013Elements e = detail::evaluate_elements(detail::tables(body), millennia(jd1, jd2));
  e.lambda = velmor_core::constants::wrap_two_pi(e.lambda);
  const auto ecl = elements_to_cartesian(e);
  if (!ecl) return std::unexpected(ecl.error());
  return EclipticCartesian{ecl->x, ecl->y, ecl->z}.to_icrs();
}

}  // namespace

namespace detail {

const BodyTables& tables(Vsop2013Body body) {
  switch (body) {
    case Vsop2013Body::Mercury: return kMercuryTables;
    case Vsop2013Body::Venus: return kVenusTables;
    case Vsop2013Body::Emb: return kEmbTables;
    case Vsop2013Body::Mars: return kMarsTables;
    case Vsop2013Body::Jupiter: return kJupiterTables;
    case Vsop2013Body::Saturn: return kSaturnTables;
    case Vsop2013Body::Uranus: return kUranusTables;
    case Vsop2013Body::Neptune: return kNeptuneTables;
    case Vsop2013Body::Pluto: break;
  }
  return kPlutoTables;
}

Vsop2013Elements evaluate_elements(const BodyTables& tables, double t) {
  return evaluate_elements_with_rates(tables, t).value;
}

ElementsWithRates evaluate_elements_with_rates(const BodyTables& tables, double t) {
  const Sum a = variable(tables.phases[kA], t), l = variable(tables.phases[kLambda], t);
  const Sum k = variable(tables.phases[kK], t), h = variable(tables.phases[kH], t);
  const Sum q = variable(tables.phases[kQ], t), p = variable(tables.phases[kP], t);
  return {{a.value, l.value, k.value, h.value, q.value, p.value}, {a.rate, l.rate, k.rate, h.rate, q.rate, p.rate}};
}

StateVector heliocentric_state(Vsop2013Body body, double jd1, double jd2) {
  ElementsWithRates e = elements_with_rates(body, jd1, jd2);
  // Reduced as heliocentric() reduces it, so the positions agree to the bit.
  e.value.lambda = velmor_core::constants::wrap_two_pi(e.value.lambda);
  const double per_day = 1.0 / kDaysPerMillennium;
  const auto j = [&](double v, double r) { return Jet{v, r * per_day}; };
  const auto xyz = cartesian(j(e.value.a, e.rate.a), j(e.value.lambda, e.rate.lambda), j(e.value.k, e.rate.k),
                             j(e.value.h, e.rate.h), j(e.value.q, e.rate.q), j(e.value.p, e.rate.p));
  return {EclipticCartesian{xyz[0].v, xyz[1].v, xyz[2].v}.to_icrs(),
          EclipticCartesian{xyz[0].d, xyz[1].d, xyz[2].d}.to_icrs()};
}

Vector3 earth_from_barycentre(const Vector3& barycentre, double jd1, double jd2, bool de405_fit) {
  const StateVector moon = moon::ElpMpp02Moon::evaluate(de405_fit, jd1 - 2451545.0, jd2);
  // The obliquity rotation alone: the small equinox offset of the VSOP2013
  // tie is not applied to the Moon.
  const Vector3 m = moon::ecliptic_to_equatorial(moon.position);
  return {barycentre.x - kMoonMassShare * m.x / kAuKm, barycentre.y - kMoonMassShare * m.y / kAuKm,
          barycentre.z - kMoonMassShare * m.z / kAuKm};
}

std::expected<Vector3, AstroError> earth_position(double jd1, double jd2, bool de405_fit) {
  const auto b = heliocentric(Vsop2013Body::Emb, jd1, jd2);
  if (!b) return b;
  return earth_from_barycentre(*b, jd1, jd2, de405_fit);
}

std::expected<StateVector, AstroError> earth_state(double jd1, double jd2, bool de405_fit) {
  const StateVector b = heliocentric_state(Vsop2013Body::Emb, jd1, jd2);
  const StateVector moon = moon::ElpMpp02Moon::evaluate(de405_fit, jd1 - 2451545.0, jd2);
  const Vector3 m = moon::ecliptic_to_equatorial(moon.position);
  const Vector3 mv = moon::ecliptic_to_equatorial(moon.velocity);  // km/day
  return StateVector{{b.position.x - kMoonMassShare * m.x / kAuKm, b.position.y - kMoonMassShare * m.y / kAuKm,
                      b.position.z - kMoonMassShare * m.z / kAuKm},
                     b.velocity - mv * (kMoonMassShare / kAuKm)};
}

}  // namespace detail

std::expected<Vector3, AstroError> elements_to_cartesian(const Vsop2013Elements& el) {
  const auto xyz = cartesian(el.a, el.lambda, el.k, el.h, el.q, el.p);
  return Vector3{xyz[0], xyz[1], xyz[2]};
}

template <Vsop2013Body B>
std::expected<Vector3, AstroError> Vsop2013Planet<B>::heliocentric_position(double jd1, double jd2) {
  return heliocentric(B, jd1, jd2);
}

template <Vsop2013Body B>
std::expected<StateVector, AstroError> Vsop2013Planet<B>::heliocentric_state(double jd1, double jd2) {
  return detail::heliocentric_state(B, jd1, jd2);
}

template <Vsop2013Body B>
std::expected<Vector3, AstroError> Vsop2013Planet<B>::geocentric_position(double jd1, double jd2) {
  if constexpr (B == Vsop2013Body::Emb) {
    const auto b = heliocentric(Vsop2013Body::Emb, jd1, jd2);
    if (!b) return b;
    return *b - detail::earth_from_barycentre(*b, jd1, jd2, false);
  } else {
    const auto p = heliocentric(B, jd1, jd2);
    if (!p) return p;
    const auto e = detail::earth_position(jd1, jd2, false);
    if (!e) return std::unexpected(e.error());
    return *p - *e;
  }
}

// The body's state and the Earth's, each from one evaluation of its series.
template <Vsop2013Body B>
std::expected<StateVector, AstroError> Vsop2013Planet<B>::geocentric_state(double jd1, double jd2) {
  const auto e = detail::earth_state(jd1, jd2, false);
  if (!e) return std::unexpected(e.error());
  if constexpr (B == Vsop2013Body::Emb) {
    const StateVector b = detail::heliocentric_state(Vsop2013Body::Emb, jd1, jd2);
    return StateVector{b.position - e->position, b.velocity - e->velocity};
  } else {
    const StateVector p = detail::heliocentric_state(B, jd1, jd2);
    return StateVector{p.position - e->position, p.velocity - e->velocity};
  }
}

template struct Vsop2013Planet<Vsop2013Body::Mercury>;
template struct Vsop2013Planet<Vsop2013Body::Venus>;
template struct Vsop2013Planet<Vsop2013Body::Emb>;
template struct Vsop2013Planet<Vsop2013Body::Mars>;
template struct Vsop2013Planet<Vsop2013Body::Jupiter>;
template struct Vsop2013Planet<Vsop2013Body::Saturn>;
template struct Vsop2013Planet<Vsop2013Body::Uranus>;
template struct Vsop2013Planet<Vsop2013Body::Neptune>;
template struct Vsop2013Planet<Vsop2013Body::Pluto>;

}  // namespace velmor_ephemeris::planets
