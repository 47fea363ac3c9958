// The astronomy panels' views: their rows on hand-made states (exact texts
// and colours), the keyed texts in es-PE and en-US, the Lima state's rows
// against the landed tools and Swiss Ephemeris's rising and setting, and
// the placeholder's bars on the headless frame.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "velmor_app_fendrix/astroview.hpp"
#include "vistas_apoyo.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace av = velmor_app_fendrix::astroview;
using velmor_skywatch::Body;
using velmor_skywatch::SkyPosition;
using velmor_time::scales::utc::UTC;
using vistas_test::Cuadro;
using vistas_test::hijos;
using vistas_test::Msg;
using vistas_test::oscuro;

class AstroVistas : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
  // The English test switches the locale and leaves it so. TearDown also runs after a failed
  // assertion, so later tests start from es-PE either way.
  void TearDown() override { (void)volka_localize::set_locale("es-PE"); }
};

// The two zeros are right ascension and declination. An altitude of exactly 0 counts as not above
// the horizon.
SkyPosition pos(double alt, double az = 100.0, double dist = 1.0) {
  return {alt, az, 0.0, 0.0, dist, alt > 0.0};
}

// Ten bodies below the horizon, Sun to Pluto, dated 1990-03-15 12:05.
av::AstroState estado() {
  av::AstroState s;
  s.iso = "1990-03-15T12:05:00.000";
  s.lugar = "Lima";
  // Altitudes run from -5° for the Sun down to -14° for Pluto, so sorting by altitude leaves the
  // stored order unchanged until a test raises a body. Both lists keep the same body order, with
  // empty rise and set times.
  for (std::size_t i = 0; i < 10; ++i) {
    s.cielo.push_back({velmor_skywatch::kBodies[i], pos(-5.0 - double(i))});
    s.orto_ocaso.push_back({velmor_skywatch::kBodies[i], {}});
  }
  return s;
}

// The Julian date is midnight of 1990-03-15 and the second part is the fraction of the day, so
// 12:05 is 12.0833 / 24.
UTC a_las(int h, int m) { return UTC(2447965.5, (h + m / 60.0) / 24.0); }

struct Fila {
  std::string texto;
  fendrix_compositor::Color color;
  float size;
};
// The rows of a tile, after its first row: text, colour, size.
std::vector<Fila> filas(fendrix_compositor::View<Msg> v) {
  // Index 0 of the result is the date and place row, the column header or first heading is 1, and
  // data follows. The tests' indexes rely on each row holding a single text node.
  Cuadro c(std::move(v), 360, 860);
  const auto& n = c.base().m.nodes;
  std::vector<Fila> out;
  // `subtree_end` is one past the last descendant, so the inner loop covers the row node itself
  // and everything under it, in drawing order.
  for (std::size_t i : hijos(c, 0))
    for (std::size_t j = i; j < n[i].subtree_end; ++j)
      if (n[j].text) out.push_back({n[j].text->text, n[j].text->color, n[j].text->size});
  return out;
}
std::vector<std::string> textos_de(const std::vector<Fila>& fs) {
  std::vector<std::string> out;
  for (const auto& f : fs) out.push_back(f.texto);
  return out;
}

TEST_F(AstroVistas, Cielo) {
  EXPECT_EQ(av::encabezado_cielo(), "cuer      alt      az  dist(au)");
  av::AstroState s = estado();
  auto f = filas(av::view_cielo<Msg>(s, oscuro()));
  ASSERT_EQ(f.size(), 12u);
  EXPECT_EQ(f[0].texto, "1990-03-15T12:05:00.000  ·  Lima");
  EXPECT_EQ(f[1].texto, "cuer      alt      az  dist(au)");
  EXPECT_EQ(f[1].color, oscuro().at(10));
  EXPECT_FLOAT_EQ(f[1].size, 10);
  const char* abrev[10] = {"Sol", "Lun", "Mer", "Ven", "Mar", "Jup", "Sat", "Ura", "Nep", "Plu"};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_TRUE(f[2 + i].texto.starts_with(std::string(abrev[i]) + " ")) << f[2 + i].texto;
    EXPECT_EQ(f[2 + i].color, oscuro().at(10)) << "below the horizon";
    EXPECT_FLOAT_EQ(f[2 + i].size, 11);
  }
  // Columns are padded by visible width: one decimal for altitude and azimuth, three for distance.
  EXPECT_EQ(f[2].texto, "Sol     -5.0°  100.0°     1.000");

  // The Sun and Mars tie at 45.5° and Saturn has 10°, so the expected order is Sun, Mars, Saturn.
  // An unstable sort could put Mars first.
  s.cielo[0].second = pos(45.5, 123.45, 1.0123);
  s.cielo[6].second = pos(10.0);
  s.cielo[4].second = pos(45.5, 10.0);  // equal altitudes keep the stored order
  f = filas(av::view_cielo<Msg>(s, oscuro()));
  EXPECT_EQ(f[2].texto, "Sol     45.5°  123.5°     1.012");
  EXPECT_EQ(f[2].color, oscuro().at(9));
  EXPECT_TRUE(f[3].texto.starts_with("Mar ")) << f[3].texto;
  EXPECT_TRUE(f[4].texto.starts_with("Sat ")) << f[4].texto;
  EXPECT_EQ(f[4].color, oscuro().at(9));
  // The seven bodies left below the horizon still run from -6° down to -14°, in the dimmer colour
  // 10.
  const char* resto[7] = {"Lun", "Mer", "Ven", "Jup", "Ura", "Nep", "Plu"};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_TRUE(f[5 + i].texto.starts_with(resto[i])) << f[5 + i].texto;
    EXPECT_EQ(f[5 + i].color, oscuro().at(10));
  }
}

TEST_F(AstroVistas, OrtoYOcaso) {
  av::AstroState s = estado();
  velmor_rise_set::RiseTransitSet& circ = s.orto_ocaso[0].second;
  // The fields are rise, set, transit and transit altitude, then two flags. The last flag prints
  // "circ" in the rise column; the one before it leaves dashes in both columns. The transit is
  // shown in either case.
  circ = {std::nullopt, std::nullopt, a_las(17, 32), 80.2, false, true};
  s.orto_ocaso[1].second = {std::nullopt, std::nullopt, a_las(5, 10), -20.3, true, false};
  // The struct keeps set before transit but the row prints transit, altitude, then set, so 18:44
  // moves to the end.
  s.orto_ocaso[2].second = {a_las(6, 1), a_las(18, 44), a_las(12, 22), 71.04, false, false};
  // Rise and set are independent: a missing rise leaves dashes there while the set time still
  // prints.
  s.orto_ocaso[3].second = {std::nullopt, a_las(9, 59), a_las(3, 0), 12.0, false, false};
  const auto f = filas(av::view_ortoocaso<Msg>(s, oscuro()));
  ASSERT_EQ(f.size(), 12u);
  EXPECT_EQ(f[1].texto, "cuer     orto    culm    alt°   ocaso");
  EXPECT_EQ(f[2].texto, "Sol      circ   17:32   80.2    ----");
  EXPECT_EQ(f[3].texto, "Lun      ----   05:10  -20.3    ----");
  EXPECT_EQ(f[4].texto, "Mer     06:01   12:22   71.0   18:44");
  EXPECT_EQ(f[5].texto, "Ven      ----   03:00   12.0   09:59");
  for (std::size_t i = 2; i < 12; ++i) EXPECT_EQ(f[i].color, oscuro().at(9));
}

TEST_F(AstroVistas, HoraDeUnInstante) {
  EXPECT_EQ(av::hhmm(a_las(7, 5)), "07:05");
  // The time is bytes 11 to 15, so at least 16 bytes are needed.
  EXPECT_EQ(av::hhmm_de_iso("1990-03-15T23:5"), "--:--") << "15 bytes";
  EXPECT_EQ(av::hhmm_de_iso("1990-03-15T23:59"), "23:59");
  // «°» takes two bytes. Here they are bytes 10 and 11, so the cut at 11 would split the
  // character; in the next case they are 15 and 16, and the cut at 16 would. Both give the dashes
  // instead of broken UTF-8.
  EXPECT_EQ(av::hhmm_de_iso("1990-03-15°23:59"), "--:--") << "a cut inside «°»";
  EXPECT_EQ(av::hhmm_de_iso("1990-03-15T23:5°"), "--:--") << "a cut inside the last «°»";
  // A NaN date yields a text too short to hold a time. Asserting that first shows that the dashes
  // below come from the length rule.
  const std::string corto = UTC(std::numeric_limits<double>::quiet_NaN(), 0.0).to_iso8601();
  ASSERT_LT(corto.size(), 16u) << corto;
  EXPECT_EQ(av::hhmm(UTC(std::numeric_limits<double>::quiet_NaN(), 0.0)), "--:--");
}

TEST_F(AstroVistas, RelojDeSol) {
  av::AstroState s = estado();
  // The Sun is at 0.5°, above the horizon, yet the view reports no shadow: it goes by the two
  // optional shadow values, which are still empty, and not by the altitude.
  s.sundial.sun = pos(0.5, 95.25);
  s.sundial.hour_angle_deg = -88.126;
  auto f = filas(av::view_sundial<Msg>(s, oscuro()));
  EXPECT_EQ(textos_de(f), (std::vector<std::string>{"1990-03-15T12:05:00.000  ·  Lima", "Sol",
                                                   "altitud 0.50°   azimut 95.25°", "ángulo horario -88.13°",
                                                   "Sombra del gnomon", "Sol bajo el horizonte — sin sombra"}));
  EXPECT_EQ(f[5].color, oscuro().at(10));
  EXPECT_EQ(f[1].color, oscuro().at(15)) << "a section heading";
  // Both values have to be set for the shadow rows to appear. The length is a ratio to the
  // gnomon's height, so for a 1 m gnomon 2.0 is also the length in metres.
  s.sundial.shadow_azimuth_deg = 275.25;
  s.sundial.shadow_length = 2.0;
  f = filas(av::view_sundial<Msg>(s, oscuro()));
  ASSERT_EQ(f.size(), 8u);
  EXPECT_EQ(f[5].texto, "azimut de sombra 275.25°");
  EXPECT_EQ(f[6].texto, "largo / altura del gnomon = 2.00");
  EXPECT_EQ(f[6].color, oscuro().at(9));
  EXPECT_EQ(f[7].texto, "(gnomon de 1 m -> sombra de 2.00 m)");
  EXPECT_FLOAT_EQ(f[7].size, 10);
  EXPECT_EQ(f[7].color, oscuro().at(10));
  s.sundial.shadow_length.reset();
  EXPECT_EQ(filas(av::view_sundial<Msg>(s, oscuro()))[5].texto, "Sol bajo el horizonte — sin sombra") << "one of two";
}

TEST_F(AstroVistas, MareasEclipsesYEfemerides) {
  av::AstroState s = estado();
  // Heights print with an explicit sign and three decimals. Zenith distance and altitude come from
  // separate fields; the values here are chosen to add up to 90°, as 40.04 and 49.96 do.
  s.marea.total_m = 0.1234;
  s.marea.moon_m = 0.0891;
  s.marea.moon_zenith_deg = 40.04;
  s.marea.moon = pos(49.96);
  s.marea.sun_m = -0.0102;
  s.marea.sun_zenith_deg = 120.0;
  s.marea.sun = pos(-30.0);
  auto f = filas(av::view_mareas<Msg>(s, oscuro()));
  EXPECT_EQ(textos_de(f), (std::vector<std::string>{"1990-03-15T12:05:00.000  ·  Lima", "Marea de equilibrio",
                                                   "total +0.123 m", "Componentes",
                                                   "Luna   +0.089 m   cenital 40.0°   alt 50.0°",
                                                   "Sol    -0.010 m   cenital 120.0°   alt -30.0°",
                                                   "MVP: fuerza generadora, sin respuesta hidrodinámica de la cuenca."}));
  EXPECT_FLOAT_EQ(f[2].size, 13);
  EXPECT_FLOAT_EQ(f[6].size, 9);
  EXPECT_EQ(f[6].color, oscuro().at(10));

  s.eclipse_lunar.kind = velmor_eclipses::LunarEclipseKind::Penumbral;
  s.eclipse_lunar.umbral_magnitude = 0.0;
  // Kilometres are rounded to whole numbers: 4630.6 becomes 4631, and 8400.49 stays at 8400.
  s.eclipse_lunar.axis_distance_km = 8123.4;
  s.eclipse_lunar.umbra_radius_km = 4630.6;
  s.eclipse_lunar.penumbra_radius_km = 8400.49;
  // In order: separation, the radii of Sun and Moon, a ratio of 0.95 that appears in none of the
  // rows, the magnitude and the kind.
  s.eclipse_solar = {12.3456, 0.2667, 0.25, 0.95, 0.0, velmor_eclipses::SolarEclipseKind::None};
  f = filas(av::view_eclipses<Msg>(s, oscuro()));
  EXPECT_EQ(textos_de(f), (std::vector<std::string>{"1990-03-15T12:05:00.000  ·  Lima", "Eclipse solar",
                                                   "tipo: ninguno   magnitud 0.000",
                                                   "separación Sol·Luna 12.346°   (r Sol 0.267°, r Luna 0.250°)",
                                                   "Eclipse lunar", "tipo: penumbral   magnitud umbral 0.000",
                                                   "γ 8123 km   umbra 4631 km   penumbra 8400 km"}));
  EXPECT_EQ(f[2].color, oscuro().at(9));
  EXPECT_EQ(f[3].color, oscuro().at(10));
  using S = velmor_eclipses::SolarEclipseKind;
  using L = velmor_eclipses::LunarEclipseKind;
  // The function is overloaded for the two enums. These are the kinds that the rows above don't
  // show; only the solar one has an annular case and only the lunar one a penumbral case.
  EXPECT_EQ(av::nombre_eclipse(S::Partial), "parcial");
  EXPECT_EQ(av::nombre_eclipse(S::Annular), "anular");
  EXPECT_EQ(av::nombre_eclipse(S::Total), "total");
  EXPECT_EQ(av::nombre_eclipse(L::None), "ninguno");
  EXPECT_EQ(av::nombre_eclipse(L::Partial), "parcial");
  EXPECT_EQ(av::nombre_eclipse(L::Total), "total");

  // Right ascension is stored in degrees and shown in hours: 180 / 15 = 12. Distance has four
  // decimals here, one more than in the sky view.
  s.cielo[0].second = {12.0, 0.0, 180.0, -10.5, 0.5, true};
  f = filas(av::view_efemerides<Msg>(s, oscuro()));
  ASSERT_EQ(f.size(), 12u);
  EXPECT_EQ(f[1].texto, "cuer      AR(h)     dec°   dist(au)");
  EXPECT_EQ(f[2].texto, "Sol     12.000h  -10.50°     0.5000");
  EXPECT_EQ(f[2].color, oscuro().at(9));
  EXPECT_TRUE(f[11].texto.starts_with("Plu ")) << "stored order, not the sky's";
}

TEST_F(AstroVistas, PrimeraFilaYTextosEnIngles) {
  const av::AstroState s = estado();
  const auto& t = oscuro();
  using Vista = fendrix_compositor::View<Msg> (*)(const av::AstroState&, const fendrix_theme::Theme&);
  // The six views share one signature, so a plain function pointer is enough to check that each
  // opens with the same small, dim date and place row.
  for (Vista v : {&av::view_cielo<Msg>, &av::view_ortoocaso<Msg>, &av::view_sundial<Msg>, &av::view_mareas<Msg>,
                  &av::view_eclipses<Msg>, &av::view_efemerides<Msg>}) {
    const auto f = filas(v(s, t));
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0].texto, "1990-03-15T12:05:00.000  ·  Lima");
    EXPECT_FLOAT_EQ(f[0].size, 10);
    EXPECT_EQ(f[0].color, t.at(10));
  }
  // The state is unchanged, so the texts below differ only through the locale that is read while a
  // view is built.
  ASSERT_TRUE(volka_localize::set_locale("en-US"));
  EXPECT_EQ(filas(av::view_sundial<Msg>(s, t)).back().texto, "Sun below the horizon — no shadow");
  EXPECT_EQ(filas(av::view_mareas<Msg>(s, t)).back().texto,
            "MVP: generating force, without the basin's hydrodynamic response.");
}

// The first "HH:MM" within a column of a row, as minutes of the day.
int minutos(const std::string& fila, std::size_t desde, std::size_t ancho) {
  const std::string c = fila.substr(desde, ancho);
  const auto p = c.find(':');
  // A column with "----" or "circ" has no colon and gives -1, which the caller asserts against.
  // For "   06:01" the colon is at 5, and the result is 6 × 60 + 1 = 361.
  if (p == std::string::npos || p < 2) return -1;
  return std::atoi(c.substr(p - 2, 2).c_str()) * 60 + std::atoi(c.substr(p + 1, 2).c_str());
}

TEST_F(AstroVistas, LimaContraLasHerramientasYSwissEphemeris) {
  const auto s = av::compute_astro(vistas_test::lima_1990(), false);
  // Latitude comes first here, while the Swiss Ephemeris array below starts with longitude.
  // Swapping them would compare two different places.
  const auto loc = *velmor_core::location::core::Location::from_degrees(-12.0464, -77.0428, 154.0);
  const UTC t = a_las(12, 5);

  const auto orto = filas(av::view_ortoocaso<Msg>(s, oscuro()));
  ASSERT_EQ(orto.size(), 12u);
  const std::string sol = orto[2].texto;
  ASSERT_TRUE(sol.starts_with("Sol ")) << sol;
  const auto& rts = s.orto_ocaso[0].second;
  ASSERT_TRUE(rts.rise && rts.set);
  // Rise occupies bytes 5 to 12 and set bytes 28 to 35. A data row is plain ASCII, so byte offsets
  // and columns agree.
  EXPECT_EQ(sol.substr(5, 8), fmt::format("{:>8}", av::hhmm(*rts.rise)));
  EXPECT_EQ(sol.substr(28, 8), fmt::format("{:>8}", av::hhmm(*rts.set)));
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double geo[3] = {-77.0428, -12.0464, 154.0};
  const double ut = swe_julday(1990, 3, 15, 12.0 + 5.0 / 60.0, SE_GREG_CAL);
  for (const auto& [columna, flag] : {std::pair{std::size_t(5), SE_CALC_RISE}, {std::size_t(28), SE_CALC_SET}}) {
    double tret[10] = {};
    char err[AS_MAXCH] = {};
    // The search runs forward from 12:05 UT, so the event found may fall on another day than the
    // row's. That is why only times of day are compared.
    ASSERT_EQ(swe_rise_trans(ut, SE_SUN, nullptr, SEFLG_SWIEPH, flag, geo, 1013.25, 15.0, tret, err), 0) << err;
    // Julian days begin at noon; adding 0.5 makes the fraction count from midnight. A fraction of
    // 0.75 becomes 0.25, or 360 minutes, 06:00. The small term keeps an exact minute from being
    // floored to the one before.
    const double dia = tret[0] + 0.5;
    const int swe_min = int(std::floor((dia - std::floor(dia)) * 1440.0 + 1e-9));
    const int fila_min = minutos(sol, columna, 8);
    ASSERT_GE(fila_min, 0) << sol;
    int d = std::abs(fila_min - swe_min);
    // Measures the shorter way round the clock: 23:59 against 00:01 differs by 1438 minutes, which
    // becomes 2.
    d = std::min(d, 1440 - d);
    EXPECT_LE(d, 3) << sol << " against " << swe_min / 60 << ":" << swe_min % 60;
  }

  const auto cielo = filas(av::view_cielo<Msg>(s, oscuro()));
  const auto luna = velmor_skywatch::sky_position(Body::Moon, t, loc);
  int vistas = 0;
  for (const auto& f : cielo) {
    if (!f.texto.starts_with("Lun ")) continue;
    ++vistas;
    EXPECT_EQ(f.texto.substr(5, 7), fmt::format("{:>7.1f}", luna.alt_deg)) << f.texto;
    // Azimuth starts at byte 14, not 13, because the altitude ends at 12 and its «°» takes two
    // bytes.
    EXPECT_EQ(f.texto.substr(14, 7), fmt::format("{:>7.1f}", luna.az_deg)) << f.texto;
    EXPECT_EQ(f.color, oscuro().at(luna.above_horizon ? 9 : 10));
  }
  // Without this count, a missing Moon row would skip every check in the loop.
  EXPECT_EQ(vistas, 1);

  const auto marea = velmor_tides::tide_reading(t, loc);
  const auto m = filas(av::view_mareas<Msg>(s, oscuro()));
  ASSERT_TRUE(m[2].texto.starts_with("total "));
  // Rounding to three decimals moves the value by at most 0.0005; the extra term absorbs
  // floating-point error.
  EXPECT_NEAR(std::stod(m[2].texto.substr(6)), marea.total_m, 0.0005 + 1e-12);
  EXPECT_EQ(m[2].texto, fmt::format("total {:+.3f} m", marea.total_m));
}

TEST_F(AstroVistas, Calculando) {
  Cuadro c(av::calculando<Msg>(oscuro()), 360, 400);
  const auto barras = hijos(c, 0);
  ASSERT_EQ(barras.size(), 9u);
  // The bars have 12 pixels free on each side. The first is 0.6 × 336 = 201.6 wide, which
  // whole-pixel layout changes, hence the tolerance of 0.5.
  const float interior = 360 - 24;
  for (std::size_t i = 0; i < barras.size(); ++i) {
    const auto r = c.rect_de(barras[i]);
    EXPECT_NEAR(r->w, i == 0 ? 0.6f * interior : interior, 0.5) << i << ": the layout rounds to whole pixels";
    EXPECT_FLOAT_EQ(r->h, i == 0 ? 10 : 12) << i;
    EXPECT_FLOAT_EQ(r->x, 12);
    EXPECT_TRUE(c.base().m.nodes[barras[i]].clip_children) << "the skeleton's clipped band";
  }
  EXPECT_FLOAT_EQ(c.rect_de(barras[1])->y, 8 + 10 + 3);
  // Drawn in the base colour 2 at least where the band is not.
  const auto p = c.pixeles({0, 0, 0, 1});
  const auto base = oscuro().at(2);
  const vistas_test::Rgb8 esperado{int(std::lround(base.r * 255)), int(std::lround(base.g * 255)),
                                   int(std::lround(base.b * 255))};
  int en_base = 0;
  // With the same gap of 3, the third bar spans 36 to 48, so row 40 runs through it. The range of
  // x stays 2 pixels inside its ends. Of the 332 pixels, the moving band may cover part, so only
  // more than 100 have to match.
  for (std::uint32_t x = 14; x < 346; ++x) en_base += vistas_test::cerca(vistas_test::px(p, x, 40), esperado, 2);
  EXPECT_GT(en_base, 100);
}

}  // namespace
