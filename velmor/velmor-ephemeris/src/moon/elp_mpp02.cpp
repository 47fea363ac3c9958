// ELP/MPP02 evaluation, after the authors' ELPMPP02.for (Chapront & Francou,
// SYRTE 2002): argument polynomials of the chosen fit, main problem plus
// perturbations per coordinate, spherical to rectangular on the mean ecliptic
// of date, then Laskar's P, Q precession to the mean ecliptic and equinox of
// J2000. Velocities are the analytic T-derivatives of every step. Sines and
// cosines of the terms come from velmor_core::fast_trig.
//
// Departure from the authors' program: the amplitudes are the raw published
// ones; the fit corrections of A through B1…B5 are not applied (0.2″ and
// 0.06 km at most against the complete solution).
#include "velmor_ephemeris/moon.hpp"

#include <cmath>

#include "moon/tables.hpp"
#include "platform_base/stop.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/fast_trig.hpp"

namespace velmor_ephemeris::moon {

namespace {

// Arcseconds in one radian.
constexpr double kRho = velmor_core::constants::kRadToArcsec;
// DE405 over ELP semi-major axis, 384747.961370173 / 384747.980674318.
constexpr double kRa0 = 0.9999999498265191;
// Precession constant added to W1's rate to form ζ, ″ per century
// (5029.0966″ of the theory less the fitted −0.29965″).
constexpr double kPrecession = 5028.79695;

using Poly = std::array<double, 5>;  // c0 … c4, arcseconds per century^k

// The published fit corrections of the lunar arguments (ELPMPP02.for, icor
// = 0 for LLR, 1 for DE405), arcseconds; gam, e, ep are the corrections of
// γ, e and e′ entering the mean motions of W2 and W3.
struct FitCorrections {
  double w1_0, w2_0, w3_0, eart_0, peri_0;
  double w1_1, gam, e, eart_1, ep, w2_1, w3_1;
  double w1_2, w1_3, w1_4, w2_2, w2_3, w3_2, w3_3;
};

constexpr FitCorrections kLlr{-0.10525, 0.16826, -0.10760, -0.04012, -0.04854, -0.32311, 0.00069,
                              0.00005,  0.01442, 0.00226,  0.08017,  -0.04317, -0.03794, 0.0,
                              0.0,      0.0,     0.0,      0.0,      0.0};
constexpr FitCorrections kDe405{-0.07008,    0.20794,     -0.07215,    -0.00033,    -0.00749,
                                -0.35106,    0.00085,     -0.00006,    0.00732,     0.00224,
                                0.08017,     -0.04317,    -0.03743,    -0.00018865, -0.00001024,
                                0.00470602,  -0.00025213, -0.00261070, -0.00010712};

// The fitted argument polynomials, in radians.
struct Arguments {
  Poly w1{};
  std::array<double, 20> delaunay{};  // D, F, l, l′
  std::array<double, 40> planets{};   // Mercury … Neptune
  Poly zeta{};
};

constexpr Arguments make_arguments(const FitCorrections& c) {
  // Mean longitude W1, perigee W2, node W3 of the Moon, mean longitude T and
  // perihelion ϖ′ of the Earth-Moon barycentre, before the fit (″, ″/cy^k).
  Poly w1{785939.95571, 1732559343.73604, -6.8084, 0.66040e-2, -0.31690e-4};
  Poly w2{300071.67475, 14643420.3171, -38.2631, -0.45047e-1, 0.21301e-3};
  Poly w3{450160.39816, -6967919.5383, 6.3590, 0.76250e-2, -0.31140e-4};
  Poly ea{361679.13885, 129597742.293, -0.0202, 0.9e-5, 0.15e-6};
  Poly pe{370574.45766, 1161.24342, 0.529265, -0.11814e-3, 0.11379e-4};

  // Mean motions of W2 and W3 follow the corrected constants through the
  // partial derivatives B′ of the theory (am = n′/n, α = a/a′).
  constexpr double am = 0.074801329;
  constexpr double alpha = 0.002571881;
  constexpr double xa = 2.0 * alpha / 3.0;
  constexpr double bp[5][2] = {{0.311079095, -0.103837907},
                               {-0.4482398e-2, 0.6682870e-3},
                               {-0.110248500e-2, -0.129807200e-2},
                               {0.1056062e-2, -0.1780280e-3},
                               {0.50928e-4, -0.37342e-4}};
  const double w1_1 = w1[1] / kRho;  // rad/cy
  const double x2 = w2[1] / w1[1];
  const double x3 = w3[1] / w1[1];
  const double y2 = am * bp[0][0] + xa * bp[4][0];
  const double y3 = am * bp[0][1] + xa * bp[4][1];
  const double cw2_1 = (x2 - y2) * c.w1_1 + (y2 / am) * c.eart_1 + w1_1 * bp[1][0] * c.gam +
                       w1_1 * bp[2][0] * c.e + w1_1 * bp[3][0] * c.ep;
  const double cw3_1 = (x3 - y3) * c.w1_1 + (y3 / am) * c.eart_1 + w1_1 * bp[1][1] * c.gam +
                       w1_1 * bp[2][1] * c.e + w1_1 * bp[3][1] * c.ep;

  w1[0] += c.w1_0;
  w1[1] += c.w1_1;
  w1[2] += c.w1_2;
  w1[3] += c.w1_3;
  w1[4] += c.w1_4;
  w2[0] += c.w2_0;
  w2[1] += cw2_1 + c.w2_1;
  w2[2] += c.w2_2;
  w2[3] += c.w2_3;
  w3[0] += c.w3_0;
  w3[1] += cw3_1 + c.w3_1;
  w3[2] += c.w3_2;
  w3[3] += c.w3_3;
  ea[0] += c.eart_0;
  ea[1] += c.eart_1;
  pe[0] += c.peri_0;

  Arguments a;
  for (int k = 0; k < 5; ++k) {
    const auto i = static_cast<std::size_t>(k);
    a.w1[i] = w1[i] / kRho;
    a.delaunay[i] = (w1[i] - ea[i]) / kRho;       // D
    a.delaunay[5 + i] = (w1[i] - w3[i]) / kRho;   // F
    a.delaunay[10 + i] = (w1[i] - w2[i]) / kRho;  // l
    a.delaunay[15 + i] = (ea[i] - pe[i]) / kRho;  // l′
    a.zeta[i] = w1[i] / kRho;
  }
  a.delaunay[0] += velmor_core::constants::kPi;  // D = W1 − T + 180°
  a.zeta[1] = (w1[1] + kPrecession) / kRho;

  // Planetary mean longitudes (VSOP82 in the theory's frame), ″ and ″/cy.
  constexpr double lon[8][2] = {
      {908103.216919, 538101628.66888},  // Mercury 252°15′03.216919″
      {655124.758419, 210664136.45777},  // Venus   181°58′44.758419″
      {361679.138850, 129597742.29300},  // EMB     100°27′59.138850″
      {1279563.642778, 68905077.65936},  // Mars    355°26′03.642778″
      {123665.379392, 10925660.57335},   // Jupiter  34°21′05.379392″
      {180278.902495, 4399609.33632},    // Saturn   50°04′38.902495″
      {1130584.354234, 1542482.57845},   // Uranus  314°03′04.354234″
      {1095656.808371, 786547.89700},    // Neptune 304°20′56.808371″
  };
  for (int p = 0; p < 8; ++p) {
    a.planets[static_cast<std::size_t>(5 * p)] = lon[p][0] / kRho;
    a.planets[static_cast<std::size_t>(5 * p + 1)] = lon[p][1] / kRho;
  }
  return a;
}

constexpr Arguments kLlrArguments = make_arguments(kLlr);
constexpr Arguments kDe405Arguments = make_arguments(kDe405);

const Arguments& arguments(bool de405_fit) { return de405_fit ? kDe405Arguments : kLlrArguments; }

// c0 + c1·T + c2·T² + c3·T³ + c4·T⁴ and its T-derivative.
inline double poly(const double* c, const std::array<double, 5>& t) {
  return c[0] + c[1] * t[1] + c[2] * t[2] + c[3] * t[3] + c[4] * t[4];
}
inline double poly_rate(const double* c, const std::array<double, 5>& t) {
  return c[1] + 2.0 * c[2] * t[1] + 3.0 * c[3] * t[2] + 4.0 * c[4] * t[3];
}

// The instant as days from J2000.0 in two parts, d = hi + lo (hi the larger),
// and T = d / 36525 with its powers.
struct Instant {
  double hi;
  double lo;
  std::array<double, 5> powers;
};

Instant instant_of(double hi, double lo) {
  const double t = (hi + lo) / 36525.0;
  return {hi, lo, {1.0, t, t * t, t * t * t, t * t * t * t}};
}

// Dekker's exact product without fused multiply-add: a·b = p + e.
struct Exact {
  double value;
  double error;
};
Exact two_product(double a, double b) {
  constexpr double kSplit = 134217729.0;  // 2²⁷ + 1
  const double p = a * b;
  const double ca = kSplit * a, ah = ca - (ca - a), al = a - ah;
  const double cb = kSplit * b, bh = cb - (cb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}
Exact two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// 2π in three parts, the first two of 32 bits (k·P1, k·P2 exact for |k| < 2²¹).
constexpr double kTwoPi1 = 6.2831853069365025;
constexpr double kTwoPi2 = 2.4308402025215864e-10;
constexpr double kTwoPi3 = 8.089064995183803e-21;

// One argument c0 + c1 T + … + c4 T⁴ reduced by whole turns, its linear part
// formed exactly: an argument of 10⁴ rad would otherwise carry 4e-12 rad of
// rounding, a millimetre of the Moon's distance. rate_per_day = c1 / 36525.
double argument(const double* c, double rate_per_day, const Instant& at) {
  const Exact p = two_product(rate_per_day, at.hi);
  const Exact s = two_sum(c[0], p.value);
  const double k = std::nearbyint(s.value / velmor_core::constants::kTwoPi);
  const double r = ((s.value - k * kTwoPi1) - k * kTwoPi2) - k * kTwoPi3;
  const auto& t = at.powers;
  return r + ((s.error + p.error + rate_per_day * at.lo) + (c[2] * t[2] + c[3] * t[3] + c[4] * t[4]));
}

}  // namespace

ElpMainTable main_table(ElpCoordinate coordinate) {
  switch (coordinate) {
    case ElpCoordinate::Longitude: return detail::kMainLongitude;
    case ElpCoordinate::Latitude: return detail::kMainLatitude;
    case ElpCoordinate::Distance: break;
  }
  return detail::kMainDistance;
}

const ElpPertTable& pert_table(ElpCoordinate coordinate) {
  switch (coordinate) {
    case ElpCoordinate::Longitude: return detail::kPertLongitude;
    case ElpCoordinate::Latitude: return detail::kPertLatitude;
    case ElpCoordinate::Distance: break;
  }
  return detail::kPertDistance;
}

namespace {

// One main-problem table at the arguments and rates of D, F, l, l′.
SeriesValue main_sum(ElpMainTable table, const double* arg, const double* rate, bool cosine) {
  const double shift = cosine ? velmor_core::constants::kHalfPi : 0.0;
  double sum = 0.0;
  double sum_rate = 0.0;
  for (const ElpMainTerm& term : table) {
    double w = 0.0;
    double wr = 0.0;
    for (int i = 0; i < 4; ++i) {
      const double m = term.multipliers[static_cast<std::size_t>(i)];
      w += m * arg[i];
      wr += m * rate[i];
    }
    w += shift;  // a cosine
    const auto [sn, cs] = velmor_core::fast_trig::sincos(w);
    sum += term.amplitude * sn;
    sum_rate += term.amplitude * wr * cs;
  }
  return {sum, sum_rate};
}

// One perturbation table at the thirteen arguments and rates.
SeriesValue pert_sum(const ElpPertTable& table, const double (&arg)[13], const double (&rate)[13],
                     const std::array<double, 5>& powers) {
  double sum = 0.0;
  double sum_rate = 0.0;
  for (const ElpPertGroup& group : table) {
    const std::size_t k = group.power;
    if (k > 4) platform_base::stop("ELP/MPP02 perturbation group with a power of T above 4");
    const double tk = powers[k];
    const double tk1 = k > 0 ? static_cast<double>(k) * powers[k - 1] : 0.0;
    for (const ElpPertTerm& term : group.terms) {
      double w = 0.0;
      double wr = 0.0;
      for (int i = 0; i < 13; ++i) {
        const double m = term.multipliers[static_cast<std::size_t>(i)];
        w += m * arg[i];
        wr += m * rate[i];
      }
      w += term.phase;
      const auto [s, c] = velmor_core::fast_trig::sincos(w);
      sum += term.amplitude * tk * s;
      sum_rate += term.amplitude * tk * wr * c;
      if (k > 0) sum_rate += term.amplitude * tk1 * s;
    }
  }
  return {sum, sum_rate};
}

}  // namespace

SeriesValue ElpMpp02Moon::evaluate_main(ElpMainTable table, const std::array<double, 20>& delaunay,
                                        const std::array<double, 5>& powers, bool cosine) {
  // The four arguments and rates at T, then each term's combination.
  double arg[4];
  double rate[4];
  for (int i = 0; i < 4; ++i) {
    arg[i] = poly(&delaunay[static_cast<std::size_t>(5 * i)], powers);
    rate[i] = poly_rate(&delaunay[static_cast<std::size_t>(5 * i)], powers);
  }
  return main_sum(table, arg, rate, cosine);
}

SeriesValue ElpMpp02Moon::evaluate_pert(const ElpPertTable& table, const std::array<double, 20>& delaunay,
                                        const std::array<double, 40>& planets, const std::array<double, 5>& zeta,
                                        const std::array<double, 5>& powers) {
  double arg[13];
  double rate[13];
  for (int i = 0; i < 4; ++i) {
    arg[i] = poly(&delaunay[static_cast<std::size_t>(5 * i)], powers);
    rate[i] = poly_rate(&delaunay[static_cast<std::size_t>(5 * i)], powers);
  }
  for (int i = 0; i < 8; ++i) {
    arg[4 + i] = poly(&planets[static_cast<std::size_t>(5 * i)], powers);
    rate[4 + i] = poly_rate(&planets[static_cast<std::size_t>(5 * i)], powers);
  }
  arg[12] = poly(zeta.data(), powers);
  rate[12] = poly_rate(zeta.data(), powers);
  return pert_sum(table, arg, rate, powers);
}

StateVector ElpMpp02Moon::evaluate(bool de405_fit, double days) { return evaluate(de405_fit, days, 0.0); }

StateVector ElpMpp02Moon::evaluate(bool de405_fit, double days, double days_lo) {
  const Arguments& a = arguments(de405_fit);
  const Instant at = instant_of(days, days_lo);
  const std::array<double, 5>& pw = at.powers;
  const double t = pw[1];

  // The thirteen arguments reduced by whole turns, and their rates.
  double arg[13];
  double rate[13];
  const auto set = [&](int i, const double* c) {
    arg[i] = argument(c, c[1] / 36525.0, at);
    rate[i] = poly_rate(c, pw);
  };
  for (int i = 0; i < 4; ++i) set(i, &a.delaunay[static_cast<std::size_t>(5 * i)]);
  for (int i = 0; i < 8; ++i) set(4 + i, &a.planets[static_cast<std::size_t>(5 * i)]);
  set(12, a.zeta.data());
  // D, F, l, l′ lead the thirteen.
  const auto [ml, mlr] = main_sum(detail::kMainLongitude, arg, rate, false);
  const auto [mb, mbr] = main_sum(detail::kMainLatitude, arg, rate, false);
  const auto [mr, mrr] = main_sum(detail::kMainDistance, arg, rate, true);
  const auto [pl, plr] = pert_sum(detail::kPertLongitude, arg, rate, pw);
  const auto [pb, pbr] = pert_sum(detail::kPertLatitude, arg, rate, pw);
  const auto [pr, prr] = pert_sum(detail::kPertDistance, arg, rate, pw);

  // Spherical coordinates on the mean ecliptic of date from the fixed
  // departure point of J2000 (the mean longitude reduced by whole turns),
  // and their rates per century.
  const double v = argument(a.w1.data(), a.w1[1] / 36525.0, at) + (ml + pl) / kRho;
  const double vr = (mlr + plr) / kRho + poly_rate(a.w1.data(), pw);
  const double u = (mb + pb) / kRho;
  const double ur = (mbr + pbr) / kRho;
  const double r = kRa0 * (mr + pr);
  const double rr = kRa0 * (mrr + prr);

  const double cu = std::cos(u);
  const double su = std::sin(u);
  const double cv = std::cos(v);
  const double sv = std::sin(v);
  const double rcu = r * cu;
  const double x = rcu * cv;
  const double y = rcu * sv;
  const double z = r * su;
  const double rcur = rr * cu - r * su * ur;
  const double xr = rcur * cv - y * vr;
  const double yr = rcur * sv + x * vr;
  const double zr = rr * su + r * cu * ur;

  // Laskar's precession of the ecliptic (P, Q) to the mean ecliptic and
  // equinox of J2000 (Simon et al. 1994, as used by ELPMPP02.for).
  const double t5 = pw[4] * t;
  const double p = 1.0180391e-5 * t + 4.7020439e-7 * pw[2] - 5.417367e-10 * pw[3] - 2.507948e-12 * pw[4] +
                   4.63486e-15 * t5;
  const double q = -1.13469002e-4 * t + 1.2372674e-7 * pw[2] + 1.265417e-9 * pw[3] - 1.371808e-12 * pw[4] -
                   3.20334e-15 * t5;
  const double pr_ = 1.0180391e-5 + 9.4040878e-7 * t - 1.6252101e-9 * pw[2] - 1.0031792e-11 * pw[3] +
                     2.31743e-14 * pw[4];
  const double qr = -1.13469002e-4 + 2.4745348e-7 * t + 3.796251e-9 * pw[2] - 5.487232e-12 * pw[3] -
                    1.60167e-14 * pw[4];
  const double ra = 2.0 * std::sqrt(1.0 - p * p - q * q);
  const double rar = -4.0 * (p * pr_ + q * qr) / ra;

  const double m11 = 1.0 - 2.0 * p * p, m12 = 2.0 * p * q, m13 = p * ra;
  const double m21 = 2.0 * p * q, m22 = 1.0 - 2.0 * q * q, m23 = -q * ra;
  const double m31 = -p * ra, m32 = q * ra, m33 = 1.0 - 2.0 * p * p - 2.0 * q * q;
  const double d11 = -4.0 * p * pr_, d12 = 2.0 * (pr_ * q + p * qr), d13 = pr_ * ra + p * rar;
  const double d21 = d12, d22 = -4.0 * q * qr, d23 = -(qr * ra + q * rar);
  const double d31 = -d13, d32 = qr * ra + q * rar, d33 = -4.0 * (p * pr_ + q * qr);

  StateVector s;
  s.position = {m11 * x + m12 * y + m13 * z, m21 * x + m22 * y + m23 * z, m31 * x + m32 * y + m33 * z};
  s.velocity = {(d11 * x + d12 * y + d13 * z + m11 * xr + m12 * yr + m13 * zr) / 36525.0,
                (d21 * x + d22 * y + d23 * z + m21 * xr + m22 * yr + m23 * zr) / 36525.0,
                (d31 * x + d32 * y + d33 * z + m31 * xr + m32 * yr + m33 * zr) / 36525.0};
  return s;
}

// Days from J2000.0 in two parts, the larger first: (jd1 − 2451545) is exact
// for a Julian day number, and jd2 keeps the fraction.
std::expected<StateVector, AstroError> ElpMpp02Moon::geocentric_state(double jd1, double jd2) const {
  return evaluate(de405_fit, jd1 - 2451545.0, jd2);
}

std::expected<Vector3, AstroError> ElpMpp02Moon::geocentric_position(double jd1, double jd2) const {
  return evaluate(de405_fit, jd1 - 2451545.0, jd2).position;
}

std::expected<StateVector, AstroError> ElpMpp02Moon::geocentric_state_icrs(double jd1, double jd2) const {
  const StateVector s = evaluate(de405_fit, jd1 - 2451545.0, jd2);
  return StateVector{ecliptic_to_equatorial(s.position), ecliptic_to_equatorial(s.velocity)};
}

std::expected<Vector3, AstroError> ElpMpp02Moon::geocentric_position_icrs(double jd1, double jd2) const {
  return ecliptic_to_equatorial(evaluate(de405_fit, jd1 - 2451545.0, jd2).position);
}

Vector3 ecliptic_to_equatorial(const Vector3& v) {
  const double c = std::cos(kElpObliquityJ2000);
  const double s = std::sin(kElpObliquityJ2000);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

}  // namespace velmor_ephemeris::moon
