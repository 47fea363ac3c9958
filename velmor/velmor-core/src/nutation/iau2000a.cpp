/*
 * Sums the luni-solar and planetary nutation series for a two-part Julian date, giving angles in
 * radians and rates in radians per Julian century. compute takes its angles from
 * compute_with_rates, which returns the thread's last result or runs uncached_with_rates, where
 * values and derivatives are summed together. compute_lunisolar and compute_planetary give each
 * part alone, without rates, and lie outside that path. The series formulas therefore stand in two
 * places and must be changed together.
 */
#include "velmor_core/nutation/iau2000a.hpp"

#include <cmath>
#include <cstdint>

#include "detail/fundamental_args.hpp"
#include "velmor_core/fast_trig.hpp"
#include "nutation/detail/series.hpp"

namespace velmor_core::nutation::iau2000a {

namespace {

namespace fa = velmor_core::detail;
using namespace velmor_core::nutation::detail;

// 0.1 microarcsecond in radians.
constexpr double kUnitToRad = 4.84813681109536e-13;

// A luni-solar term's argument Σ n·(l, l′, F, D, Ω) reduced by 2π, as SOFA nut00a forms it.
double lunisolar_argument(const LunisolarTerm& x, double l, double lp, double f, double d, double om) {
  // fmod keeps the sign of the sum, so the result lies in (-2π, 2π), not [0, 2π).
  return std::fmod(static_cast<double>(x.nl) * l + static_cast<double>(x.nlp) * lp + static_cast<double>(x.nf) * f +
                       static_cast<double>(x.nd) * d + static_cast<double>(x.nom) * om,
                   fa::kTwoPi);
}

}  // namespace

NutationAngles NutationIAU2000A::compute_lunisolar(double l, double lp, double f, double d, double om, double t) {
  // Smallest terms first, as in SOFA nut00a, so the big ones are added last.
  double dp = 0.0;
  double de = 0.0;
  // The test reads i before the decrement, so the body sees 677 down to 0 and the unsigned index
  // is never used after wrapping.
  for (std::size_t i = kLunisolarCount; i-- > 0;) {
    const LunisolarTerm& x = kLunisolarTerms[i];
    const double arg = lunisolar_argument(x, l, lp, f, d, om);
    const auto [s, c] = velmor_core::fast_trig::sincos_in_range(arg);
    dp += (x.sp + x.spt * t) * s + x.cp * c;
    de += (x.ce + x.cet * t) * c + x.se * s;
  }
  return {dp * kUnitToRad, de * kUnitToRad};
}

NutationAngles NutationIAU2000A::compute_planetary(double t) {
  // l, F, D, Ω of the MHB2000 planetary theory and its Neptune longitude;
  // the other planets are those of the IERS Conventions 2003.
  const double al = std::fmod(2.35555598 + 8328.6914269554 * t, fa::kTwoPi);
  const double af = std::fmod(1.627905234 + 8433.466158131 * t, fa::kTwoPi);
  const double ad = std::fmod(5.198466741 + 7771.3771468121 * t, fa::kTwoPi);
  const double aom = std::fmod(2.18243920 - 33.757045 * t, fa::kTwoPi);
  const double apa = fa::fa_pa(t);
  const double alme = fa::fa_me(t);
  const double alve = fa::fa_ve(t);
  const double alea = fa::fa_e(t);
  const double alma = fa::fa_ma(t);
  const double alju = fa::fa_ju(t);
  const double alsa = fa::fa_sa(t);
  const double alur = fa::fa_ur(t);
  const double alne = std::fmod(5.321159000 + 3.8127774000 * t, fa::kTwoPi);
  // The order must match PlanetaryTerm::n, which pairs multiplier j with argument j: pA comes last
  // although it is computed before the planets.
  const double args[13] = {al, af, ad, aom, alme, alve, alea, alma, alju, alsa, alur, alne, apa};

  double dp = 0.0;
  double de = 0.0;
  for (std::size_t i = kPlanetaryCount; i-- > 0;) {
    const PlanetaryTerm& x = kPlanetaryTerms[i];
    double sum = 0.0;
    for (std::size_t j = 0; j < 13; ++j) sum += static_cast<double>(x.n[j]) * args[j];
    const double arg = std::fmod(sum, fa::kTwoPi);
    const auto [s, c] = velmor_core::fast_trig::sincos_in_range(arg);
    dp += static_cast<double>(x.sp) * s + static_cast<double>(x.cp) * c;
    de += static_cast<double>(x.se) * s + static_cast<double>(x.ce) * c;
  }
  return {dp * kUnitToRad, de * kUnitToRad};
}

namespace {

thread_local std::uint64_t series_count = 0;

// Differentiates both series term by term in the same loops that sum them, so one sine and cosine
// per term serve the angle and its rate.
NutationRates uncached_with_rates(double jd1, double jd2) {
  ++series_count;
  // J2000.0 is taken from jd1 before jd2 is added, which keeps the fine digits of jd2. For
  // 2400000.5 and 53736.0 this is (-51544.5 + 53736.0) / 36525 = 0.06.
  const double t = ((jd1 - 2451545.0) + jd2) / 36525.0;
  // The luni-solar series as compute_lunisolar, with each term's rate.
  const double l = fa::fa_l(t), lp = fa::fa_lp_mhb(t), f = fa::fa_f(t), d = fa::fa_d_mhb(t), om = fa::fa_om(t);
  const double lr = fa::fa_l_rate(t), lpr = fa::fa_lp_rate(t), fr = fa::fa_f_rate(t), dr = fa::fa_d_rate(t),
               omr = fa::fa_om_rate(t);
  double dp = 0.0, de = 0.0, dpr = 0.0, der = 0.0;
  for (std::size_t i = kLunisolarCount; i-- > 0;) {
    const LunisolarTerm& x = kLunisolarTerms[i];
    const double arg = lunisolar_argument(x, l, lp, f, d, om);
    // The rate of the argument takes the same multipliers but no fmod: dropping whole turns shifts
    // the argument by a constant and leaves its derivative alone.
    const double rate = static_cast<double>(x.nl) * lr + static_cast<double>(x.nlp) * lpr +
                        static_cast<double>(x.nf) * fr + static_cast<double>(x.nd) * dr +
                        static_cast<double>(x.nom) * omr;
    const auto [s, c] = velmor_core::fast_trig::sincos_in_range(arg);
    const double ap = x.sp + x.spt * t;
    const double ae = x.ce + x.cet * t;
    dp += ap * s + x.cp * c;
    de += ae * c + x.se * s;
    // Product rule on ap·sin + cp·cos: the amplitude ap changes by spt per century, and the
    // argument by rate.
    dpr += x.spt * s + (ap * c - x.cp * s) * rate;
    // Here the cosine carries the amplitude that varies with time, so its derivative brings in
    // -ae·s, with cet as the amplitude's own rate.
    der += x.cet * c + (x.se * c - ae * s) * rate;
  }
  // The planetary series as compute_planetary.
  const double args[13] = {std::fmod(2.35555598 + 8328.6914269554 * t, fa::kTwoPi),
                           std::fmod(1.627905234 + 8433.466158131 * t, fa::kTwoPi),
                           std::fmod(5.198466741 + 7771.3771468121 * t, fa::kTwoPi),
                           std::fmod(2.18243920 - 33.757045 * t, fa::kTwoPi),
                           fa::fa_me(t),
                           fa::fa_ve(t),
                           fa::fa_e(t),
                           fa::fa_ma(t),
                           fa::fa_ju(t),
                           fa::fa_sa(t),
                           fa::fa_ur(t),
                           std::fmod(5.321159000 + 3.8127774000 * t, fa::kTwoPi),
                           fa::fa_pa(t)};
  // Same order as args. The literal rates repeat the linear coefficients used there, so a changed
  // argument needs its rate changed too.
  const double rates[13] = {8328.6914269554, 8433.466158131, 7771.3771468121, -33.757045, fa::kFaMeRate,
                            fa::kFaVeRate,   fa::kFaERate,   fa::kFaMaRate,   fa::kFaJuRate, fa::kFaSaRate,
                            fa::kFaUrRate,   3.8127774000,   fa::fa_pa_rate(t)};
  double pp = 0.0, pe = 0.0, ppr = 0.0, per = 0.0;
  for (std::size_t i = kPlanetaryCount; i-- > 0;) {
    const PlanetaryTerm& x = kPlanetaryTerms[i];
    double sum = 0.0;
    double rate = 0.0;
    for (std::size_t j = 0; j < 13; ++j) {
      sum += static_cast<double>(x.n[j]) * args[j];
      rate += static_cast<double>(x.n[j]) * rates[j];
    }
    const double arg = std::fmod(sum, fa::kTwoPi);
    const auto [s, c] = velmor_core::fast_trig::sincos_in_range(arg);
    pp += static_cast<double>(x.sp) * s + static_cast<double>(x.cp) * c;
    pe += static_cast<double>(x.se) * s + static_cast<double>(x.ce) * c;
    // Planetary amplitudes are constant in time, so only the argument's rate contributes.
    ppr += (static_cast<double>(x.sp) * c - static_cast<double>(x.cp) * s) * rate;
    per += (static_cast<double>(x.se) * c - static_cast<double>(x.ce) * s) * rate;
  }
  // Each series is scaled before the angles are added, as when the results of compute_planetary
  // and compute_lunisolar are summed; the rates are added first and scaled once.
  return NutationRates{pp * kUnitToRad + dp * kUnitToRad, pe * kUnitToRad + de * kUnitToRad,
                       (ppr + dpr) * kUnitToRad, (per + der) * kUnitToRad};
}

}  // namespace

// The last date asked for on this thread is kept: the sidereal time, the
// obliquity and every apparent place of one instant take the same nutation.
NutationRates NutationIAU2000A::compute_with_rates(double jd1, double jd2) {
  // One entry per thread, so no lock is needed, but callers that alternate between two dates
  // recompute each time. The valid flag keeps a first request for 0.0 + 0.0 from matching the
  // empty entry.
  thread_local struct {
    double jd1 = 0.0;
    double jd2 = 0.0;
    bool valid = false;
    NutationRates value{};
  } last;
  // Both halves are compared exactly: 2451545.0 + 0.5 and 2451545.5 + 0.0 are the same instant but
  // count as different dates. A NaN date never matches and is always recomputed.
  if (!last.valid || last.jd1 != jd1 || last.jd2 != jd2) {
    last.value = uncached_with_rates(jd1, jd2);
    last.jd1 = jd1;
    last.jd2 = jd2;
    last.valid = true;
  }
  return last.value;
}

// Counts full evaluations on the calling thread only; a repeated date served from the kept result
// does not raise it.
std::uint64_t NutationIAU2000A::series_evaluations() { return series_count; }

std::expected<NutationAngles, AstroError> NutationIAU2000A::compute(double jd1, double jd2) {
  const NutationRates n = compute_with_rates(jd1, jd2);
  return NutationAngles{n.dpsi, n.deps};
}

}  // namespace velmor_core::nutation::iau2000a
