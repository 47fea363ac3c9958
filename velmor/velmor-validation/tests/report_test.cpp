// Error reports and the rendered comparison table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "velmor_validation/fixture.hpp"
#include "velmor_validation/report.hpp"

namespace {

using namespace velmor_validation::fixture;
using namespace velmor_validation::report;

// Checks the error measures between a reference and a computed state, the pass decision, the
// rendered table and the text forms of the request types. A small helper wraps a reference state
// and its tolerance in a fixture; ErrorReport::compute turns that and a computed state into
// errors, and ReportTable::push judges them against the tolerance. Some reports are filled in by
// hand, so that the pass rules and the number format are tested apart from the computation.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance holds the position bound in km first, then the velocity bound in km/s.
Fixture make(std::string name, StateVector reference, Tolerance tolerance) {
  Fixture f;
  f.name = std::move(name);
  f.reference = reference;
  f.tolerance = tolerance;
  f.source = SelfBaseline{"test"};
  return f;
}

const std::string kHeader =
    "fixture                                       pos_err_km    vel_err_km/s     ang_sep_mas    pass\n" +
    std::string(94, '-') + "\n";

// 1. The measures: equal states, a zero vector, a right angle, NaN.
TEST(ErrorReport, Compute) {
  struct Case {
    const char* what;
    StateVector reference, computed;
    // Filled in the order position error, velocity error, angle, reference distance. For "zero
    // reference" the offset (3, 4, 0) gives 5 km, and the angle to a zero vector is 0 by
    // convention.
    ErrorReport expected;
  };
  const Case cases[] = {
      {"equal", {1e8, 2e8, -3e7, 10, 20, 30}, {1e8, 2e8, -3e7, 10, 20, 30}, {0, 0, 0, std::sqrt(1e16 + 4e16 + 9e14)}},
      {"zero reference", {0, 0, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 1}, {5, 1, 0, 0}},
      {"zero computed", {3, 4, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {5, 0, 0, 5}},
      // a right angle is π/2 rad = 324000000 mas to the constant's digits
      {"right angle", {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {std::sqrt(2.0), 0, 206264806.247 * 1.5707963267948966, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Fixture f = make("x", c.reference, {});
    const ErrorReport r = ErrorReport::compute(f, c.computed);
    // EXPECT_DOUBLE_EQ allows 4 ULPs, which near zero is next to nothing, so equal states must
    // give an angle of practically exact 0. It also fails on any NaN, hence the separate NaN check
    // below.
    EXPECT_DOUBLE_EQ(r.position_error_km, c.expected.position_error_km);
    EXPECT_DOUBLE_EQ(r.velocity_error_km_s, c.expected.velocity_error_km_s);
    EXPECT_DOUBLE_EQ(r.angular_separation_mas, c.expected.angular_separation_mas);
    EXPECT_DOUBLE_EQ(r.reference_distance_km, c.expected.reference_distance_km);
  }
  const ErrorReport nan = ErrorReport::compute(make("n", {1, 0, 0, 0, 0, 0}, {}), {kNaN, 0, 0, 0, 0, 0});
  // The angle falls back to 0 on NaN input, so only the position error still shows the bad state.
  EXPECT_EQ(nan.angular_separation_mas, 0.0);
  EXPECT_TRUE(std::isnan(nan.position_error_km));
}

// 2. Pass rules: inclusive bounds, NaN fails, the angle is never tested.
TEST(ReportTable, PassRules) {
  const Fixture exact = make("exact", {1, 2, 3, 4, 5, 6}, {0.0, 0.0});
  const Fixture at_bound = make("bound", {0, 0, 0, 0, 0, 0}, {5.0, 1.0});
  const Fixture over = make("over", {0, 0, 0, 0, 0, 0}, {4.999, 1.0});
  ReportTable t;
  // A table without rows passes.
  EXPECT_TRUE(t.all_pass());
  t.push(exact, ErrorReport::compute(exact, {1, 2, 3, 4, 5, 6}));
  t.push(at_bound, ErrorReport::compute(at_bound, {3, 4, 0, 0, 1, 0}));
  EXPECT_TRUE(t.all_pass());
  // The position error is 5 km against 4.999, and this one failing row is enough to turn the whole
  // table.
  t.push(over, ErrorReport::compute(over, {3, 4, 0, 0, 0, 0}));
  EXPECT_FALSE(t.all_pass());
  ReportTable n;
  n.push(exact, ErrorReport{kNaN, 0, 0, 1});
  EXPECT_FALSE(n.rows()[0].pass);
  ReportTable angle;
  angle.push(exact, ErrorReport{0, 0, 1e9, 1});
  EXPECT_TRUE(angle.all_pass());
}

// 3. The rendered text, byte for byte.
TEST(ReportTable, Render) {
  ReportTable empty;
  EXPECT_EQ(empty.render(), kHeader);
  // The heading's width is that of a row: 40 for the name, three columns of 16 and 8 for the
  // verdict.
  EXPECT_EQ(kHeader.find('\n'), 96u);

  const Fixture mars = make("Mars geocentric 2000-01-01", {}, {0.01, 400.0});
  const Fixture forty = make(std::string(40, 'N'), {}, {1.0, 1.0});
  // 42 bytes, cut to 40: the 38 L's and "XY" remain.
  const Fixture longer = make(std::string(38, 'L') + "XYZW", {}, {0.0, 0.0});
  // "é" is two bytes: bytes 39–40 would split it, so the name is cut before it.
  const Fixture accented = make(std::string(39, 'a') + "é tail", {}, {1.0, 1.0});
  ReportTable t;
  t.push(mars, ErrorReport{1.25e-3, 400.0, 0.0, 1.0});
  // 9.9996 rounds to 10.000 at three decimals, so the mantissa must carry into the exponent:
  // 1.000e-9, not 10.000e-10.
  t.push(forty, ErrorReport{123456.789, 9.9996e-10, 12.5, 1.0});
  t.push(longer, ErrorReport{kNaN, 0.0, 1.0, 1.0});
  t.push(accented, ErrorReport{0.5, 0.5, 0.5, 1.0});
  const std::string expected =
      kHeader +
      "Mars geocentric 2000-01-01                      1.250e-3         4.000e2         0.000e0      OK\n" +
      "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN         1.235e5        1.000e-9         1.250e1    FAIL\n" +
      "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLXY             NaN         0.000e0         1.000e0    FAIL\n" +
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa         5.000e-1        5.000e-1        5.000e-1      OK\n";
  EXPECT_EQ(t.render(), expected);
}

// 4. Text forms of the request types.
TEST(Fixture, TextForms) {
  // Frames print as the bare enumerator, without the type's name.
  EXPECT_EQ(display(Frame::Icrf), "Icrf");
  EXPECT_EQ(debug(Frame::TrueEquatorEquinoxOfDate), "TrueEquatorEquinoxOfDate");
  EXPECT_EQ(display(Frame::EclipticJ2000), "EclipticJ2000");
  EXPECT_EQ(display(Corrections{true, false, false}),
            "Corrections { light_time: true, stellar_aberration: false, gravitational_deflection: false }");
  EXPECT_EQ(debug(Corrections{true, true, true}),
            "Corrections { light_time: true, stellar_aberration: true, gravitational_deflection: true }");
  EXPECT_EQ(to_string(BackendKind::Spk), "Spk");
}

}  // namespace
