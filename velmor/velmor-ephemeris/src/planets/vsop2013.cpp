// VSOP2013 evaluation after the authors' VSOP2013.f (IMCCE): seventeen linear
// arguments, the series of each elliptic variable summed power by power,
// Kepler's equation in the eccentric longitude, then the frame tie to ICRS.
// Velocities are central differences of positions over ±1 s; no time
// derivative of the series is formed.
#include <cmath>

#include "planets/earth_position.hpp"
#include "planets/tables.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_ephemeris/ecliptic_cartesian.hpp"
#include "velmor_ephemeris/moon.hpp"

namespace velmor_ephemeris::planets {

namespace {

using ecliptic_cartesian::EclipticCartesian;

// λ1 … λ17 of VSOP2013 (VSOP2013.f): mean longitudes of Mercury, Venus, EMB,
// Mars; of Vesta, Iris, Bamberga, Ceres, Pallas; of Jupiter, Saturn, Uranus,
// Neptune; μ of Pluto's series; the lunar D, F, l. Radians and radians per
// Julian millennium.
constexpr double kArgConstant[17] = {
    4.402608631669, 3.176134461576, 1.753470369433, 6.203500014141, 4.091360003050, 1.713740719173,
    5.598641292287, 2.805136360408, 2.326989734620, 0.599546107035, 0.874018510107, 5.481225395663,
    5.311897933164, 0.0,            5.198466400630, 1.627905136020, 2.355555638750};
constexpr double kArgRate[17] = {
    26087.90314068555, 10213.28554743445, 6283.075850353215, 3340.612434145457, 1731.170452721855,
    1704.450855027201, 1428.948917844273, 1364.756513629990, 1361.923207632842, 529.6909615623250,
    213.2990861084880, 74.78165903077800, 38.13297222612500, 0.3595362285049309, 77713.77146812050,
    84334.66158130829, 83286.91425719978};

using velmor_core::constants::kAuKm;
using velmor_core::constants::kTwoPi;
constexpr double kStep = 1.0 / 86400.0;  // one second, days

double series_sum(const Vsop2013Series& series, const double (&phi)[17]) {
  double sum = 0.0;
  for (const Vsop2013Term& term : series.terms) {
    double psi = 0.0;
    for (std::size_t j = 0; j < 17; ++j)
      if (term.multipliers[j] != 0) psi += static_cast<double>(term.multipliers[j]) * phi[j];
    sum += term.s * std::sin(psi) + term.c * std::cos(psi);
  }
  return sum;
}

double variable_value(std::span<const Vsop2013Series> variable, const double (&phi)[17], double t) {
  double value = 0.0;
  double t_alpha = 1.0;
  for (const Vsop2013Series& series : variable) {
    value += series_sum(series, phi) * t_alpha;
    t_alpha *= t;
  }
  return value;
}

std::expected<Vector3, AstroError> heliocentric(Vsop2013Body body, double jd1, double jd2) {
  const double t = ((jd1 + jd2) - 2451545.0) / 365250.0;
  Vsop2013Elements e = detail::evaluate_elements(detail::tables(body), t);
  e.lambda = velmor_core::constants::wrap_two_pi(e.lambda);
  const auto ecl = elements_to_cartesian(e);
  if (!ecl) return std::unexpected(ecl.error());
  return EclipticCartesian{ecl->x, ecl->y, ecl->z}.to_icrs();
}

Vector3 central_difference(const Vector3& minus, const Vector3& plus) {
  return {(plus.x - minus.x) * 43200.0, (plus.y - minus.y) * 43200.0, (plus.z - minus.z) * 43200.0};
}

// The body seen from the Earth's centre: the body's series, then the
// barycentre's, then the Moon.
std::expected<Vector3, AstroError> geocentric(Vsop2013Body body, double jd1, double jd2) {
  if (body == Vsop2013Body::Emb) {
    const auto b = heliocentric(Vsop2013Body::Emb, jd1, jd2);
    if (!b) return b;
    return *b - detail::earth_from_barycentre(*b, jd1, jd2, false);
  }
  const auto p = heliocentric(body, jd1, jd2);
  if (!p) return p;
  const auto e = detail::earth_position(jd1, jd2, false);
  if (!e) return std::unexpected(e.error());
  return *p - *e;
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
  double phi[17];
  for (std::size_t j = 0; j < 17; ++j) phi[j] = kArgRate[j] * t + kArgConstant[j];
  return {variable_value(tables.variables[kA], phi, t),      variable_value(tables.variables[kLambda], phi, t),
          variable_value(tables.variables[kK], phi, t),      variable_value(tables.variables[kH], phi, t),
          variable_value(tables.variables[kQ], phi, t),      variable_value(tables.variables[kP], phi, t)};
}

Vector3 earth_from_barycentre(const Vector3& barycentre, double jd1, double jd2, bool de405_fit) {
  const StateVector moon = moon::ElpMpp02Moon::evaluate(de405_fit, (jd1 - 2451545.0) + jd2);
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
  const auto e0 = earth_position(jd1, jd2, de405_fit);
  if (!e0) return std::unexpected(e0.error());
  const auto em = earth_position(jd1, jd2 - kStep, de405_fit);
  if (!em) return std::unexpected(em.error());
  const auto ep = earth_position(jd1, jd2 + kStep, de405_fit);
  if (!ep) return std::unexpected(ep.error());
  return StateVector{*e0, central_difference(*em, *ep)};
}

}  // namespace detail

std::expected<Vector3, AstroError> elements_to_cartesian(const Vsop2013Elements& el) {
  const double k = el.k, h = el.h, q = el.q, p = el.p;
  const double e = std::sqrt(k * k + h * h);
  const double varpi = std::atan2(h, k);
  const double lam = std::fmod(el.lambda, kTwoPi);
  const double m = lam - varpi;

  // Starting value of the eccentric longitude F, then Newton on
  // λ′ = F − k·sin F + h·cos F.
  double f = lam + (e - e * e * e / 8.0) * std::sin(m) + (e * e / 2.0) * std::sin(2.0 * m) +
             (3.0 * e * e * e / 8.0) * std::sin(3.0 * m);
  for (int step = 0; step < 50; ++step) {
    const double sf = std::sin(f), cf = std::cos(f);
    const double w = lam - f + k * sf - h * cf;
    f += w / (1.0 - k * cf - h * sf);
    if (std::fabs(w) < 1e-15) break;
  }

  const double sf = std::sin(f), cf = std::cos(f);
  const double rho = 1.0 - k * cf - h * sf;
  const double r = el.a * rho;
  const double psi = 1.0 / (1.0 + std::sqrt(1.0 - k * k - h * h));
  const double d = k * sf - h * cf;
  const double x_orb = (cf - k + psi * h * d) / rho;
  const double y_orb = (sf - h - psi * k * d) / rho;

  const double g = p * x_orb - q * y_orb;
  return Vector3{r * (x_orb - 2.0 * p * g), r * (y_orb + 2.0 * q * g), -2.0 * r * std::sqrt(1.0 - q * q - p * p) * g};
}

template <Vsop2013Body B>
std::expected<Vector3, AstroError> Vsop2013Planet<B>::heliocentric_position(double jd1, double jd2) {
  return heliocentric(B, jd1, jd2);
}

template <Vsop2013Body B>
std::expected<StateVector, AstroError> Vsop2013Planet<B>::heliocentric_state(double jd1, double jd2) {
  const auto p0 = heliocentric(B, jd1, jd2);
  if (!p0) return std::unexpected(p0.error());
  const auto pm = heliocentric(B, jd1, jd2 - kStep);
  if (!pm) return std::unexpected(pm.error());
  const auto pp = heliocentric(B, jd1, jd2 + kStep);
  if (!pp) return std::unexpected(pp.error());
  return StateVector{*p0, central_difference(*pm, *pp)};
}

template <Vsop2013Body B>
std::expected<Vector3, AstroError> Vsop2013Planet<B>::geocentric_position(double jd1, double jd2) {
  return geocentric(B, jd1, jd2);
}

template <Vsop2013Body B>
std::expected<StateVector, AstroError> Vsop2013Planet<B>::geocentric_state(double jd1, double jd2) {
  const auto g0 = geocentric(B, jd1, jd2);
  if (!g0) return std::unexpected(g0.error());
  const auto gm = geocentric(B, jd1, jd2 - kStep);
  if (!gm) return std::unexpected(gm.error());
  const auto gp = geocentric(B, jd1, jd2 + kStep);
  if (!gp) return std::unexpected(gp.error());
  return StateVector{*g0, central_difference(*gm, *gp)};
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
