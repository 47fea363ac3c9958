// Focus: the apparent-place pipeline close to the Sun, where the light
// deflection at finite distance matters, against Swiss Ephemeris; the two
// back ends giving the same place for the same geometry; and the session's
// table path against the nutation series.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "session/analytic_place.hpp"
#include "velmor_sky/fitted.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_ephemeris/sun.hpp"
#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_sky/session.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_validation/oracle.hpp"

namespace {

namespace ap = velmor_coords::apparent;
using velmor_core::matrix::vector3::Vector3;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
using velmor_sky::session::EphemerisSession;
using velmor_sky::session::SessionConfig;

constexpr double kRadToArcsec = 206264.80624709636;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kAuKm = 149597870.7;

const EphemerisSession& analytic() {
  static const EphemerisSession s = *EphemerisSession::open(SessionConfig{});
  return s;
}

void swe_ready() {
  static const bool ready = [] {
    swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
    return true;
  }();
  (void)ready;
}

// The instant whose TT is Swiss Ephemeris's for a UT: TT = UT + its ΔT, so
// that ΔT differences stay out of the comparison.
Instant at_swe_tt(double jd_ut) {
  swe_ready();
  char err[AS_MAXCH];
  const double tt = jd_ut + swe_deltat_ex(jd_ut, SEFLG_SWIEPH, err);
  const auto tdb = velmor_time::scales::tt::TT(tt, 0.0).to_tdb_greenwich();
  return *Instant::from_jd_tdb(tdb->jd1() + tdb->jd2());
}

double tt_of(const Instant& t) {
  const auto tt = t.tt();
  return tt->jd1() + tt->jd2();
}

// Swiss Ephemeris's apparent place (its default: light time, aberration,
// deflection, true equator and equinox of date, ecliptic of date) [deg].
std::array<double, 6> swe_apparent(double tt, int body) {
  double xx[6];
  char err[AS_MAXCH];
  swe_calc(tt, body, SEFLG_SWIEPH | SEFLG_SPEED, xx, err);
  return {xx[0], xx[1], xx[2], xx[3], xx[4], xx[5]};
}

// Geometric geocentric direction on ICRS axes, Swiss Ephemeris.
Vector3 swe_geometric(double tt, int body) {
  double xx[6];
  char err[AS_MAXCH];
  swe_calc(tt, body,
           SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NOABERR |
               SEFLG_NOGDEFL,
           xx, err);
  return {xx[0], xx[1], xx[2]};
}

double separation_arcsec(double lon1, double lat1, double lon2, double lat2) {
  const Vector3 a = Vector3::from_spherical(lon1, lat1), b = Vector3::from_spherical(lon2, lat2);
  return std::atan2(norm(cross(a, b)), dot(a, b)) * kRadToArcsec;
}

double elongation_deg(double tt, int body) {
  const auto s = swe_apparent(tt, SE_SUN);
  const auto b = swe_apparent(tt, body);
  return separation_arcsec(s[0] / kRadToDeg, s[1] / kRadToDeg, b[0] / kRadToDeg, b[1] / kRadToDeg) / 3600.0;
}

// The UT within ±half days of jd_ut, on a grid of step days, where the
// body's elongation is least but not below floor_deg.
double closest_approach(double jd_ut, int body, double half, double step, double floor_deg) {
  swe_ready();
  double best = jd_ut, best_e = 1e9;
  for (double t = jd_ut - half; t <= jd_ut + half; t += step) {
    char err[AS_MAXCH];
    const double e = elongation_deg(t + swe_deltat_ex(t, SEFLG_SWIEPH, err), body);
    if (e >= floor_deg && e < best_e) {
      best_e = e;
      best = t;
    }
  }
  return best;
}

// 1. The Moon at solar eclipses and at new moons within 2° of the Sun
// (greatest eclipse of the partial eclipses 2019–2025 found on a 14-minute
// grid), against Swiss Ephemeris: measured 0.077″ at most (the form for a
// source at infinity put the Moon 3.5″ off at an eclipse); tolerance 0.3″.
TEST(ApparentPlace, MoonNearTheSunAgainstSwissEphemeris) {
  // UT dates of solar eclipses: 2017-08-21, 2024-04-08 (total), then ten more.
  const double days[] = {2457987.0, 2460409.0, 2458667.0, 2458844.0, 2459022.0, 2459198.0,
                         2459376.0, 2459553.0, 2459700.0, 2459878.0, 2460055.0, 2460586.0};
  double worst = 0.0;
  for (double day : days) {
    const double ut = closest_approach(day, SE_MOON, 0.5, 0.01, 0.0);
    const Instant t = at_swe_tt(ut);
    const double tt = tt_of(t);
    ASSERT_LT(elongation_deg(tt, SE_MOON), 2.0) << ut;
    const auto ours = analytic().body_apparent(Body::Moon, t, std::nullopt);
    ASSERT_TRUE(ours.has_value());
    const auto swe = swe_apparent(tt, SE_MOON);
    const double d = separation_arcsec(ours->longitude, ours->latitude, swe[0] / kRadToDeg, swe[1] / kRadToDeg);
    worst = std::max(worst, d);
    EXPECT_LT(d, 0.3) << "UT " << ut << " elongation " << elongation_deg(tt, SE_MOON) << "°";
  }
  std::printf("Moon near the Sun: worst %.3f\"\n", worst);
}

// 2. Planets close to the Sun (inferior conjunctions of Mercury and Venus,
// solar conjunctions of Mars and Jupiter, at the least elongation of 1° or
// more): the apparent place differs from Swiss Ephemeris's by no more than the
// geometric directions differ (the theories' own error against DE431) plus
// 0.05″. Measured: the apparent difference exceeds the geometric one by
// 0.0004″ at most, the theories' own errors being 0.008″–0.54″ (Venus).
TEST(ApparentPlace, PlanetsNearTheSunAgainstSwissEphemeris) {
  const struct {
    Body body;
    int swe;
    double day;  // UT of the conjunction
  } cases[] = {
      {Body::Mercury, SE_MERCURY, 2460411.5}, {Body::Mercury, SE_MERCURY, 2460541.5},
      {Body::Mercury, SE_MERCURY, 2460650.5}, {Body::Venus, SE_VENUS, 2459588.5},
      {Body::Venus, SE_VENUS, 2460170.5},     {Body::Venus, SE_VENUS, 2460757.5},
      {Body::Mars, SE_MARS, 2459495.5},       {Body::Mars, SE_MARS, 2460266.5},
      {Body::Jupiter, SE_JUPITER, 2459644.5}, {Body::Jupiter, SE_JUPITER, 2460045.5},
      {Body::Jupiter, SE_JUPITER, 2460448.5},
  };
  double worst_excess = -1e9;
  for (const auto& c : cases) {
    const double ut = closest_approach(c.day, c.swe, 4.0, 0.05, 1.0);
    const Instant t = at_swe_tt(ut);
    const double tt = tt_of(t);
    const auto ours = analytic().body_apparent(c.body, t, std::nullopt);
    ASSERT_TRUE(ours.has_value());
    const auto swe = swe_apparent(tt, c.swe);
    const double apparent = separation_arcsec(ours->longitude, ours->latitude, swe[0] / kRadToDeg, swe[1] / kRadToDeg);
    const auto tdb = t.tdb();
    const auto route = static_cast<std::int32_t>(*velmor_sky::body::spk_id(c.body));
    Vector3 geo;
    switch (route) {
      case 1: geo = *velmor_ephemeris::planets::Vsop2013Mercury::geocentric_position(tdb->jd1(), tdb->jd2()); break;
      case 2: geo = *velmor_ephemeris::planets::Vsop2013Venus::geocentric_position(tdb->jd1(), tdb->jd2()); break;
      case 4: geo = *velmor_ephemeris::planets::Vsop2013Mars::geocentric_position(tdb->jd1(), tdb->jd2()); break;
      default: geo = *velmor_ephemeris::planets::Vsop2013Jupiter::geocentric_position(tdb->jd1(), tdb->jd2()); break;
    }
    const Vector3 swe_geo = swe_geometric(tt, c.swe);
    const double theory = std::atan2(norm(cross(geo, swe_geo)), dot(geo, swe_geo)) * kRadToArcsec;
    worst_excess = std::max(worst_excess, apparent - theory);
    EXPECT_LT(apparent, theory + 0.05) << velmor_sky::body::debug_name(c.body) << " UT " << ut << " elongation "
                                       << elongation_deg(tt, c.swe) << "° theory " << theory << "″";
  }
  std::printf("planets near the Sun: worst excess %.4f\"\n", worst_excess);
}

// 3. The same geometry gives the same place on both back ends: the kernel
// back end (the oracle's light time and chain on a DE431 test kernel) and the
// analytic back end's pipeline fed that kernel's states instead of the
// theories'. Measured: identical to the last bit (the same light-time
// iteration, context and chain); tolerances 1 µas and 1e-9 °/day.
struct KernelSource {
  const velmor_ephemeris::jpl::spk::SpkFile& kernel;
  double epoch;
  std::expected<ap::State, velmor_sky::SkyError> ssb(std::int32_t id, double offset) const {
    const auto s = velmor_validation::oracle::ssb_state(kernel, id, epoch + offset);
    if (!s) return std::unexpected(velmor_sky::SkyError::from_backend(s.error()));
    return ap::State{Vector3{(*s)[0], (*s)[1], (*s)[2]} * (1.0 / kAuKm),
                     Vector3{(*s)[3], (*s)[4], (*s)[5]} * (86400.0 / kAuKm)};
  }
  std::expected<ap::State, velmor_sky::SkyError> observer() const { return ssb(399, 0.0); }
  std::expected<ap::State, velmor_sky::SkyError> sun() const { return ssb(10, 0.0); }
  std::expected<ap::State, velmor_sky::SkyError> body(std::int32_t id, double offset) const { return ssb(id, offset); }
};

TEST(ApparentPlace, BothBackEndsGiveTheSamePlaceForTheSameGeometry) {
  const double start = 2460400.5;  // 2024-03-30
  const velmor_ephemeris_testkit::TemporaryKernel file("velmor-sky-pipeline", start - 1.0, start + 12.0);
  ASSERT_TRUE(file.written().has_value()) << file.written().error();
  auto oracle = velmor_validation::oracle::Oracle::create(file.path());
  ASSERT_TRUE(oracle.has_value());
  double worst_uas = 0.0, worst_speed = 0.0;
  for (double jd = start + 0.3; jd < start + 11.0; jd += 1.7) {
    const auto tt = velmor_time::scales::tdb::TDB(jd, 0.0).to_tt_greenwich();
    for (std::int32_t id : {10, 301, 1, 2, 4, 5, 6, 7, 8, 9}) {
      const auto kernel = oracle->apparent_place(id, 399, jd);
      ASSERT_TRUE(kernel.has_value());
      KernelSource source{*oracle->kernel(), jd};
      const auto fed = velmor_sky::session::detail::analytic_place(source, id, *tt);
      ASSERT_TRUE(fed.has_value());
      const Vector3 a = kernel->ecliptic.position, b = fed->ecliptic.position;
      const double uas = std::atan2(norm(cross(a, b)), dot(a, b)) * kRadToArcsec * 1e6;
      const auto lon_speed = [](const ap::State& s) {
        const Vector3& p = s.position;
        const Vector3& v = s.velocity;
        return (p.x * v.y - p.y * v.x) / (p.x * p.x + p.y * p.y) * kRadToDeg;
      };
      const double dspeed = std::fabs(lon_speed(kernel->ecliptic) - lon_speed(fed->ecliptic));
      worst_uas = std::max(worst_uas, uas);
      worst_speed = std::max(worst_speed, dspeed);
      EXPECT_LT(uas, 1.0) << id << " JD " << jd;
      EXPECT_LT(dspeed, 1e-9) << id << " JD " << jd;
    }
  }
  std::printf("both back ends: worst %.4f uas, %.2e deg/day\n", worst_uas, worst_speed);
}

// Every body read afresh from the fitted tables at t − τ, the Earth and
// the Sun included, at the series' TDB (TT::to_tdb_greenwich): the
// reference for the session's table path, which carries the Sun and the
// Earth over the light time, the Moon by its Taylor series, keeps a
// planet's segment across the iterations, and reads the nutation, TDB − TT
// and the matrix's rate from the time table.
struct FreshTableSource {
  double tt1, tt2, tdb1, tdb2;

  ap::State sun_at(double offset) const {
    const auto s = velmor_sky::fitted::state(velmor_sky::fitted::Table::Sun, tt1, tt2 + offset);
    return {s->position, s->velocity};
  }
  ap::State earth_at(double offset) const {
    using velmor_sky::fitted::Table;
    const auto emb = velmor_sky::fitted::state(Table::Emb, tdb1, tdb2 + offset);
    const auto moon = velmor_sky::fitted::state(Table::Moon, tdb1, tdb2 + offset);
    const double share = velmor_ephemeris::planets::kMoonMassShare / kAuKm;
    const ap::State sun = sun_at(offset);
    return {sun.position + emb->position - moon->position * share,
            sun.velocity + emb->velocity - moon->velocity * share};
  }
  std::expected<ap::State, velmor_sky::SkyError> observer() const { return earth_at(0.0); }
  std::expected<ap::State, velmor_sky::SkyError> sun() const { return sun_at(0.0); }
  std::expected<ap::State, velmor_sky::SkyError> body(std::int32_t id, double offset) const {
    using velmor_sky::fitted::Table;
    if (id == 10) return sun_at(offset);
    if (id == 301) {
      const ap::State e = earth_at(offset);
      const auto m = velmor_sky::fitted::state(Table::Moon, tdb1, tdb2 + offset);
      return ap::State{e.position + m->position * (1.0 / kAuKm), e.velocity + m->velocity * (1.0 / kAuKm)};
    }
    const Table table = id == 1   ? Table::Mercury
                        : id == 2 ? Table::Venus
                        : id == 4 ? Table::Mars
                        : id == 5 ? Table::Jupiter
                        : id == 6 ? Table::Saturn
                        : id == 7 ? Table::Uranus
                        : id == 8 ? Table::Neptune
                                  : Table::Pluto;
    const auto h = velmor_sky::fitted::state(table, tdb1, tdb2 + offset);
    const ap::State sun = sun_at(offset);
    return ap::State{sun.position + h->position, sun.velocity + h->velocity};
  }
};

// The session's longitudes and speeds of the Sun to Pluto at a table of
// births 1800–2299 against the same bodies through the series' nutation
// (ApparentContext::create with the IAU 2006/2000A series and its rates)
// from the fresh-table source above. Measured: longitudes within 3.1e-8″,
// the planets' and the Sun's speeds within 1e-6″/day, the Moon's within
// 1.2e-5″/day (2e-10 of its speed; reading the Moon afresh at t − τ
// changes it by 3e-7″/day, so it is not the Taylor series); tolerance
// 1e-6″, 1e-6″/day, the Moon's speed 2e-5″/day.
TEST(ApparentPlace, TablePathAgreesWithTheSeriesNutation) {
  struct Birth {
    std::int32_t year;
    std::uint8_t month, day, hour, minute;
  };
  const Birth births[] = {
      {1800, 1, 2, 0, 0},   {1832, 7, 14, 5, 47}, {1869, 3, 1, 23, 59}, {1900, 1, 1, 12, 0},
      {1927, 6, 29, 6, 23}, {1955, 11, 8, 18, 4}, {1990, 5, 17, 15, 30}, {2000, 1, 1, 11, 58},
      {2017, 8, 21, 18, 26}, {2024, 2, 29, 3, 3}, {2061, 7, 28, 20, 10}, {2133, 10, 5, 9, 41},
      {2200, 12, 31, 23, 0}, {2250, 4, 16, 1, 12}, {2299, 12, 30, 12, 0},
  };
  double worst_lon = 0.0, worst_speed = 0.0;
  for (const Birth& b : births) {
    const auto at = Instant::from_civil_utc(b.year, b.month, b.day, b.hour, b.minute, 0.0);
    ASSERT_TRUE(at);
    const auto tt = at->tt();
    ASSERT_TRUE(tt);
    const auto tdb = tt->to_tdb_greenwich();
    ASSERT_TRUE(tdb);
    for (Body body : {Body::Sun, Body::Moon, Body::Mercury, Body::Venus, Body::Mars, Body::Jupiter, Body::Saturn,
                      Body::Uranus, Body::Neptune, Body::Pluto}) {
      const auto ours = analytic().body_apparent(body, *at, std::nullopt);
      ASSERT_TRUE(ours);
      FreshTableSource source{tt->jd1(), tt->jd2(), tdb->jd1(), tdb->jd2()};
      const auto series = velmor_sky::session::detail::analytic_place(source, *velmor_sky::body::spk_id(body), *tt);
      ASSERT_TRUE(series);
      const Vector3& p = series->ecliptic.position;
      const Vector3& v = series->ecliptic.velocity;
      const double lon = std::atan2(p.y, p.x);
      const double speed = (p.x * v.y - p.y * v.x) / (p.x * p.x + p.y * p.y);
      const double dlon = std::fabs(std::remainder(ours->longitude - lon, 2.0 * M_PI)) * kRadToArcsec;
      const double dspeed = std::fabs(ours->longitude_speed - speed) * kRadToArcsec;
      worst_lon = std::max(worst_lon, dlon);
      worst_speed = std::max(worst_speed, dspeed);
      EXPECT_LT(dlon, 1e-6) << velmor_sky::body::display_name(body) << " " << b.year;
      EXPECT_LT(dspeed, body == Body::Moon ? 2e-5 : 1e-6) << velmor_sky::body::display_name(body) << " " << b.year;
    }
  }
  std::printf("table path against the series nutation: longitudes %.2e\", speeds %.2e\"/day\n", worst_lon,
              worst_speed);
}

}  // namespace
