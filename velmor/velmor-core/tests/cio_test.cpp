// CIP X, Y, the CIO locator s, the equation of the origins and the
// GCRS-to-CIRS matrix: published values, limits and texts, then sweeps
// against ERFA (eraXys06a, eraS06, eraEo06a, eraEors, eraC2ixys, eraXy06).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <erfa.h>
#include <fmt/format.h>

#include "cio/detail/s06_series.hpp"
#include "pn_oracle.hpp"
#include "velmor_core/cio.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_core/precession/iau2006.hpp"

namespace {

using velmor_core::cio::CioSolution;
using velmor_core::cio::gcrs_to_cirs_matrix;
using velmor_core::cio::coordinates::CipCoordinates;
using velmor_core::cio::locator::CioLocator;
using velmor_core::cio::origins::EquationOfOrigins;
using velmor_core::errors::AstroError;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::nutation::iau2006a::NutationIAU2006A;
using velmor_core::precession::iau2006::PrecessionIAU2006;
using pn_oracle::max_abs_diff;

// The IAU 2006/2000A NPB matrix at a TT date, as every caller forms it.
RotationMatrix3 npb_at(double jd1, double jd2) {
  const auto nut = *NutationIAU2006A::compute(jd1, jd2);
  return PrecessionIAU2006::npb_matrix_iau2006a(pn_oracle::century(jd1, jd2), nut.dpsi, nut.deps);
}

// TT (2400000.5, 53736.0): values quoted with the model at 8 to 10 digits
// (as in SOFA's t_sofa_c checks of xys06a and eo06a); tolerances are half a
// unit of the last quoted digit.
TEST(Cio, QuotedSolution) {
  const double t = pn_oracle::century(2400000.5, 53736.0);
  const auto sol = CioSolution::calculate(npb_at(2400000.5, 53736.0), t);
  ASSERT_TRUE(sol.has_value());
  EXPECT_NEAR(sol->cip.x, 5.791308483e-4, 5e-14);
  EXPECT_NEAR(sol->cip.y, 4.020580099e-5, 5e-15);
  EXPECT_NEAR(sol->s, -1.2200323e-8, 5e-16);
  EXPECT_NEAR(sol->eo, -1.332882372e-3, 5e-13);
}

// s for given X, Y and at the origin of time (the constant parts alone).
TEST(Cio, QuotedLocator) {
  struct Case {
    double t, x, y, s, tol;
  };
  const Case cases[] = {
      // SOFA's check of s06, quoted to 13 digits.
      {pn_oracle::century(2400000.5, 53736.0), 0.5791308486706011e-3, 0.4020579816732961e-4, -1.220032213076e-8,
       5e-21},
      // 94 µas less the cosine coefficients of the t⁰ terms at zero arguments.
      {0.0, 0.0, 0.0, -9.7566522e-9, 5e-17},
  };
  for (const auto& c : cases) {
    const auto s = CioLocator{c.t}.calculate(c.x, c.y);
    ASSERT_TRUE(s.has_value());
    EXPECT_NEAR(*s, c.s, c.tol) << "t = " << c.t;
  }
}

TEST(Cio, SeriesTablesHoldThePublishedTerms) {
  namespace d = velmor_core::cio::detail;
  EXPECT_EQ(d::kCioTermCounts, (std::array<std::size_t, 5>{d::kCioTerms0.size(), d::kCioTerms1.size(),
                                                          d::kCioTerms2.size(), d::kCioTerms3.size(),
                                                          d::kCioTerms4.size()}));
  const std::array<std::int8_t, 8> om{0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(d::kCioTerms0[0].n, om);
  EXPECT_EQ(d::kCioTerms0[0].s, -0.00264073);
  EXPECT_EQ(d::kCioTerms0[0].c, 0.00000039);
  EXPECT_EQ(d::kCioTerms2[0].n, om);
  EXPECT_EQ(d::kCioTerms2[0].s, 0.00074352);
  EXPECT_EQ(d::kCioTerms2[0].c, -0.00000017);
}

RotationMatrix3 with_third_row(double x, double y) {
  return RotationMatrix3::from_rows({1, 0, 0}, {0, 1, 0}, {x, y, std::sqrt(1 - x * x - y * y)});
}

// The range checks: limit values pass, beyond them a MathError with the
// value in its text; NaN passes both checks.
TEST(Cio, RangeLimits) {
  EXPECT_TRUE(CipCoordinates::from_npb_matrix(with_third_row(0.2, -0.2)).has_value());
  EXPECT_TRUE(CipCoordinates::from_npb_matrix(with_third_row(std::nan(""), 0.0)).has_value());
  const auto bad = CipCoordinates::from_npb_matrix(with_third_row(0.25, 0.0));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), AstroError::math_error("CIP coordinate extraction",
                                                velmor_core::errors::MathErrorKind::InvalidInput,
                                                "CIP coordinates out of reasonable range: X=0.250000, Y=0.000000"));
  EXPECT_EQ(display(bad.error()),
            "Math error in CIP coordinate extraction (InvalidInput): CIP coordinates out of reasonable range: "
            "X=0.250000, Y=0.000000");

  EXPECT_TRUE(CioLocator{20.0}.calculate(0.0, 0.0).has_value());
  EXPECT_TRUE(CioLocator{-20.0}.calculate(0.0, 0.0).has_value());
  EXPECT_TRUE(CioLocator{std::nan("")}.calculate(0.0, 0.0).has_value());
  const auto far = CioLocator{25.0}.calculate(0.0, 0.0);
  ASSERT_FALSE(far.has_value());
  EXPECT_EQ(display(far.error()),
            "Math error in CIO locator calculation (InvalidInput): Time too far from J2000.0 for CIO locator: 25.0 "
            "centuries");
  EXPECT_EQ(CioLocator{-20.5}.calculate(0.0, 0.0).error(),
            AstroError::math_error("CIO locator calculation", velmor_core::errors::MathErrorKind::InvalidInput,
                                   "Time too far from J2000.0 for CIO locator: -20.5 centuries"));

  // The solution passes the first failure on unchanged.
  EXPECT_EQ(CioSolution::calculate(with_third_row(0.25, 0.0), 0.0).error(), bad.error());
  EXPECT_EQ(CioSolution::calculate(RotationMatrix3::identity(), 25.0).error(), far.error());
}

// At the ends of the locator's span the real pole is still inside the
// CIP range check (|X| about 0.19 rad).
TEST(Cio, SolutionAtTheEndsOfTheSpan) {
  for (double t : {-20.0, 20.0}) {
    const auto sol = CioSolution::calculate(npb_at(2451545.0, t * 36525.0), t);
    ASSERT_TRUE(sol.has_value()) << t;
    EXPECT_GT(std::fabs(sol->cip.x), 0.15) << t;
    EXPECT_LE(std::fabs(sol->cip.x), 0.2) << t;
  }
}

TEST(Cio, TextForm) {
  EXPECT_EQ(display(CipCoordinates{4.84813681109536e-6, 0.0}), "CIP(X=1.000\", Y=0.000\")");
  EXPECT_EQ(display(CipCoordinates{-5.791308483e-4, 4.020580099e-5}), "CIP(X=-119.454\", Y=8.293\")");
}

TEST(Cio, GcrsToCirsAtThePole) {
  EXPECT_EQ(gcrs_to_cirs_matrix(0.0, 0.0, 0.0), RotationMatrix3::identity());
  RotationMatrix3 r3 = RotationMatrix3::identity();
  r3.rotate_z(-1.5e-8);
  EXPECT_EQ(gcrs_to_cirs_matrix(0.0, 0.0, 1.5e-8), r3);
}

// The equation of the origins of a matrix with p = q = 0 is s itself.
TEST(Cio, EquationOfOriginsDegenerateMatrix) {
  const RotationMatrix3 zero = RotationMatrix3::from_rows({0, 0, 0}, {0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(EquationOfOrigins::from_npb_and_locator(zero, 3e-9).radians, 3e-9);
}

// Sweeps over 1800–2200 against ERFA, which computes the same quantities
// by the same steps. Measured worst differences: X, Y 8.7e-19 (the NPB
// matrix's last bits), eo 1.7e-18, s, eors and c2ixys identical.
TEST(Cio, MatchesErfaOver1800To2200) {
  constexpr double kTol = 1e-17;
  double wx = 0, ws = 0, weo = 0, wc2i = 0, wxy = 0;
  for (const auto& [jd1, jd2] : pn_oracle::sweep_epochs(200)) {
    const double t = pn_oracle::century(jd1, jd2);
    const RotationMatrix3 npb = npb_at(jd1, jd2);
    const auto sol = CioSolution::calculate(npb, t);
    ASSERT_TRUE(sol.has_value()) << jd1 << " + " << jd2;
    double x, y, s;
    eraXys06a(jd1, jd2, &x, &y, &s);
    wx = std::max({wx, std::fabs(sol->cip.x - x), std::fabs(sol->cip.y - y)});
    // s from ERFA's own X, Y, isolating the locator series.
    ws = std::max(ws, std::fabs(*CioLocator{t}.calculate(x, y) - eraS06(jd1, jd2, x, y)));
    weo = std::max(weo, std::fabs(sol->eo - eraEo06a(jd1, jd2)));
    double rnpb[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rnpb[i][j] = npb.get(i, j);
    weo = std::max(weo, std::fabs(EquationOfOrigins::from_npb_and_locator(npb, sol->s).radians - eraEors(rnpb, sol->s)));
    double c2i[3][3];
    eraC2ixys(sol->cip.x, sol->cip.y, sol->s, c2i);
    wc2i = std::max(wc2i, max_abs_diff(gcrs_to_cirs_matrix(sol->cip.x, sol->cip.y, sol->s), c2i));
    // X, Y from the matrix against the IAU 2006/2000A series for X, Y: the
    // two are different realisations of the same model.
    double xs, ys;
    eraXy06(jd1, jd2, &xs, &ys);
    wxy = std::max({wxy, std::fabs(sol->cip.x - xs), std::fabs(sol->cip.y - ys)});
    ASSERT_LE(std::max({wx, ws, weo, wc2i}), kTol) << "at " << jd1 << " + " << jd2;
  }
  // Measured 4.4e-11 rad (9 µas) over 1800–2200: the series and the
  // matrix differ by the terms each neglects.
  EXPECT_LE(wxy, 5e-11);
  RecordProperty("worst_xy", fmt::format("{:.3e}", wx));
  RecordProperty("worst_s", fmt::format("{:.3e}", ws));
  RecordProperty("worst_eo", fmt::format("{:.3e}", weo));
  RecordProperty("worst_c2ixys", fmt::format("{:.3e}", wc2i));
  RecordProperty("worst_xy06_series", fmt::format("{:.3e}", wxy));
}

}  // namespace
