// IAU 2000 and IAU 2006 precession and the IAU 2006/2000A NPB matrix:
// published values, then sweeps against ERFA (eraBp00, eraBp06, eraFw2m,
// eraPnm06a), which follow the same SOFA algorithms.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <erfa.h>
#include <fmt/format.h>

#include "pn_oracle.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_core/precession/iau2000.hpp"
#include "velmor_core/precession/iau2006.hpp"

namespace {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::nutation::iau2006a::NutationIAU2006A;
using velmor_core::precession::iau2000::PrecessionIAU2000;
using velmor_core::precession::iau2006::PrecessionIAU2006;
using pn_oracle::max_abs_diff;

double max_offset_from_identity(const RotationMatrix3& m) {
  double worst = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(m.get(i, j) - (i == j ? 1.0 : 0.0)));
  return worst;
}

// Quoted elements: (model, t, which matrix, row, column, value, tolerance).
// Tolerances are half a unit of the last quoted digit.
struct QuotedElement {
  const char* what;
  int model;  // 2000 or 2006
  double t;
  char matrix;  // 'B' or 'P'
  int row, col;
  double value, tol;
};

const QuotedElement kQuotedPrecession[] = {
    {"2006 B(0,1)", 2006, 0.0, 'B', 0, 1, -7.07837e-8, 5e-14},
    {"2006 B(0,2)", 2006, 0.0, 'B', 0, 2, 8.05621e-8, 5e-14},
    {"2006 B(1,0)", 2006, 0.0, 'B', 1, 0, 7.07837e-8, 5e-14},
    {"2006 B(1,2)", 2006, 0.0, 'B', 1, 2, 3.30594e-8, 5e-14},
    {"2006 B(2,0)", 2006, 0.0, 'B', 2, 0, -8.05621e-8, 5e-14},
    {"2006 B(2,1)", 2006, 0.0, 'B', 2, 1, -3.30594e-8, 5e-14},
    {"2000 B(0,1)", 2000, 0.0, 'B', 0, 1, -7.0782797e-8, 5e-16},
    {"2000 B(0,2)", 2000, 0.0, 'B', 0, 2, 8.0562171e-8, 5e-16},
    {"2000 B(1,2)", 2000, 0.0, 'B', 1, 2, 3.3060415e-8, 5e-16},
    {"2006 P(0,0) t=0.1", 2006, 0.1, 'P', 0, 0, 0.999997027876, 5e-13},
    {"2006 P(0,1) t=0.1", 2006, 0.1, 'P', 0, 1, -0.002236103710, 5e-13},
    {"2006 P(0,2) t=0.1", 2006, 0.1, 'P', 0, 2, -0.000971637883, 5e-13},
};

TEST(Precession, QuotedElements) {
  for (const auto& q : kQuotedPrecession) {
    // t = 0.1 is 3652.5 days after J2000.0, exactly.
    const auto m = q.model == 2000 ? PrecessionIAU2000::compute(q.t)
                                   : PrecessionIAU2006::compute(2451545.0, q.t * 36525.0);
    ASSERT_TRUE(m.has_value()) << q.what;
    const RotationMatrix3& r = q.matrix == 'B' ? m->bias : m->precession;
    EXPECT_NEAR(r.get(q.row, q.col), q.value, q.tol) << q.what;
  }
}

// At J2000.0 the precession is the identity to rounding (IAU 2006 forms
// P = (P·B)·Bᵀ, measured 3.3e-16 off; IAU 2000 rotates by zero angles).
TEST(Precession, AtJ2000PrecessionVanishes) {
  const auto m6 = *PrecessionIAU2006::compute(2451545.0, 0.0);
  EXPECT_LE(max_offset_from_identity(m6.precession), 4.5e-16);
  EXPECT_EQ(m6.bias_precession, m6.bias);
  const auto m0 = *PrecessionIAU2000::compute(0.0);
  EXPECT_EQ(m0.precession, RotationMatrix3::identity());
  EXPECT_EQ(m0.bias_precession, m0.bias);
}

// The bias does not depend on the epoch, and the two models' biases differ
// (measured 8.9e-13 in element (0,1)).
TEST(Precession, BiasIsConstantAndModelSpecific) {
  const RotationMatrix3 b6 = PrecessionIAU2006::compute(2451545.0, 0.0)->bias;
  const RotationMatrix3 b0 = PrecessionIAU2000::compute(0.0)->bias;
  for (double t : {-20.0, -1.5, 0.37, 30.0}) {
    EXPECT_EQ(PrecessionIAU2006::compute(2451545.0, t * 36525.0)->bias, b6) << t;
    EXPECT_EQ(PrecessionIAU2000::compute(t)->bias, b0) << t;
  }
  EXPECT_NE(b6, b0);
  EXPECT_LT(std::fabs(b6.get(0, 1) - b0.get(0, 1)), 1e-11);
}

// B is the rotation of the constant angles written in radians:
// R3(γ̄₀), R1(φ̄₀), R3(−ψ̄₀), R1(−ε₀).
TEST(Precession, BiasFromItsRadianAngles) {
  const RotationMatrix3 b6 = PrecessionIAU2006::compute(2451545.0, 0.0)->bias;
  const RotationMatrix3 b = PrecessionIAU2006::fw_angles_to_matrix(-2.5660218513765524e-7, 0.4090926336600278,
                                                                    -2.0253091528350866e-7, 0.4090926006005829);
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = b.get(i, j);
  // The radian values are the arcsecond constants rounded to 17 digits;
  // measured identical.
  EXPECT_LE(max_abs_diff(b6, r), 1e-18);
}

// The NPB matrix with zero nutation is the bias-precession matrix.
TEST(Precession, NpbWithoutNutationIsBiasPrecession) {
  for (const auto& [jd1, jd2] : pn_oracle::sweep_epochs(8)) {
    const double t = pn_oracle::century(jd1, jd2);
    EXPECT_EQ(PrecessionIAU2006::npb_matrix_iau2006a(t, 0.0, 0.0), PrecessionIAU2006::compute(jd1, jd2)->bias_precession)
        << jd1 << " + " << jd2;
  }
}

// No epoch limit: thirty centuries out the matrices are still rotations.
TEST(Precession, NoEpochLimit) {
  const auto m = PrecessionIAU2006::compute(2451545.0 + 30 * 36525.0, 0.0);
  ASSERT_TRUE(m.has_value());
  EXPECT_TRUE(m->bias_precession.is_rotation_matrix(1e-12));
  const auto n = PrecessionIAU2006::compute(std::nan(""), 0.0);
  ASSERT_TRUE(n.has_value());
  EXPECT_TRUE(std::isnan(n->precession.get(0, 0)));
}

// The Fukushima-Williams rotation against eraFw2m over random angles
// (measured identical: the same four rotations in the same order).
TEST(Precession, FwRotationMatchesErfa) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> angle(-3.5, 3.5);
  for (int i = 0; i < 50; ++i) {
    const double g = angle(rng), p = angle(rng), s = angle(rng), e = angle(rng);
    double r[3][3];
    eraFw2m(g, p, s, e, r);
    EXPECT_LE(max_abs_diff(PrecessionIAU2006::fw_angles_to_matrix(g, p, s, e), r), 1e-18) << g << p << s << e;
  }
}

// Sweeps over 1800–2200 against ERFA. Measured worst element differences:
// bp00 and bp06 none, pnm06a 1.7e-18 (the last bits of the nutation angles
// it is given); 1e-17 sits just above, well inside the 1e-15 that the same
// algorithms must meet.
TEST(Precession, MatchesErfaOver1800To2200) {
  constexpr double kTol = 1e-17;
  double worst00 = 0, worst06 = 0, worst_npb = 0;
  for (const auto& [jd1, jd2] : pn_oracle::sweep_epochs(200)) {
    const double t = pn_oracle::century(jd1, jd2);
    double rb[3][3], rp[3][3], rbp[3][3];
    eraBp00(jd1, jd2, rb, rp, rbp);
    const auto m0 = *PrecessionIAU2000::compute(t);
    worst00 = std::max({worst00, max_abs_diff(m0.bias, rb), max_abs_diff(m0.precession, rp),
                        max_abs_diff(m0.bias_precession, rbp)});
    eraBp06(jd1, jd2, rb, rp, rbp);
    const auto m6 = *PrecessionIAU2006::compute(jd1, jd2);
    worst06 = std::max({worst06, max_abs_diff(m6.bias, rb), max_abs_diff(m6.precession, rp),
                        max_abs_diff(m6.bias_precession, rbp)});
    double npb[3][3];
    eraPnm06a(jd1, jd2, npb);
    const auto nut = *NutationIAU2006A::compute(jd1, jd2);
    worst_npb = std::max(worst_npb, max_abs_diff(PrecessionIAU2006::npb_matrix_iau2006a(t, nut.dpsi, nut.deps), npb));
    ASSERT_LE(std::max({worst00, worst06, worst_npb}), kTol) << "at " << jd1 << " + " << jd2;
  }
  RecordProperty("worst_bp00", fmt::format("{:.3e}", worst00));
  RecordProperty("worst_bp06", fmt::format("{:.3e}", worst06));
  RecordProperty("worst_pnm06a", fmt::format("{:.3e}", worst_npb));
}

}  // namespace

namespace {

// The mean obliquity against eraObl06 over ±10 centuries, and its rate and
// the NPB matrix's rate against central differences over ±0.5 day (the
// truncation of a difference of a smooth rotation is far below the
// tolerances: the nutation's 5.6-day term moves the matrix by 1e-10 per day,
// its second difference over a day by 1e-12).
TEST(Precession, MeanObliquityAndRates) {
  using velmor_core::precession::iau2006::mean_obliquity_iau2006;
  using velmor_core::precession::iau2006::mean_obliquity_rate_iau2006;
  for (double t = -10.0; t <= 10.0; t += 0.37) {
    EXPECT_NEAR(mean_obliquity_iau2006(t), eraObl06(2451545.0, t * 36525.0), 1e-15) << t;
    const double h = 0.5 / 36525.0;
    const double fd = (mean_obliquity_iau2006(t + h) - mean_obliquity_iau2006(t - h)) / (2.0 * h);
    EXPECT_NEAR(mean_obliquity_rate_iau2006(t), fd, 1e-9) << t;
  }
  // Nutation and its rate as the chain feeds them in: (Δψ, Δε) from the
  // series, rates by the same difference.
  for (double t : {-2.0, -0.4, 0.0, 0.24, 1.1, 3.0}) {
    const double h = 0.5 / 36525.0;
    const auto n0 = *NutationIAU2006A::compute(2451545.0, t * 36525.0);
    const auto nm = *NutationIAU2006A::compute(2451545.0, (t - h) * 36525.0);
    const auto np = *NutationIAU2006A::compute(2451545.0, (t + h) * 36525.0);
    const double dpsi_rate = (np.dpsi - nm.dpsi) / (2.0 * h);
    const double deps_rate = (np.deps - nm.deps) / (2.0 * h);
    const RotationMatrix3 rate =
        PrecessionIAU2006::npb_matrix_rate_iau2006a(t, n0.dpsi, n0.deps, dpsi_rate, deps_rate);
    const RotationMatrix3 mp = PrecessionIAU2006::npb_matrix_iau2006a(t + h, np.dpsi, np.deps);
    const RotationMatrix3 mm = PrecessionIAU2006::npb_matrix_iau2006a(t - h, nm.dpsi, nm.deps);
    double worst = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        worst = std::max(worst, std::fabs(rate.get(i, j) - (mp.get(i, j) - mm.get(i, j)) / (2.0 * h)));
    // Per century (the matrix moves by 0.024 per century): measured 1.7e-9,
    // the difference's own truncation.
    EXPECT_LT(worst, 5e-9) << t;
    // The one-pass form: the same matrix to the last bit, the same rate.
    const auto both = PrecessionIAU2006::npb_matrix_with_rate_iau2006a(t, n0.dpsi, n0.deps, dpsi_rate, deps_rate);
    const RotationMatrix3 m0 = PrecessionIAU2006::npb_matrix_iau2006a(t, n0.dpsi, n0.deps);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(both.matrix.get(i, j), m0.get(i, j)) << t << " " << i << j;
        EXPECT_EQ(both.rate.get(i, j), rate.get(i, j)) << t << " " << i << j;
      }
    }
  }
}

}  // namespace
