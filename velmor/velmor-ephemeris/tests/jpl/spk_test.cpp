// SpkFile: the real DE440 and MAR097 excerpts against jplephem's reference
// states, the segment and record rules, and the Chebyshev evaluators.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "jpl/kernel_fixtures.hpp"
#include "velmor_ephemeris/jpl/chebyshev.hpp"

namespace {

using namespace jpl_fixtures;
namespace cheb = velmor_ephemeris::jpl::chebyshev;

struct ReferenceRow {
  std::string kernel;
  std::int32_t target, center;
  double jd;
  double p[3], v[3];
};

std::vector<ReferenceRow> reference_rows() {
  std::ifstream in(kData / "reference-states.tsv");
  std::string line;
  std::getline(in, line);  // header
  std::vector<ReferenceRow> rows;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    ReferenceRow r;
    int frame = 0;
    double sec = 0;
    f >> r.kernel >> r.target >> r.center >> frame >> r.jd >> sec >> r.p[0] >> r.p[1] >> r.p[2] >> r.v[0] >> r.v[1] >>
        r.v[2];
    rows.push_back(r);
  }
  return rows;
}

TEST(SpkFile, RealKernelsMatchJplephemReferenceStates) {
  // reference-states.tsv: jplephem 2.18 on the same files (data README).
  // Tolerances 1e-9 km and 1e-12 km/s; measured: every position bit for bit
  // equal (Pluto's 4e9 km included), velocities within 1.1e-14 km/s.
  const auto rows = reference_rows();
  ASSERT_EQ(rows.size(), 54u);
  std::map<std::string, SpkFile> kernels;
  for (const auto& r : rows) {
    if (!kernels.contains(r.kernel)) {
      auto k = SpkFile::open(kData / r.kernel);
      ASSERT_TRUE(k.has_value()) << display(k.error());
      kernels.emplace(r.kernel, std::move(*k));
    }
    auto st = kernels.at(r.kernel).compute_state(r.target, r.center, r.jd);
    ASSERT_TRUE(st.has_value()) << r.kernel << " " << r.target << "/" << r.center << ": " << display(st.error());
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(st->position[i], r.p[i], 1e-9) << r.kernel << " " << r.target << "/" << r.center << " jd " << r.jd;
      EXPECT_NEAR(st->velocity[i], r.v[i], 1e-12) << r.kernel << " " << r.target << "/" << r.center << " jd " << r.jd;
    }
  }
}

TEST(SpkFile, Mar097KeepsOnlyItsType2Segments) {
  // README: 4 type-2 and 3 type-3 segments; the type-3 ones are skipped.
  auto k = SpkFile::open(kData / "mar097-j2000.bsp");
  ASSERT_TRUE(k.has_value());
  ASSERT_EQ(k->segments().size(), 4u);
  for (const auto& s : k->segments()) EXPECT_EQ(s.data_type, 2);
  struct Case {
    std::int32_t target, center;
    double jd;
    const char* text;
  };
  const Case cases[] = {
      // Only in type 3 segments: said so, rather than "No segment found".
      {499, 4, 2451545.0, "Unsupported SPK type: 3 for body 499 relative to 4"},
      {401, 4, 2451545.0, "Unsupported SPK type: 3 for body 401 relative to 4"},
      {399, 3, 2451546.0, "No segment found for body 399 relative to 3 at JD 2451546"},   // after the 24 hours
      {399, 3, 2451544.25, "No segment found for body 399 relative to 3 at JD 2451544.25"},
  };
  for (const auto& c : cases) {
    auto st = k->compute_state(c.target, c.center, c.jd);
    ASSERT_FALSE(st.has_value());
    EXPECT_EQ(display(st.error()), c.text);
  }
}

TEST(SpkFile, AKernelOfOtherTypesOnlyOpensEmpty) {
  // Types 3 and 13 are skipped at opening; a request they cover names the
  // first one's type, any other is SegmentNotFound.
  auto seg3 = constant_type2(301, 3, -100.0, 100.0, -100.0, 200.0, {1.0});
  seg3.data_type = 3;
  auto seg13 = seg3;
  seg13.data_type = 13;
  auto k = spk_of(w::kernel_bytes(std::vector{seg3, seg13}));
  ASSERT_TRUE(k.has_value()) << display(k.error());
  EXPECT_TRUE(k->segments().empty());
  auto st = k->compute_state(301, 3, 2451545.0);
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(display(st.error()), "Unsupported SPK type: 3 for body 301 relative to 3");
  EXPECT_EQ(debug(st.error()), "UnsupportedType { data_type: 3, body: 301, center: 3 }");
  EXPECT_EQ(display(k->compute_state(301, 3, 2451546.0).error()),
            "No segment found for body 301 relative to 3 at JD 2451546");
}

TEST(SpkSegment, FromSummary) {
  using velmor_ephemeris::jpl::daf::DafSummary;
  using velmor_ephemeris::jpl::spk::SpkSegment;
  auto seg = SpkSegment::from_summary(DafSummary{{-1.5, 2.5, 99.0}, {301, 3, 1, 2, 385, 1000, 7}});
  ASSERT_TRUE(seg.has_value());
  EXPECT_EQ(*seg, (SpkSegment{-1.5, 2.5, 385, 1000, 301, 3, 1, 2}));  // extra components ignored
  for (const auto& short_one : {DafSummary{{-1.5}, {301, 3, 1, 2, 385, 1000}}, DafSummary{{-1.5, 2.5}, {301, 3, 1, 2, 385}}}) {
    auto bad = SpkSegment::from_summary(short_one);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(display(bad.error()), "Invalid SPK data: Incomplete SPK summary");
  }
}

// x of the state of `target`/0 at TDB seconds et past J2000, or NaN on error.
double x_at(const SpkFile& k, std::int32_t target, double jd) {
  auto st = k.compute_state(target, 0, jd);
  return st ? st->position[0] : std::nan("");
}

TEST(SpkFile, SegmentAndRecordSelection) {
  // Epochs are whole multiples of 86400 s from J2000 so that the Julian
  // dates below convert back exactly. Segment A (target 1): records of one
  // day from −2 d, values 10, 11, 12, 13 → covers −2 d … +2 d. Segment B
  // (target 1 again, later in the file) covers −1 d … +5 d with value 99.
  // Segment C (target 2): 3 records, segment end at +1 d exactly the end of
  // record 2 → the last record answers there.
  const double d = 86400.0;
  const std::vector segs = {
      constant_type2(1, 0, -2 * d, 2 * d, -2 * d, d, {10, 11, 12, 13}),
      constant_type2(1, 0, -1 * d, 5 * d, -1 * d, 6 * d, {99}),
      constant_type2(2, 0, -2 * d, 1 * d, -2 * d, d, {20, 21, 22}),
  };
  auto k = spk_of(w::kernel_bytes(segs));
  ASSERT_TRUE(k.has_value()) << display(k.error());
  const double j = 2451545.0;
  struct Case {
    const char* what;
    std::int32_t target;
    double jd;
    double x;  // NaN: SegmentNotFound
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"start epoch is inside", 1, j - 2, 10},
      {"just before the start", 1, std::nextafter(j - 2, 0.0), none},
      {"inside the first record", 1, j - 1.5, 10},
      {"record boundary takes the later record", 1, j - 1, 11},
      {"record boundary at J2000", 1, j, 12},
      {"end epoch is inside; it is the start of record 4", 1, j + 2, 13},
      {"past A, the later segment B answers", 1, j + 3, 99},
      {"end of B", 1, j + 5, 99},
      {"after every segment", 1, j + 5.5, none},
      {"segment end on a record end uses the last record", 2, j + 1, 22},
      {"just before it", 2, j + 1 - 1e-6, 22},
      {"record boundary inside C", 2, j, 22},
      {"record boundary inside C (−1 d)", 2, j - 1, 21},
      {"no segment for the body", 3, j, none},
  };
  for (const auto& c : cases) {
    const double x = x_at(*k, c.target, c.jd);
    if (std::isnan(c.x)) {
      EXPECT_TRUE(std::isnan(x)) << c.what;
    } else {
      EXPECT_EQ(x, c.x) << c.what;
    }
  }
}

TEST(SpkFile, RecordIndexClampsToTheLastRecord) {
  // The segment's end epoch is the last record's end: ⌊⌋ gives N there, and
  // the last record is used.
  const double d = 86400.0;
  auto k = spk_of(w::kernel_bytes(std::vector{constant_type2(5, 0, -d, d, -d, d, {1, 2})}));
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(x_at(*k, 5, 2451545.0 + 1), 2);
  EXPECT_EQ(x_at(*k, 5, 2451545.0 - 1), 1);
}

TEST(SpkFile, DegreeZeroIsConstantWithZeroVelocity) {
  auto k = spk_of(w::kernel_bytes(std::vector{constant_type2(7, 0, -1e5, 1e5, -1e5, 2e5, {3.5})}));
  ASSERT_TRUE(k.has_value());
  for (const double jd : {2451544.0, 2451545.0, 2451545.5}) {
    auto st = k->compute_state(7, 0, jd);
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->position, (std::array{3.5, 7.0, -3.5}));
    EXPECT_EQ(st->velocity, (std::array{0.0, 0.0, 0.0}));
  }
  auto p = k->compute_position(7, 0, 2451545.0);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(*p, (std::array{3.5, 7.0, -3.5}));
}

TEST(SpkFile, VelocityAgreesWithNumericalDerivative) {
  // One record of 9 coefficients per axis, 8 days long, lunar-like sizes.
  // Central difference over ±1 s of the evaluated positions: rounding of
  // positions of 4e5 km (ulp 6e-11 km) over 2 s and the h² term; measured
  // 3.5e-11 km/s, tolerance 1e-10 km/s.
  const double r = 4 * 86400.0;
  w::Type2Record rec{0.0, r, {1e5, 3e5, -2e4, 5e3, 700, -90, 11, -1.2, 0.13},
                     {-2e5, 1e5, 3e4, -4e3, 600, 80, -9, 1.1, -0.12}, {5e4, -4e4, 1e4, 2e3, -300, 40, 5, -0.6, 0.07}};
  w::Type2Segment s{301, 3, 1, -r, r, -r, 2 * r, {rec}, {}};
  auto k = spk_of(w::kernel_bytes(std::vector{w::to_raw(s)}));
  ASSERT_TRUE(k.has_value());
  for (const double day : {-3.9, -1.0, 0.0, 0.37, 2.5, 3.99}) {
    const double jd = 2451545.0 + day;
    auto st = k->compute_state(301, 3, jd);
    auto lo = k->compute_position(301, 3, jd - 1.0 / 86400);  // ±1 s
    auto hi = k->compute_position(301, 3, jd + 1.0 / 86400);
    ASSERT_TRUE(st && lo && hi);
    // The step in seconds as the reader sees it: jd near 2.45e6 holds time
    // to 2e-5 s only, so the nominal 2 s would be off by that much.
    const double step = ((jd + 1.0 / 86400 - 2451545.0) - (jd - 1.0 / 86400 - 2451545.0)) * 86400.0;
    for (int i = 0; i < 3; ++i) {
      const double numeric = ((*hi)[i] - (*lo)[i]) / step;
      EXPECT_NEAR(st->velocity[i], numeric, 1e-10) << day << " " << i;
    }
  }
}

TEST(Chebyshev, SumsAndDerivativesAgainstTheTrigonometricDefinition) {
  // Tₖ(cos θ) = cos kθ and Uₖ₋₁(cos θ) = sin kθ / sin θ (Abramowitz &
  // Stegun 22.3.15, 22.3.16); tolerance 1e-13 for sums of order 10.
  const std::vector<double> c = {1.5, -2.0, 0.75, 3.25, -0.5, 0.125, 2.0};
  for (std::size_t n = 1; n <= c.size(); ++n) {
    for (const double s : {-1.0, -0.73, -0.2, 0.0, 0.41, 0.999, 1.0}) {
      const double th = std::acos(s);
      double sum = 0.0, dsum = 0.0;
      for (std::size_t k = 0; k < n; ++k) {
        sum += c[k] * std::cos(static_cast<double>(k) * th);
        const double u = std::abs(std::sin(th)) < 1e-12
                             ? static_cast<double>(k) * std::pow(s, static_cast<double>(k) + 1.0)  // Uₖ₋₁(±1) = k (±1)^(k−1)
                             : std::sin(static_cast<double>(k) * th) / std::sin(th);
        dsum += static_cast<double>(k) * c[k] * u;
      }
      auto v = cheb::evaluate_chebyshev(c, n, s);
      auto dv = cheb::evaluate_chebyshev_derivative(c, n, s, 2.0);
      ASSERT_TRUE(v && dv);
      EXPECT_NEAR(*v, sum, 1e-13) << n << " " << s;
      EXPECT_NEAR(*dv, dsum / 2.0, 1e-12) << n << " " << s;
    }
  }
}

TEST(Chebyshev, Errors) {
  const std::vector<double> three = {1, 2, 3};
  struct Case {
    const char* what;
    std::expected<double, velmor_ephemeris::jpl::SpkError> got;
    const char* text;  // nullptr: a value
  };
  const Case cases[] = {
      {"sum n 0", cheb::evaluate_chebyshev(three, 0, 0.5), "Invalid SPK data: Empty coefficient array"},
      {"sum n 4 of 3", cheb::evaluate_chebyshev(three, 4, 0.5), "Invalid SPK data: Insufficient coefficients"},
      {"derivative n 0", cheb::evaluate_chebyshev_derivative(three, 0, 0.5, 1.0), nullptr},
      {"derivative n 4 of 3", cheb::evaluate_chebyshev_derivative(three, 4, 0.5, 1.0),
       "Invalid SPK data: Insufficient coefficients"},
  };
  for (const auto& c : cases) {
    if (c.text) {
      ASSERT_FALSE(c.got.has_value()) << c.what;
      EXPECT_EQ(display(c.got.error()), c.text) << c.what;
    } else {
      ASSERT_TRUE(c.got.has_value()) << c.what;
      EXPECT_EQ(*c.got, 0.0) << c.what;
    }
  }
  // The first error stops evaluate_position_velocity: y is too short.
  auto pv = cheb::evaluate_position_velocity(three, std::vector<double>{1}, three, 3, 0.1, 1.0);
  ASSERT_FALSE(pv.has_value());
  EXPECT_EQ(display(pv.error()), "Invalid SPK data: Insufficient coefficients");
}

}  // namespace
