// Focus: eclipse readings and scans: the kind boundaries, the scan's event
// grouping on made-up readings, and the eclipses of 2022–2024 against Swiss
// Ephemeris (swe_lun_eclipse_when, swe_lun_eclipse_how,
// swe_sol_eclipse_when_glob).
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "kinds.hpp"
#include "scan.hpp"
#include "velmor_eclipses/eclipses.hpp"

namespace {

using velmor_eclipses::LunarEclipseKind;
using velmor_eclipses::SolarEclipseKind;
using velmor_eclipses::UTC;
namespace detail = velmor_eclipses::detail;

constexpr double kMinute = 1.0 / 1440.0;

// Rows: (l, m, r_u, r_p) km → kind. The Moon's radius is 1737.4 km.
struct LunarKindCase {
  const char* what;
  double l, m, r_u, r_p;
  LunarEclipseKind kind;
};
const LunarKindCase kLunarKinds[] = {
    {"on the axis, inside the umbra", 384000, 0, 4700, 9300, LunarEclipseKind::Total},
    {"umbra just covers the disc", 384000, 2962.5, 4700, 9300, LunarEclipseKind::Total},
    {"touching the umbra from inside: not total", 384000, 2962.6, 4700, 9300, LunarEclipseKind::Partial},
    {"half in the umbra", 384000, 4700, 4700, 9300, LunarEclipseKind::Partial},
    {"only the penumbra", 384000, 8000, 4700, 9300, LunarEclipseKind::Penumbral},
    {"outside both", 384000, 11100, 4700, 9300, LunarEclipseKind::None},
    {"on the Sun's side, on the axis", -384000, 0, 4700, 9300, LunarEclipseKind::None},
};

TEST(Eclipses, LunarKindBoundaries) {
  for (const LunarKindCase& c : kLunarKinds) EXPECT_EQ(detail::lunar_kind(c.l, c.m, c.r_u, c.r_p), c.kind) << c.what;
}

// Rows: (σ, s, m, p) degrees → kind.
struct SolarKindCase {
  const char* what;
  double sep, s, m, p;
  SolarEclipseKind kind;
};
const SolarKindCase kSolarKinds[] = {
    {"equal discs inside the central zone: total", 0.5, 0.266, 0.266, 0.95, SolarEclipseKind::Total},
    {"Moon larger, central", 0.5, 0.262, 0.27, 0.95, SolarEclipseKind::Total},
    {"Moon smaller, central", 0.5, 0.27, 0.25, 0.95, SolarEclipseKind::Annular},
    {"outside the central zone", 0.95, 0.27, 0.25, 0.95, SolarEclipseKind::Partial},
    {"just beyond the sum", 1.4701, 0.27, 0.25, 0.95, SolarEclipseKind::None},
};

TEST(Eclipses, SolarKindBoundaries) {
  for (const SolarKindCase& c : kSolarKinds) EXPECT_EQ(detail::solar_kind(c.sep, c.s, c.m, c.p), c.kind) << c.what;
}

// Made-up readings, one per minute from t = 0: eclipsed where the table says.
struct Fake {
  std::vector<std::pair<LunarEclipseKind, double>> samples;  // index = minute
  std::pair<LunarEclipseKind, double> operator()(double t) const {
    const auto i = static_cast<std::size_t>(std::llround(t / kMinute));
    return i < samples.size() ? samples[i] : std::pair{LunarEclipseKind::None, 0.0};
  }
};
constexpr auto N = LunarEclipseKind::None;
constexpr auto Pn = LunarEclipseKind::Penumbral;
constexpr auto Pa = LunarEclipseKind::Partial;
constexpr auto T = LunarEclipseKind::Total;

TEST(Eclipses, ScanGroupsEclipsedSamples) {
  const Fake f{{{Pn, 0.0}, {Pa, 0.3}, {T, 1.1}, {T, 1.1}, {Pa, 0.2}, {N, 0.0}, {Pn, 0.0}, {N, 0.0}, {Pa, 0.4}}};
  // Starts inside an eclipse; a step of 0 moves by one minute; the last event
  // is still open at the end.
  const auto ev = detail::scan<LunarEclipseKind>(f, 0.0, 8 * kMinute + 1e-9, 0.0, false);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].lunar_kind, T);
  EXPECT_FALSE(ev[0].solar_kind.has_value());
  EXPECT_NEAR(ev[0].jd_max, 2 * kMinute, 1e-12);  // ties keep the earlier sample
  EXPECT_EQ(ev[0].magnitude, 1.1);
  EXPECT_NEAR(ev[0].duration_h, 4.0 / 60.0, 1e-9);
  // A penumbral event: magnitude 0, maximum at its first sample, one sample
  // long so 0 h.
  EXPECT_EQ(ev[1].lunar_kind, Pn);
  EXPECT_EQ(ev[1].magnitude, 0.0);
  EXPECT_NEAR(ev[1].jd_max, 6 * kMinute, 1e-12);
  EXPECT_EQ(ev[1].duration_h, 0.0);
  EXPECT_EQ(ev[2].duration_h, 0.0);
  EXPECT_EQ(ev[2].lunar_kind, Pa);
}

TEST(Eclipses, ScanOfAnEmptyOrEndlessSpanIsEmpty) {
  const Fake f{{{T, 1.0}}};
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(detail::scan<LunarEclipseKind>(f, 1.0, 0.5, 0.1, false).empty());
  EXPECT_TRUE(detail::scan<LunarEclipseKind>(f, -inf, 1.0, 0.1, false).empty());
  EXPECT_TRUE(detail::scan<LunarEclipseKind>(f, 0.0, inf, 0.1, false).empty());
  EXPECT_TRUE(velmor_eclipses::find_solar_eclipses(2460410.0, 2460400.0, 0.01).empty());
  // A step that is not a number moves by the one-minute floor.
  EXPECT_EQ(detail::scan<LunarEclipseKind>(f, 0.0, 0.5 * kMinute, std::nan(""), false).size(), 1u);
}

TEST(Eclipses, ReadingsAtNewAndFullMoon) {
  // 2024-04-08 18:17 UT, total solar eclipse: the Moon sits on the shadow
  // axis but on the Sun's side, so no lunar eclipse whatever the magnitude.
  const auto at_new = velmor_eclipses::lunar_reading_at(UTC(2460408.5, 18.3 / 24.0));
  EXPECT_EQ(at_new.kind, LunarEclipseKind::None);
  EXPECT_GT(at_new.umbral_magnitude, 0.0);
  // 2024-01-25 17:54 UT, full Moon 5° from the ecliptic: none, magnitude 0.
  const auto full = velmor_eclipses::lunar_reading_at(UTC(2460334.5, 17.9 / 24.0));
  EXPECT_EQ(full.kind, LunarEclipseKind::None);
  EXPECT_EQ(full.umbral_magnitude, 0.0);
  // 2022-11-08 11:00 UT, total lunar eclipse: total, magnitude above 1.
  const auto total = velmor_eclipses::lunar_reading_at(UTC(2459891.5, 11.0 / 24.0));
  EXPECT_EQ(total.kind, LunarEclipseKind::Total);
  EXPECT_GT(total.umbral_magnitude, 1.0);
}

// Swiss Ephemeris (DE431 files) finds each eclipse of 2022–2024 and its
// greatest phase (UT); a scan of ±3 h around it at 1-minute steps must find
// exactly one event of the same kind. Times differ by the model: the UTC
// instant serves as the theories' TT (69 s), and the places are geometric
// (the Sun's 20″ of aberration moves conjunction by ~40 s), plus up to a
// minute of sampling; measured +2 min for every eclipse with a maximum,
// tolerance 3 min. Events whose magnitude stays 0 (penumbral lunar eclipses;
// solar eclipses whose geocentric discs never overlap, only the parallax
// zone) have their first sample as maximum, so only their kind is compared.
// Umbral magnitude: Chauvenet's 2% enlargement here against Swiss
// Ephemeris's own shadow model; measured 0.0092 at most, tolerance 0.015.
// The hybrid eclipse of 2023-04-20 reads annular: from the Earth's centre the
// Moon's disc stays smaller than the Sun's while the reading is central.
TEST(Eclipses, LunarEclipsesAgreeWithSwissEphemeris) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double jd = 2459580.5;  // 2022-01-01
  int count = 0;
  while (true) {
    double tret[10];
    char serr[256] = "";
    const int rc = swe_lun_eclipse_when(jd, SEFLG_SWIEPH, 0, tret, 0, serr);
    ASSERT_GT(rc, 0) << serr;
    if (tret[0] > 2460676.5) break;  // 2025-01-01
    ++count;
    const LunarEclipseKind expected = (rc & SE_ECL_TOTAL)     ? LunarEclipseKind::Total
                                      : (rc & SE_ECL_PARTIAL) ? LunarEclipseKind::Partial
                                                              : LunarEclipseKind::Penumbral;
    const auto ev = velmor_eclipses::find_lunar_eclipses(tret[0] - 0.125, tret[0] + 0.125, kMinute);
    ASSERT_EQ(ev.size(), 1u) << "JD " << tret[0];
    EXPECT_EQ(ev[0].lunar_kind, expected) << "JD " << tret[0];
    double attr[20];
    double geopos[3] = {0, 0, 0};
    ASSERT_GE(swe_lun_eclipse_how(tret[0], SEFLG_SWIEPH, geopos, attr, serr), 0) << serr;
    if (expected != LunarEclipseKind::Penumbral) {
      EXPECT_NEAR((ev[0].jd_max - tret[0]) * 1440.0, 0.0, 3.0) << "JD " << tret[0];
      EXPECT_NEAR(ev[0].magnitude, attr[0], 0.015) << "JD " << tret[0];
    }
    jd = tret[0] + 20.0;
  }
  EXPECT_EQ(count, 6);
  swe_close();
}

TEST(Eclipses, SolarEclipsesAgreeWithSwissEphemeris) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double jd = 2459580.5;
  int count = 0;
  std::vector<std::pair<double, SolarEclipseKind>> kinds;
  while (true) {
    double tret[10];
    char serr[256] = "";
    const int rc = swe_sol_eclipse_when_glob(jd, SEFLG_SWIEPH, 0, tret, 0, serr);
    ASSERT_GT(rc, 0) << serr;
    if (tret[0] > 2460676.5) break;
    ++count;
    const auto ev = velmor_eclipses::find_solar_eclipses(tret[0] - 0.125, tret[0] + 0.125, kMinute);
    ASSERT_EQ(ev.size(), 1u) << "JD " << tret[0];
    // Swiss Ephemeris's kind flags: hybrid (annular-total) reads annular here.
    const SolarEclipseKind expected = (rc & SE_ECL_TOTAL)                             ? SolarEclipseKind::Total
                                      : (rc & (SE_ECL_ANNULAR | SE_ECL_ANNULAR_TOTAL)) ? SolarEclipseKind::Annular
                                                                                       : SolarEclipseKind::Partial;
    EXPECT_EQ(ev[0].solar_kind, expected) << "JD " << tret[0];
    EXPECT_FALSE(ev[0].lunar_kind.has_value());
    if (ev[0].magnitude > 0.0) {
      EXPECT_NEAR((ev[0].jd_max - tret[0]) * 1440.0, 0.0, 3.0) << "JD " << tret[0];
    }
    kinds.push_back({tret[0], *ev[0].solar_kind});
    jd = tret[0] + 20.0;
  }
  EXPECT_EQ(count, 6);
  // The three named ones by date (UT of greatest eclipse, days from 0 h).
  ASSERT_EQ(kinds.size(), 6u);
  EXPECT_NEAR(kinds[2].first, 2460054.5 + 0.178, 0.01);  // 2023-04-20, hybrid
  EXPECT_EQ(kinds[2].second, SolarEclipseKind::Annular);
  EXPECT_NEAR(kinds[3].first, 2460231.5 + 0.750, 0.01);  // 2023-10-14, annular
  EXPECT_EQ(kinds[3].second, SolarEclipseKind::Annular);
  EXPECT_NEAR(kinds[4].first, 2460408.5 + 0.762, 0.01);  // 2024-04-08, total
  EXPECT_EQ(kinds[4].second, SolarEclipseKind::Total);
  swe_close();
}

}  // namespace
