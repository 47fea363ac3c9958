// The astronomy panel state: compute_astro against its own rules, ERFA's
// GMST and Swiss Ephemeris's rising and setting; jobs on real threads taken
// in by generation.
#include <gtest/gtest.h>
#include <erfa.h>
#include <swephexp.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "vistas_apoyo.hpp"

namespace {

namespace av = velmor_app_fendrix::astroview;
using velmor_skywatch::Body;
using vistas_test::Msg;
constexpr double kPi = 3.14159265358979323846;

// Overrides only the clock time, offset and place of the Lima fixture, so the date stays
// 1990-03-15 unless a test changes it. Nothing is range-checked here, which lets a test pass
// latitude 95.
velmor_model::Chart carta(std::uint32_t hora, std::uint32_t minuto, std::int32_t offset, double lat, double lon) {
  velmor_model::Chart c = vistas_test::lima_1990();
  c.birth_data.hour = hora;
  c.birth_data.minute = minuto;
  c.birth_data.tz_offset_minutes = offset;
  c.birth_data.latitude_deg = lat;
  c.birth_data.longitude_deg = lon;
  return c;
}

TEST(Astro, EstadoDeUnaCarta) {
  // Local 12:00 at an offset of -300 minutes is UTC-5, so the state must show 12 + 5 = 17:00 UTC.
  EXPECT_NE(av::compute_astro(carta(12, 0, -300, -12.0464, -77.0428), false).iso.find("1990-03-15T17:00:00.000"),
            std::string::npos);
  // Without a birthplace label the place falls back to the coordinates at three decimals: -12.0464
  // becomes -12.046 and -77.0428 becomes -77.043. A label replaces them.
  EXPECT_EQ(av::compute_astro(carta(12, 0, -300, -12.0464, -77.0428), false).lugar, "-12.046°, -77.043°");
  auto con_lugar = carta(12, 0, -300, -12.0464, -77.0428);
  con_lugar.birth_data.birthplace_label = "Lima";
  EXPECT_EQ(av::compute_astro(con_lugar, false).lugar, "Lima");

  // Latitude 95 lies outside the valid range. The sky is then expected to be that of latitude 0,
  // longitude 0, while lat_deg still reports the 95 that was entered.
  const auto fuera = av::compute_astro(carta(7, 5, -300, 95, 10), false);
  // 07:05 at UTC-5 is 12:05 UTC. 2447965.5 is the Julian date of 1990-03-15 at 0h, and the second
  // part carries the fraction of the day.
  const auto t = velmor_time::scales::utc::UTC(2447965.5, (12.0 + 5.0 / 60.0) / 24.0);
  const auto cero = velmor_skywatch::sky_positions_all(t, *velmor_core::location::core::Location::from_degrees(0, 0, 0));
  ASSERT_EQ(fuera.cielo.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(fuera.cielo[i].first, velmor_skywatch::kBodies[i]);
    EXPECT_NEAR(fuera.cielo[i].second.alt_deg, cero[i].second.alt_deg, 1e-9) << i;
  }
  EXPECT_EQ(fuera.lat_deg, 95);

  // Longitudes on both sides of the antimeridian must still leave sidereal time in the half-open
  // range from 0 to 360, with 360 itself excluded.
  for (double lon : {179.999, 180.0, -180.0}) {
    const double lst = av::compute_astro(carta(7, 5, -300, 10, lon), false).lst_deg;
    EXPECT_GE(lst, 0);
    EXPECT_LT(lst, 360);
  }

  auto mes_raro = carta(7, 5, -300, 10, 10);
  mes_raro.birth_data.month = 13;
  const auto ahora = av::compute_astro(mes_raro, true);
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, hence the shifts before timegm, which reads the
  // fields as UTC whatever the machine's zone. A failed parse gives 0, decades away from now, so
  // the check below fails.
  const std::time_t s = std::sscanf(ahora.iso.c_str(), "%d-%d-%dT%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec) == 6
                            ? (tm.tm_year -= 1900, tm.tm_mon -= 1, timegm(&tm))
                            : 0;
  EXPECT_LE(std::abs(double(s - std::time(nullptr))), 5.0) << ahora.iso;
}

TEST(Astro, TiempoSidereoContraErfa) {
  for (double jd : {2447965.5 + 0.5035, 2451545.0, 2451545.0 + 36525.0, 2460000.25}) {
    for (double lon : {-77.0428, 0.0, 139.7}) {
      const double nuestro = av::lst_deg_de(jd, lon);
      const double sky = velmor_skywatch::local_sidereal_deg(jd, lon * kPi / 180.0);
      // eraGmst82 returns radians, and east longitude is added in degrees. fmod keeps the sign of
      // its argument, so a sum of -67 has to be lifted to 293 before it can be compared.
      double erfa = std::fmod(eraGmst82(jd, 0.0) * 180.0 / kPi + lon, 360.0);
      if (erfa < 0) erfa += 360.0;
      EXPECT_NEAR(nuestro, sky, 1e-6) << jd;
      // The rate 360.98564736629 is IAU 1982's rounded to 14 digits: 1.3e-7°
      // a century from J2000.
      EXPECT_NEAR(nuestro, erfa, 1e-6) << jd;
    }
  }
}

TEST(Astro, OrtoYOcasoContraSwissEphemeris) {
  const auto s = av::compute_astro(carta(7, 5, -300, -12.0464, -77.0428), false);
  ASSERT_EQ(s.orto_ocaso.size(), 10u);
  // The results are compared for exact equality, so this height has to be the one compute_astro
  // uses for the fixture chart.
  const auto loc = *velmor_core::location::core::Location::from_degrees(-12.0464, -77.0428, 154.0);
  const auto t = velmor_time::scales::utc::UTC(2447965.5, (12.0 + 5.0 / 60.0) / 24.0);
  using K = velmor_rise_set::RiseSetHorizon::Kind;
  EXPECT_EQ(s.orto_ocaso[0].second, velmor_rise_set::rise_transit_set(Body::Sun, t, loc, {K::SolarStandard, 0}));
  // The geometric horizon must give other times; otherwise the equality above could not show which
  // horizon the Sun was given.
  EXPECT_NE(s.orto_ocaso[0].second, velmor_rise_set::rise_transit_set(Body::Sun, t, loc, {K::Geometric, 0}));
  EXPECT_EQ(av::horizonte_de(Body::Moon).kind, K::Refracted);
  for (std::size_t i = 2; i < 10; ++i) EXPECT_EQ(av::horizonte_de(velmor_skywatch::kBodies[i]).kind, K::Geometric);

  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  // Swiss Ephemeris wants longitude, latitude, height, whereas from_degrees above takes latitude
  // first.
  double geo[3] = {-77.0428, -12.0464, 154.0};
  const double ut = swe_julday(1990, 3, 15, 12.0 + 5.0 / 60.0, SE_GREG_CAL);
  // Each tuple holds the index into orto_ocaso, the Swiss Ephemeris body and the tolerance in
  // minutes: 3 for the Sun, 10 for the Moon.
  for (const auto& [i, cuerpo, tope] : {std::tuple{0, SE_SUN, 3.0}, {1, SE_MOON, 10.0}}) {
    const auto& r = s.orto_ocaso[std::size_t(i)].second;
    for (const auto& [ev, flag] : {std::pair{r.rise, SE_CALC_RISE}, {r.set, SE_CALC_SET}}) {
      double tret[10] = {};
      char err[AS_MAXCH] = {};
      ASSERT_EQ(swe_rise_trans(ut, cuerpo, nullptr, SEFLG_SWIEPH, flag, geo, 1013.25, 15.0, tret, err), 0) << err;
      ASSERT_TRUE(ev) << i;
      // The Julian date comes in two parts. Their sum minus the reference is in days, and 1440
      // turns days into minutes.
      const double minutos = (ev->jd1() + ev->jd2() - tret[0]) * 1440.0;
      std::printf("body %d flag %d: %+.2f min from swe_rise_trans\n", i, flag, minutos);
      EXPECT_LE(std::fabs(minutos), tope);
    }
  }
}

TEST(Astro, MesFueraDeRango) {
  auto c = carta(7, 5, -300, 10, 10);
  c.birth_data.month = 13;
  EXPECT_FALSE(av::astro_job<Msg>(c, false, 1));
  EXPECT_TRUE(av::astro_job<Msg>(c, true, 1));
  // 257 is 1 modulo 256, so a month narrowed to eight bits before the range check would pass for
  // January.
  c.birth_data.month = 257;
  EXPECT_FALSE(av::astro_job<Msg>(c, false, 1)) << "never read as January";
  EXPECT_FALSE(av::fecha_convertible(c));
}

// Messages posted by jobs on their own threads, collected under a lock.
struct Buzon {
  // Guards llegados, which the job threads write while the test thread reads it.
  std::mutex m;
  std::vector<Msg> llegados;
  // The callback captures this, so a Buzon has to outlive the jobs that post to it. The tests wait
  // for both messages before the box goes out of scope.
  fendrix_ui::Handle<Msg> handle() {
    return fendrix_ui::Handle<Msg>::lifteado(std::make_shared<const std::function<void(Msg)>>([this](Msg x) {
      std::lock_guard g(m);
      llegados.push_back(std::move(x));
    }));
  }
  // Polls every 5 ms for up to 60 s and returns a copy taken under the lock. The lock is released
  // before each sleep so that jobs can post. A timeout records a failure and returns an empty
  // vector, so callers still check what they got.
  std::vector<Msg> esperar(std::size_t n) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < fin) {
      {
        std::lock_guard g(m);
        if (llegados.size() >= n) return llegados;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the jobs' messages did not arrive";
    return {};
  }
};

TEST(Astro, GeneracionesEnHilos) {
  Buzon b;
  const auto h = b.handle();
  const auto c3 = carta(7, 5, -300, -12.0464, -77.0428), c4 = carta(9, 0, -300, -12.0464, -77.0428);
  h.spawn(*av::astro_job<Msg>(c3, false, 3));
  h.spawn(*av::astro_job<Msg>(c4, false, 4));
  auto llegados = b.esperar(2);
  ASSERT_EQ(llegados.size(), 2u);
  // Arrival order depends on the threads, so both orders are replayed by hand from copies of the
  // messages. In each, just the message of generation 4 may be stored.
  for (bool al_reves : {false, true}) {
    std::optional<av::AstroState> actual;
    auto a = llegados[al_reves ? 1 : 0], z = llegados[al_reves ? 0 : 1];
    std::size_t guardados = 0;
    for (Msg* m : {&a, &z}) guardados += av::recibir_astro(actual, 4, m->gen, m->estado);
    EXPECT_EQ(guardados, 1u);
    ASSERT_TRUE(actual);
    // Chart c4 is 09:00 at UTC-5, so 14:00 UTC; c3 would show 12:05.
    EXPECT_NE(actual->iso.find("T14:00:00"), std::string::npos) << "only generation 4: " << actual->iso;
  }

  // A stale result leaves the state alone.
  std::optional<av::AstroState> actual = av::compute_astro(c4, false);
  const auto antes = actual->iso;
  EXPECT_FALSE(av::recibir_astro(actual, 4, 3, std::make_shared<av::AstroState>(av::compute_astro(c3, false))));
  EXPECT_EQ(actual->iso, antes);

  // Two quick starts (use_now toggled twice): only the later one is kept.
  Buzon b2;
  const auto h2 = b2.handle();
  // Generation 5 takes the current time and generation 6 the birth time, so the 12:05 of 1990
  // checked below tells which one was kept, whatever order they arrive in.
  h2.spawn(*av::astro_job<Msg>(c3, true, 5));
  h2.spawn(*av::astro_job<Msg>(c3, false, 6));
  std::optional<av::AstroState> estado;
  for (Msg& m : b2.esperar(2)) av::recibir_astro(estado, 6, m.gen, m.estado);
  ASSERT_TRUE(estado);
  EXPECT_NE(estado->iso.find("1990-03-15T12:05"), std::string::npos);

  // Without a loop the job runs and its message goes nowhere.
  fendrix_ui::Handle<Msg>::sin_loop().spawn(*av::astro_job<Msg>(c3, false, 7));
}

}  // namespace
