// VSOP2013 planets: the built-in tables, the quoted J2000 values, the
// authors' control file (complete series, 9 bodies × 11 dates, 1890–2000),
// and heliocentric and geocentric positions against JPL DE431 through the
// Swiss Ephemeris files (swe-basic-data), 1900–2100.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <swephexp.h>

#include "planets/tables.hpp"
#include "velmor_ephemeris/earth.hpp"
#include "velmor_ephemeris/ecliptic_cartesian.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_ephemeris/sun.hpp"

namespace {

namespace pl = velmor_ephemeris::planets;
using pl::Vsop2013Body;
using velmor_core::matrix::vector3::Vector3;
using velmor_ephemeris::StateVector;
using velmor_ephemeris::ecliptic_cartesian::EclipticCartesian;

constexpr double kArcsecPlanets = 180.0 / std::numbers::pi * 3600.0;
constexpr double kAuPlanets = 149597870.7;

double angle_between_planets(const Vector3& a, const Vector3& b) {
  return std::atan2(norm(cross(a, b)), dot(a, b));
}

// The velocity from positions by the five-point difference over ±h and ±2h
// on jd2 (truncation h⁴/30 of the fifth derivative).
template <class F>
Vector3 five_point(F position, double jd1, double jd2, double h = 0.05) {
  const Vector3 p1 = *position(jd1, jd2 + h), m1 = *position(jd1, jd2 - h);
  const Vector3 p2 = *position(jd1, jd2 + 2.0 * h), m2 = *position(jd1, jd2 - 2.0 * h);
  return ((p1 - m1) * 8.0 - (p2 - m2)) * (1.0 / (12.0 * h));
}

// One entry point per body, so that tables of cases can name bodies.
struct BodyOps {
  const char* name;
  Vsop2013Body body;
  std::expected<Vector3, pl::AstroError> (*helio)(double, double);
  std::expected<StateVector, pl::AstroError> (*helio_state)(double, double);
  std::expected<Vector3, pl::AstroError> (*geo)(double, double);
  std::expected<StateVector, pl::AstroError> (*geo_state)(double, double);
  int swe_id;  // -1: none
};

template <class P>
constexpr BodyOps ops(const char* name, Vsop2013Body b, int swe_id) {
  return {name, b, &P::heliocentric_position, &P::heliocentric_state, &P::geocentric_position, &P::geocentric_state,
          swe_id};
}

const BodyOps kBodies[] = {
    ops<pl::Vsop2013Mercury>("mercury", Vsop2013Body::Mercury, SE_MERCURY),
    ops<pl::Vsop2013Venus>("venus", Vsop2013Body::Venus, SE_VENUS),
    ops<pl::Vsop2013Emb>("emb", Vsop2013Body::Emb, -1),
    ops<pl::Vsop2013Mars>("mars", Vsop2013Body::Mars, SE_MARS),
    ops<pl::Vsop2013Jupiter>("jupiter", Vsop2013Body::Jupiter, SE_JUPITER),
    ops<pl::Vsop2013Saturn>("saturn", Vsop2013Body::Saturn, SE_SATURN),
    ops<pl::Vsop2013Uranus>("uranus", Vsop2013Body::Uranus, SE_URANUS),
    ops<pl::Vsop2013Neptune>("neptune", Vsop2013Body::Neptune, SE_NEPTUNE),
    ops<pl::Vsop2013Pluto>("pluto", Vsop2013Body::Pluto, SE_PLUTO),
};

// ---------------------------------------------------------------- tables

// Term counts per body, variable (a, λ, k, h, q, p) and power, T⁰ first:
// the published series cut at amplitude 1e-7 (1e-10 for the barycentre).
TEST(Vsop2013Tables, TermCounts) {
  using Counts = std::vector<std::size_t>;
  const std::array<Counts, 6> counts[9] = {
      {{{15}, {51, 10, 2, 1}, {33, 3, 1, 1}, {31, 3, 1, 1}, {3, 1, 1, 1}, {6, 1, 1, 1}}},
      {{{25}, {59, 11, 3}, {50, 3, 1, 1}, {50, 3, 1}, {8, 1, 1, 1}, {7, 1, 1, 1}}},
      {{{725, 356, 133, 19},
        {1261, 599, 259, 73, 16, 4, 1, 1},
        {999, 486, 195, 35, 5, 1},
        {986, 492, 185, 36, 5, 1},
        {321, 121, 30, 2, 1, 1},
        {306, 125, 30, 1, 1, 1}}},
      {{{109, 26}, {145, 45, 19, 3, 1}, {114, 24, 1, 1, 1}, {116, 25, 1, 1}, {11, 1, 1, 1}, {11, 1, 1, 1}}},
      {{{174, 97, 56, 10, 1}, {151, 78, 41, 11, 4, 2}, {125, 59, 20, 4, 2}, {127, 57, 19, 3}, {24, 7, 1, 1}, {21, 9, 1, 1}}},
      {{{485, 252, 128, 47, 10, 2},
        {270, 118, 64, 22, 5, 2, 1},
        {209, 97, 49, 11, 3},
        {205, 98, 49, 12, 3},
        {40, 15, 2, 1},
        {40, 15, 2, 1}}},
      {{{1013, 361, 117, 30, 4}, {323, 94, 28, 7, 2}, {317, 82, 22, 1}, {326, 88, 23, 1}, {45, 6, 1}, {43, 8, 1}}},
      {{{657, 226, 81, 18, 4}, {177, 40, 16, 4}, {187, 40, 17, 2}, {194, 37, 17, 2}, {23, 6}, {25, 6, 1}}},
      {{{1226, 1130, 866, 657, 401, 228, 98, 14, 2},
        {299, 239, 153, 93, 30, 12, 5, 1, 1},
        {333, 250, 164, 95, 40, 11, 1},
        {340, 253, 165, 96, 40, 12, 1},
        {125, 68, 27, 11, 5},
        {126, 66, 28, 11, 6}}},
  };
  const std::size_t totals[9] = {168, 228, 7813, 660, 1106, 2258, 2943, 1780, 7729};
  std::size_t all = 0;
  for (int b = 0; b < 9; ++b) {
    const auto& t = pl::detail::tables(kBodies[b].body);
    std::size_t total = 0;
    for (std::size_t v = 0; v < 6; ++v) {
      Counts got;
      for (std::size_t a = 0; a < t.variables[v].size(); ++a) {
        EXPECT_EQ(t.variables[v][a].power, a);
        got.push_back(t.variables[v][a].terms.size());
        total += got.back();
      }
      EXPECT_EQ(got, counts[b][v]) << kBodies[b].name << " variable " << v;
    }
    EXPECT_EQ(total, totals[b]) << kBodies[b].name;
    all += total;
  }
  EXPECT_EQ(all, 24685u);
}

// Telling rows. The barycentre's λ T⁰ #2 takes the published −0.9528802326523676e-05
// (the nearest double), one ulp from the …678 that a mantissa × 10⁻⁵ product gives.
TEST(Vsop2013Tables, TellingRows) {
  struct Row {
    Vsop2013Body body;
    std::size_t variable, power, index;
    std::vector<std::pair<int, int>> mult;  // (j, iⱼ), 1-based j
    double s, c;
  };
  const Row rows[] = {
      {Vsop2013Body::Mercury, pl::detail::kA, 0, 0, {}, 0.0, 0.387098309884},
      {Vsop2013Body::Mercury, pl::detail::kA, 0, 1, {{1, 1}, {2, -2}}, 7.13402040140914e-7, -1.652072785401277e-7},
      {Vsop2013Body::Mercury, pl::detail::kLambda, 0, 0, {}, 0.0, 4.402608631669},
      {Vsop2013Body::Mercury, pl::detail::kLambda, 1, 0, {}, 0.0, 26087.90314068555},
      {Vsop2013Body::Mercury, pl::detail::kLambda, 0, 1, {{1, 2}, {2, -5}}, -2.642015105471128e-5,
       -2.382707472808938e-5},
      {Vsop2013Body::Emb, pl::detail::kLambda, 0, 1, {{3, 4}, {4, -8}, {10, 3}}, -9.528802326523676e-6,
       3.225447561917028e-5},
      {Vsop2013Body::Pluto, pl::detail::kA, 0, 1, {{14, 1402}}, -0.08525819763547007, -0.1889137353343409},
  };
  for (const Row& r : rows) {
    const auto& term = pl::detail::tables(r.body).variables[r.variable][r.power].terms[r.index];
    std::array<std::int32_t, 17> expected{};
    for (auto [j, m] : r.mult) expected[static_cast<std::size_t>(j - 1)] = m;
    EXPECT_EQ(term.multipliers, expected);
    EXPECT_EQ(term.s, r.s);
    EXPECT_EQ(term.c, r.c);
  }
}

// Pluto's multipliers of μ reach 362,731 (the inner planets' frequencies as
// multiples of μ); 140 terms lie outside 16 bits, and only argument 14 is used.
TEST(Vsop2013Tables, PlutoMultipliersKeepTheirFullRange) {
  const auto& t = pl::detail::tables(Vsop2013Body::Pluto);
  std::int32_t largest = 0;
  int beyond_16_bits = 0;
  for (const auto& variable : t.variables)
    for (const auto& series : variable)
      for (const auto& term : series.terms) {
        for (std::size_t j = 0; j < 17; ++j)
          if (j != 13) {
            EXPECT_EQ(term.multipliers[j], 0);
          }
        const std::int32_t m = std::abs(term.multipliers[13]);
        largest = std::max(largest, m);
        if (m > 32767) ++beyond_16_bits;
      }
  EXPECT_EQ(largest, 362731);
  EXPECT_EQ(beyond_16_bits, 140);
}

// ---------------------------------------------------------------- J2000 values

// Quoted reference values at J2000.0 TDB. The ICRS ones were computed with the
// opposite sense of the φ rotation; turning them by −2φ about the pole gives
// the values of the authors' tie, which is what these tests hold.
Vector3 turn_minus_two_phi(const Vector3& v) {
  const double a = -2.0 * velmor_ephemeris::ecliptic_cartesian::kTieAngle;
  // R3(a)·v in SOFA's sense, a = −2φ: X = c·x + s·y, Y = −s·x + c·y.
  const double c = std::cos(a), s = std::sin(a);
  return {c * v.x + s * v.y, -s * v.x + c * v.y, v.z};
}

TEST(Vsop2013Planets, MercuryElementsToCartesian) {
  const pl::Vsop2013Elements el{0.387098071198, 4.40260543553, 0.0446648849612,
                                0.200720927899, 0.0406160584263, 0.0456353025235};
  const auto p = pl::elements_to_cartesian(el);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, -0.1300935512, 5e-11);
  EXPECT_NEAR(p->y, -0.4472874826, 5e-11);
  EXPECT_NEAR(p->z, -0.0245983171, 5e-11);
}

TEST(Vsop2013Planets, MercuryAtJ2000) {
  // The series' elements at T = 0, as quoted (12 significant digits).
  const auto el = pl::detail::evaluate_elements(pl::detail::tables(Vsop2013Body::Mercury), 0.0);
  EXPECT_NEAR(el.a, 0.387098071198, 5e-13);
  EXPECT_NEAR(el.lambda, 4.40260543553, 5e-12);
  EXPECT_NEAR(el.k, 0.0446648849612, 5e-14);
  EXPECT_NEAR(el.h, 0.200720927899, 5e-13);
  EXPECT_NEAR(el.q, 0.0406160584263, 5e-14);
  EXPECT_NEAR(el.p, 0.0456353025235, 5e-14);

  const auto s = pl::Vsop2013Mercury::heliocentric_state(2451545.0, 0.0);
  ASSERT_TRUE(s.has_value());
  // Back on ecliptic axes the position is the elements' one.
  const EclipticCartesian ecl = EclipticCartesian::from_icrs(s->position);
  EXPECT_NEAR(ecl.x, -0.1300935512, 5e-11);
  EXPECT_NEAR(ecl.y, -0.4472874826, 5e-11);
  EXPECT_NEAR(ecl.z, -0.0245983171, 5e-11);
  const Vector3 pos = turn_minus_two_phi({-0.1300934504, -0.4005936616, -0.2004891862});
  EXPECT_NEAR(s->position.x, pos.x, 6e-11);
  EXPECT_NEAR(s->position.y, pos.y, 6e-11);
  EXPECT_NEAR(s->position.z, pos.z, 6e-11);
  // The quoted velocity came from a difference over ±1 s rounded inside
  // jd1 + jd2, 5.4e-6 of the speed (1.2e-7 AU/day) below the series' own
  // rate, which a five-point difference confirms to 1e-11 AU/day.
  const Vector3 vel = turn_minus_two_phi({0.0213662800, -0.0049262710, -0.0048474015});
  EXPECT_NEAR(s->velocity.x, vel.x, 1.3e-7);
  EXPECT_NEAR(s->velocity.y, vel.y, 1.3e-7);
  EXPECT_NEAR(s->velocity.z, vel.z, 1.3e-7);
  EXPECT_LT(norm(s->velocity - five_point([](double a, double b) { return pl::Vsop2013Mercury::heliocentric_position(a, b); }, 2451545.0, 0.0)), 1e-11);
}

TEST(Vsop2013Planets, BarycentreAtJ2000) {
  const auto p = pl::Vsop2013Emb::heliocentric_position(2451545.0, 0.0);
  ASSERT_TRUE(p.has_value());
  const Vector3 q = turn_minus_two_phi({-0.1771592325, 0.8874067676, 0.3847367172});
  EXPECT_NEAR(p->x, q.x, 6e-11);
  EXPECT_NEAR(p->y, q.y, 6e-11);
  EXPECT_NEAR(p->z, q.z, 6e-11);
}

// ---------------------------------------------------------------- control file

struct ControlRow {
  std::string body;
  double jd;
  double rows[3][6];  // elements; ecliptic X, Y, Z, X′, Y′, Z′; the same on ICRS axes
};

std::vector<ControlRow> read_control() {
  std::ifstream in(std::string(VELMOR_TEST_DATA_DIR) + "/vsop2013-control.txt");
  std::vector<ControlRow> out;
  std::string line, body;
  while (std::getline(in, line)) {
    if (auto at = line.find("VSOP2013"); at != std::string::npos && line.find("EPHEMERIS") != std::string::npos) {
      std::istringstream w(line.substr(at + 8));
      w >> body;
      for (auto& ch : body) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (auto jd = line.find("JD "); jd != std::string::npos && line.find("Julian Date") != std::string::npos) {
      ControlRow r{body, std::stod(line.substr(jd + 3)), {}};
      for (auto& row : r.rows) {
        std::getline(in, line);
        std::istringstream n(line);
        for (double& x : row) n >> x;
      }
      out.push_back(r);
    }
  }
  return out;
}

// Bounds per body: the measured maxima over the 11 dates, raised by about
// 10 %. Elements (largest of a in AU, λ in rad, k, h, q, p) and positions
// (AU) differ from the complete series by the truncation: at the 1e-10 floor
// of the barycentre a few 1e-9, at the 1e-7 floor of the others up to 1e-4
// AU for Pluto. The ICRS positions agree as closely as the ecliptic ones only
// with the authors' sense of the tie angle φ (the other sense puts the
// barycentre 4.5e-7 AU off). The control velocities are the theory's
// Keplerian velocities of the elements, not time derivatives of the
// positions, so they differ from central differences by the perturbations'
// rates: about 1e-7 AU/day even for the barycentre.
struct ControlBound {
  double elements, position, velocity;
};

TEST(Vsop2013Planets, ControlFileOfTheCompleteSeries) {
  const auto rows = read_control();
  ASSERT_EQ(rows.size(), 99u);
  const std::map<std::string, ControlBound> bound = {
      // measured: 3.7e-7 3.1e-7 1.8e-7 | 4.4e-7 7.3e-7 1.4e-7 | 2.6e-9 4.8e-9 1.0e-7
      {"mercury", {4e-7, 3.5e-7, 2e-7}},
      {"venus", {5e-7, 8e-7, 1.5e-7}},
      {"emb", {3e-9, 5.5e-9, 1.15e-7}},
      // measured: 1.1e-6 3.3e-6 1.6e-7 | 1.3e-6 5.8e-6 1.8e-7 | 1.3e-6 1.9e-5 3.5e-7
      {"mars", {1.2e-6, 3.7e-6, 1.8e-7}},
      {"jupiter", {1.5e-6, 6.5e-6, 2e-7}},
      {"saturn", {1.4e-6, 2.1e-5, 4e-7}},
      // measured: 1.4e-6 3.5e-5 4.9e-7 | 1.9e-6 6.5e-5 1.3e-6 | 3.4e-6 1.3e-4 2.4e-6
      {"uranus", {1.6e-6, 3.9e-5, 5.5e-7}},
      {"neptune", {2.1e-6, 7.2e-5, 1.5e-6}},
      {"pluto", {3.8e-6, 1.4e-4, 2.7e-6}},
  };
  for (const ControlRow& r : rows) {
    const BodyOps* b = nullptr;
    for (const auto& o : kBodies)
      if (r.body == o.name) b = &o;
    ASSERT_NE(b, nullptr) << r.body;
    const double t = (r.jd - 2451545.0) / 365250.0;
    auto el = pl::detail::evaluate_elements(pl::detail::tables(b->body), t);
    el.lambda = std::fmod(el.lambda, 2.0 * std::numbers::pi);
    if (el.lambda < 0) el.lambda += 2.0 * std::numbers::pi;
    const double got_el[6] = {el.a, el.lambda, el.k, el.h, el.q, el.p};
    double de = 0.0;
    for (int i = 0; i < 6; ++i) {
      double d = std::fabs(got_el[i] - r.rows[0][i]);
      if (i == 1) d = std::fabs(std::remainder(got_el[i] - r.rows[0][i], 2.0 * std::numbers::pi));
      de = std::max(de, d);
    }
    const auto s = b->helio_state(r.jd, 0.0);
    ASSERT_TRUE(s.has_value());
    const EclipticCartesian pe = EclipticCartesian::from_icrs(s->position);
    const EclipticCartesian ve = EclipticCartesian::from_icrs(s->velocity);
    const double dp_ecl = norm(Vector3{pe.x, pe.y, pe.z} - Vector3{r.rows[1][0], r.rows[1][1], r.rows[1][2]});
    const double dv_ecl = norm(Vector3{ve.x, ve.y, ve.z} - Vector3{r.rows[1][3], r.rows[1][4], r.rows[1][5]});
    const double dp_icrs = norm(s->position - Vector3{r.rows[2][0], r.rows[2][1], r.rows[2][2]});
    const double dv_icrs = norm(s->velocity - Vector3{r.rows[2][3], r.rows[2][4], r.rows[2][5]});
    const ControlBound& lim = bound.at(r.body);
    EXPECT_LT(de, lim.elements) << r.body << " JD " << r.jd;
    EXPECT_LT(dp_ecl, lim.position) << r.body << " JD " << r.jd;
    EXPECT_LT(dv_ecl, lim.velocity) << r.body << " JD " << r.jd;
    EXPECT_LT(dp_icrs, lim.position) << r.body << " JD " << r.jd;
    EXPECT_LT(dv_icrs, lim.velocity) << r.body << " JD " << r.jd;
  }
}

// ---------------------------------------------------------------- DE431

int swe_flags() {
  return SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NOABERR |
         SEFLG_NOGDEFL;
}

Vector3 swe_position(double jd, int body, int extra) {
  double xx[6];
  char serr[AS_MAXCH];
  const int rc = swe_calc(jd, body, swe_flags() | extra, xx, serr);
  EXPECT_GE(rc, 0) << serr;
  EXPECT_EQ(rc & SEFLG_SWIEPH, SEFLG_SWIEPH) << "Swiss Ephemeris files not found: " << serr;
  return {xx[0], xx[1], xx[2]};
}

// Every 367.3 days from 1900 to 2100 (199 dates; TT taken for TDB, < 2 ms).
// Bounds: the measured maxima rounded up. What remains is the 1e-7
// truncation (up to 0.45″ heliocentric against the complete series, more
// geocentric for Venus and Mars near the Earth), the complete theory's own
// distance from DE431 (up to 0.6″ for Uranus), and for Pluto the theory's
// drift outside its 1890–2000 fit (7″ by 2100). The Sun and the Earth test
// the barycentre (cut at 1e-10), the Moon's share and the frame tie.
TEST(Vsop2013Planets, AgainstDe431) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  struct Bound {
    double helio, geo;  // arcseconds
  };
  const std::map<std::string, Bound> bound = {
      // measured helio, geo: 0.360 0.126 | 0.305 0.676 | 0.364 0.800 | 0.351 0.380
      {"mercury", {0.4, 0.15}},
      {"venus", {0.35, 0.75}},
      {"mars", {0.4, 0.9}},
      {"jupiter", {0.4, 0.42}},
      // measured helio, geo: 0.796 0.744 | 0.989 0.955 | 0.520 0.538 | 7.23 7.12
      {"saturn", {0.85, 0.8}},
      {"uranus", {1.05, 1.0}},
      {"neptune", {0.6, 0.6}},
      {"pluto", {7.6, 7.5}},
  };
  double worst_sun = 0.0, worst_earth_km = 0.0;
  for (double jd = 2415020.5; jd <= 2488070.5; jd += 367.3) {
    for (const BodyOps& b : kBodies) {
      if (b.swe_id < 0) continue;
      const auto h = b.helio(jd, 0.0);
      const auto g = b.geo(jd, 0.0);
      ASSERT_TRUE(h && g);
      const double dh = angle_between_planets(*h, swe_position(jd, b.swe_id, SEFLG_HELCTR)) * kArcsecPlanets;
      const double dg = angle_between_planets(*g, swe_position(jd, b.swe_id, 0)) * kArcsecPlanets;
      EXPECT_LT(dh, bound.at(b.name).helio) << b.name << " JD " << jd;
      EXPECT_LT(dg, bound.at(b.name).geo) << b.name << " JD " << jd;
    }
    const auto sun = velmor_ephemeris::sun::Vsop2013Sun::geocentric_position(jd, 0.0);
    const Vector3 sun_ref = swe_position(jd, SE_SUN, 0);
    worst_sun = std::max(worst_sun, angle_between_planets(*sun, sun_ref) * kArcsecPlanets);
    const auto earth = velmor_ephemeris::earth::Vsop2013Earth{}.heliocentric_position(jd, 0.0);
    worst_earth_km = std::max(worst_earth_km, norm(*earth - swe_position(jd, SE_EARTH, SEFLG_HELCTR)) * kAuPlanets);
  }
  EXPECT_LT(worst_sun, 0.004);       // measured 0.0028″
  EXPECT_LT(worst_earth_km, 2.5);    // measured 2.06 km
}

// ---------------------------------------------------------------- geometry

TEST(Vsop2013Planets, GeocentricMinusHeliocentricIsTheSameForEveryBody) {
  const double jd1 = 2460310.5, jd2 = 0.125;
  const auto earth = velmor_ephemeris::earth::Vsop2013Earth{}.heliocentric_position(jd1, jd2);
  for (const BodyOps& b : kBodies) {
    const Vector3 d = *b.geo(jd1, jd2) - *b.helio(jd1, jd2);
    // rounding of coordinates up to 40 AU (ulp 7e-15)
    EXPECT_NEAR(d.x, -earth->x, 1e-14) << b.name;
    EXPECT_NEAR(d.y, -earth->y, 1e-14) << b.name;
    EXPECT_NEAR(d.z, -earth->z, 1e-14) << b.name;
  }
}

// The barycentre seen from the Earth: μ times the Moon's distance, towards
// the Moon (about 3.1e-5 AU ≈ 4,670 km; 4,330–4,940 km as the Moon's
// distance runs from 356,000 to 406,700 km).
TEST(Vsop2013Planets, BarycentreFromTheEarthPointsToTheMoon) {
  for (double jd2 : {0.0, 7.4, 14.8, 3652.5}) {
    const auto g = pl::Vsop2013Emb::geocentric_position(2451545.0, jd2);
    const auto m = velmor_ephemeris::moon::ElpMpp02Moon{}.geocentric_position_icrs(2451545.0, jd2);
    EXPECT_GT(norm(*g) * kAuPlanets, 4300.0);
    EXPECT_LT(norm(*g) * kAuPlanets, 4950.0);
    EXPECT_NEAR(norm(*g) * kAuPlanets, pl::kMoonMassShare * norm(*m), 1e-6);
    EXPECT_LT(angle_between_planets(*g, *m), 1e-9);
  }
}

// Velocities are the series' analytic rates: against five-point differences
// of positions over ±0.05 and ±0.1 day on jd2 for every body, heliocentric
// and geocentric: measured 3.9e-12 AU/day at most (Mercury in 2050, the
// difference's own rounding: phases of thousands of radians round to 1e-13). A difference over ±1 s inside jd1 + jd2 ≈ 2.46e6 would
// round its step to 4.7e-10 day and be wrong by about 5e-6 of the speed.
TEST(Vsop2013Planets, StatesCarryTheSeriesRates) {
  for (const auto& b : kBodies) {
    for (double jd2 : {0.3, -7300.25, 14610.75}) {
      const auto s = b.helio_state(2455000.5, jd2);
      EXPECT_EQ(s->position, *b.helio(2455000.5, jd2)) << b.name;
      const double d = norm(s->velocity - five_point(b.helio, 2455000.5, jd2));
      EXPECT_LT(d, 1e-11) << b.name << " " << jd2;
    }
  }
  const auto g = pl::Vsop2013Mars::geocentric_state(2455000.5, 0.3);
  EXPECT_EQ(g->position, *pl::Vsop2013Mars::geocentric_position(2455000.5, 0.3));
  const double d = norm(g->velocity - five_point([](double a, double b) { return pl::Vsop2013Mars::geocentric_position(a, b); }, 2455000.5, 0.3));
  EXPECT_LT(d, 1e-11);
}

// Only the sum jd1 + jd2 enters T.
TEST(Vsop2013Planets, SplitOfTheJulianDateOnlyRounds) {
  const auto a = pl::Vsop2013Jupiter::heliocentric_position(2451545.0, 1234.5);
  const auto b = pl::Vsop2013Jupiter::heliocentric_position(2452779.5, 0.0);
  EXPECT_NEAR(norm(*a - *b), 0.0, 1e-13);
}

TEST(Vsop2013Planets, NonFiniteInstantGivesNaN) {
  const auto p = pl::Vsop2013Venus::heliocentric_position(2451545.0, NAN);
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(std::isnan(p->x));
  const auto e = pl::elements_to_cartesian({1.0, NAN, 0.1, 0.1, 0.0, 0.0});
  ASSERT_TRUE(e.has_value());
  EXPECT_TRUE(std::isnan(e->x));
}

// λ enters the Kepler solution reduced however large the sum is.
TEST(Vsop2013Planets, LargeLambdaIsReduced) {
  const pl::Vsop2013Elements base{1.5, 2.0, 0.09, -0.04, 0.01, 0.02};
  pl::Vsop2013Elements far = base;
  far.lambda = 2.0 + 2.0 * 6.283185307179586 * 1000.0;
  const auto a = pl::elements_to_cartesian(base);
  const auto b = pl::elements_to_cartesian(far);
  EXPECT_NEAR(norm(*a - *b), 0.0, 1e-11);
}

}  // namespace
