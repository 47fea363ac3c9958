// IAU 2000A, 2000B and 2006A nutation: published values, the built-in series
// tables, and sweeps against ERFA (eraNut00a, eraNut00b, eraNut06a), which
// implement the same SOFA algorithms; the differences are rounding only.
#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>
#include <fmt/format.h>

#include "nutation/detail/series.hpp"
#include "pn_oracle.hpp"
#include "velmor_core/nutation/iau2000a.hpp"
#include "velmor_core/nutation/iau2000b.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_core/nutation/types.hpp"

namespace {

using velmor_core::nutation::iau2000a::NutationIAU2000A;
using velmor_core::nutation::iau2000b::NutationIAU2000B;
using velmor_core::nutation::iau2006a::NutationIAU2006A;
using velmor_core::nutation::types::NutationAngles;
using velmor_core::nutation::types::NutationModel;
namespace series = velmor_core::nutation::detail;

using Model = NutationModel::Kind;

// Values quoted with the model (and in SOFA's t_sofa_c checks) at 13 digits;
// 5e-18 rad is half a unit of the last quoted digit of Δψ ≈ 1e-5.
struct Quoted {
  const char* name;
  Model model;
  double jd1, jd2;
  double dpsi, deps, tol;
};

const Quoted kQuoted[] = {
    {"2000A MJD 53736", Model::IAU2000A, 2400000.5, 53736.0, -0.9630909107115518431e-5, 0.4063239174001678710e-4,
     5e-18},
    {"2000B MJD 53736", Model::IAU2000B, 2400000.5, 53736.0, -0.9632552291148362783e-5, 0.4063197106621159367e-4,
     5e-18},
    {"2006A MJD 53736", Model::IAU2006A, 2400000.5, 53736.0, -0.9630912025820308797e-5, 0.4063238496887249798e-4,
     5e-18},
    // At J2000.0 the value is quoted to 11 digits: 5e-16 is half its last unit.
    {"2000A J2000", Model::IAU2000A, 2451545.0, 0.0, -6.7544224264e-5, -2.7970831192e-5, 5e-16},
};

TEST(Nutation, QuotedValues) {
  for (const auto& q : kQuoted) {
    const auto r = NutationModel{q.model}.compute(q.jd1, q.jd2);
    ASSERT_TRUE(r.has_value()) << q.name;
    EXPECT_NEAR(r->dpsi, q.dpsi, q.tol) << q.name;
    EXPECT_NEAR(r->deps, q.deps, q.tol) << q.name;
  }
}

// Each model against its ERFA routine at 400 epochs. Measured worst
// difference 2.7e-20 rad for each model (a few ulps of Δε: the 0.1 µas
// factor 4.84813681109536e-13 is one ulp from SOFA's DAS2R/1e7); 1e-19
// leaves room and still catches any changed coefficient (one unit of the
// tables is 4.8e-13 rad).
TEST(Nutation, MatchesErfaOver1800To2200) {
  struct Case {
    Model model;
    void (*oracle)(double, double, double*, double*);
  };
  const Case cases[] = {{Model::IAU2000A, eraNut00a}, {Model::IAU2000B, eraNut00b}, {Model::IAU2006A, eraNut06a}};
  constexpr double kTol = 1e-19;
  for (const auto& c : cases) {
    double worst = 0.0;
    for (const auto& [jd1, jd2] : pn_oracle::sweep_epochs(400)) {
      double dp = 0, de = 0;
      c.oracle(jd1, jd2, &dp, &de);
      const auto r = NutationModel{c.model}.compute(jd1, jd2);
      ASSERT_TRUE(r.has_value());
      worst = std::max({worst, std::fabs(r->dpsi - dp), std::fabs(r->deps - de)});
      ASSERT_NEAR(r->dpsi, dp, kTol) << "model " << int(c.model) << " at " << jd1 << " + " << jd2;
      ASSERT_NEAR(r->deps, de, kTol) << "model " << int(c.model) << " at " << jd1 << " + " << jd2;
    }
    RecordProperty("worst_model_" + std::to_string(int(c.model)), fmt::format("{:.3e}", worst));
  }
}

// The selector gives exactly the named model's result.
TEST(Nutation, ModelSelectorIsTheNamedModel) {
  const double jd1 = 2400000.5, jd2 = 60310.25;
  const NutationAngles a = *NutationIAU2000A::compute(jd1, jd2);
  const NutationAngles b = *NutationIAU2000B::compute(jd1, jd2);
  const NutationAngles c = *NutationIAU2006A::compute(jd1, jd2);
  EXPECT_EQ(*NutationModel{}.compute(jd1, jd2), a);
  EXPECT_EQ(*NutationModel{Model::IAU2000A}.compute(jd1, jd2), a);
  EXPECT_EQ(*NutationModel{Model::IAU2000B}.compute(jd1, jd2), b);
  EXPECT_EQ(*NutationModel{Model::IAU2006A}.compute(jd1, jd2), c);
}

// The two partial series add up to the whole, with the MHB2000 arguments of
// nut00a (l′ and D constants 1287104.79305″ and 1072260.70369″).
TEST(Nutation, PartialSeriesSumToTheWhole) {
  const double jd1 = 2451545.0, jd2 = -3650.5;
  const double t = pn_oracle::century(jd1, jd2);
  const double l = eraFal03(t), f = eraFaf03(t), om = eraFaom03(t);
  const double lp = std::fmod(1287104.79305 + t * (129596581.0481 + t * (-0.5532 + t * (0.000136 + t * -0.00001149))),
                              1296000.0) * 4.84813681109536e-6;
  const double d = std::fmod(1072260.70369 + t * (1602961601.2090 + t * (-6.3706 + t * (0.006593 + t * -0.00003169))),
                             1296000.0) * 4.84813681109536e-6;
  const NutationAngles ls = NutationIAU2000A::compute_lunisolar(l, lp, f, d, om, t);
  const NutationAngles pl = NutationIAU2000A::compute_planetary(t);
  const NutationAngles all = *NutationIAU2000A::compute(jd1, jd2);
  EXPECT_EQ(pl.dpsi + ls.dpsi, all.dpsi);
  EXPECT_EQ(pl.deps + ls.deps, all.deps);
  // The planetary part is below a milliarcsecond.
  EXPECT_LT(std::fabs(pl.dpsi), 1e-8);
}

// Rows quoted with the published series (IERS Conventions 2003, Chapter 5).
TEST(Nutation, SeriesTablesHoldThePublishedRows) {
  ASSERT_EQ(series::kLunisolarTerms.size(), 678u);
  ASSERT_EQ(series::kPlanetaryTerms.size(), 687u);
  const auto& first = series::kLunisolarTerms[0];
  EXPECT_EQ((std::array<int, 5>{first.nl, first.nlp, first.nf, first.nd, first.nom}), (std::array<int, 5>{0, 0, 0, 0, 1}));
  EXPECT_EQ((std::array<double, 6>{first.sp, first.spt, first.cp, first.ce, first.cet, first.se}),
            (std::array<double, 6>{-172064161, -174666, 33386, 92052331, 9086, 15377}));
  // The row (−2, 0, 2, 2, 2 | 1383, 0, −2, −594, 0, −2) is the 75th of the
  // published order; the 77th, the last one IAU 2000B keeps, is (1, 1, 2, −2, 2 | 1290, 0, 0, −556, 0, 0).
  const auto& r75 = series::kLunisolarTerms[74];
  EXPECT_EQ((std::array<double, 11>{double(r75.nl), double(r75.nlp), double(r75.nf), double(r75.nd), double(r75.nom),
                                    r75.sp, r75.spt, r75.cp, r75.ce, r75.cet, r75.se}),
            (std::array<double, 11>{-2, 0, 2, 2, 2, 1383, 0, -2, -594, 0, -2}));
  const auto& r77 = series::kLunisolarTerms[76];
  EXPECT_EQ((std::array<double, 11>{double(r77.nl), double(r77.nlp), double(r77.nf), double(r77.nd), double(r77.nom),
                                    r77.sp, r77.spt, r77.cp, r77.ce, r77.cet, r77.se}),
            (std::array<double, 11>{1, 1, 2, -2, 2, 1290, 0, 0, -556, 0, 0}));
  const auto& p = series::kPlanetaryTerms[0];
  EXPECT_EQ((std::array<int, 17>{p.n[0], p.n[1], p.n[2], p.n[3], p.n[4], p.n[5], p.n[6], p.n[7], p.n[8], p.n[9],
                                 p.n[10], p.n[11], p.n[12], p.sp, p.cp, p.se, p.ce}),
            (std::array<int, 17>{0, 0, 0, 0, 0, 0, 8, -16, 4, 5, 0, 0, 0, 1440, 0, 0, 0}));
}

// Far epochs still give finite angles (the core applies no limit); a NaN
// date gives NaN, never a failure.
TEST(Nutation, NoEpochLimitInTheCore) {
  const auto far = NutationIAU2006A::compute(2451545.0 + 913125.0, 0.0);
  ASSERT_TRUE(far.has_value());
  EXPECT_TRUE(std::isfinite(far->dpsi));
  const auto nan = NutationIAU2000A::compute(std::nan(""), 0.0);
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(nan->dpsi));
}

}  // namespace

namespace {

// The angles of compute_with_rates are compute's, bit for bit; the rates match
// a central difference of compute over ±0.001 day. The rates reach 0.03 rad
// per century (the 13.7-day and 9.1-day terms); the difference's own
// truncation, h²/6 times the third derivative, leaves 1.5e-9 rad/cy
// (measured; 9.5e-8 at ±0.01 day, falling with h² as a truncation does).
TEST(Nutation, RatesInTheSamePass) {
  for (double day = -73000.0; day <= 73000.0; day += 3217.37) {
    for (auto [name, with, without] :
         {std::tuple{"2000A", &NutationIAU2000A::compute_with_rates, &NutationIAU2000A::compute},
          std::tuple{"2006A", &NutationIAU2006A::compute_with_rates, &NutationIAU2006A::compute}}) {
      const auto r = with(2451545.0, day);
      const auto a = *without(2451545.0, day);
      EXPECT_EQ(r.dpsi, a.dpsi) << name << " " << day;
      EXPECT_EQ(r.deps, a.deps) << name << " " << day;
      const double h = 0.001;
      const auto p = *without(2451545.0, day + h);
      const auto m = *without(2451545.0, day - h);
      const double per_century = 36525.0 / (2.0 * h);
      EXPECT_NEAR(r.dpsi_rate, (p.dpsi - m.dpsi) * per_century, 3e-9) << name << " " << day;
      EXPECT_NEAR(r.deps_rate, (p.deps - m.deps) * per_century, 3e-9) << name << " " << day;
    }
  }
}

}  // namespace
