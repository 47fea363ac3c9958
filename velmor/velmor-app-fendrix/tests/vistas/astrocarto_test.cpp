// The astro-cartography tile: its plan (scale, graticule, each body's lines,
// the birth place, labels) on hand-made maps, the birth GMST against ERFA
// and velmor-skywatch, the Sun's MC at its culmination over Lima, the
// degenerate-canvas notice, the layout and the drag, and the Lima chart
// rasterised.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "astrocarto_apoyo.hpp"
#include "detail/astrocarto_plan.hpp"
#include "fendrix_hal/aviso_testing.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "velmor_app_fendrix/astrocarto.hpp"
#include "velmor_rise_set/rise_set.hpp"
#include "velmor_skywatch/skywatch.hpp"
#include "vistas_apoyo.hpp"
#include "volka_localize/localize.hpp"

// A namespace of its own: unity batches put other test files beside this one.
namespace astrocarto_test {

namespace ac = velmor_app_fendrix::astrocarto;
namespace d = velmor_app_fendrix::astrocarto::detail;
namespace geo = platform_geometry;
using astrocarto_apoyo::de_capa;
using astrocarto_apoyo::distancia_a_lineas;
using astrocarto_apoyo::pixel_de;
using astrocarto_apoyo::primero;
using d::Capa;
using fendrix_compositor::PaintRect;
using vistas_test::Cuadro;
using vistas_test::Msg;
using vistas_test::oscuro;

const kirvan_geo_core::tipos::MapData kSinTierra{};
constexpr PaintRect k640{0.0f, 0.0f, 640.0f, 480.0f};

ac::Mapa mapa_con(float zoom, std::vector<ac::Cuerpo> natal = {}, double gmst = 0.0) {
  velmor_model::Chart c = vistas_test::lima_1990();
  ac::Mapa m = ac::preparar(c, {}, oscuro(), zoom, 0.0f, 0.0f);
  m.natal = std::move(natal);
  m.gmst = gmst;
  return m;
}

d::Plan plan_de(const ac::Mapa& m, PaintRect r = k640, const kirvan_geo_core::tipos::MapData& t = kSinTierra) {
  auto p = d::planear(m, r, t);
  EXPECT_TRUE(p);
  return p ? std::move(*p) : d::Plan{};
}

// Map units back to degrees (the plate carrée of 320 × 160).
double lon_de_x(double x) { return x / 320.0 * 360.0 - 180.0; }
double lat_de_y(double y) { return 90.0 - y / 160.0 * 180.0; }

bool horizontal(const d::Trazo& t) {
  const auto e = t.camino.elements();
  return e.size() == 2 && e[0].p[0].y == e[1].p[0].y;
}

// Degrees along a horizontal line (latitudes) or a vertical one (longitudes).
std::vector<double> grados(const std::vector<const d::Trazo*>& ts, bool paralelos) {
  std::vector<double> out;
  for (const d::Trazo* t : ts)
    if (horizontal(*t) == paralelos)
      out.push_back(std::round(paralelos ? lat_de_y(primero(*t).y) : lon_de_x(primero(*t).x)));
  return out;
}

bool es_color(const std::optional<platform_vector_scene::Color>& c, int r, int g, int b, int a) {
  const auto v = c.value_or(platform_vector_scene::Color{});
  return std::lround(v.r * 255) == r && std::lround(v.g * 255) == g && std::lround(v.b * 255) == b &&
         std::lround(v.a * 255) == a;
}

TEST(Astrocarto, EscalaYColocacion) {
  struct Caso {
    const char* nombre;
    float zoom;
    PaintRect r;
    float pan_x, pan_y;
    double s, ox, oy;
  };
  const double k01 = std::pow(0.1, 0.15);
  const Caso casos[] = {
      {"zoom 1 in 640 × 480", 1.0f, k640, 0, 0, 2.0, 0.0, 80.0},
      {"moved rectangle", 1.0f, {10, 20, 640, 480}, 0, 0, 2.0, 10.0, 100.0},
      {"pan", 1.0f, k640, 5, -3, 2.0, 5.0, 77.0},
      {"wide: the height bounds", 1.0f, {0, 0, 1000, 160}, 0, 0, 1.0, 340.0, 0.0},
      {"zoom 0.05 drawn as 0.1", 0.05f, k640, 0, 0, 0.2, 288.0, 224.0},
      {"zoom NaN drawn as 0.1", std::nanf(""), k640, 0, 0, 0.2, 288.0, 224.0},
      {"zoom 3", 3.0f, k640, 0, 0, 6.0, -640.0, -240.0},
  };
  for (const Caso& c : casos) {
    const ac::Mapa m = ac::preparar(vistas_test::lima_1990(), {}, oscuro(), c.zoom, c.pan_x, c.pan_y);
    const d::Plan p = plan_de(m, c.r);
    EXPECT_NEAR(p.s, c.s, 1e-6) << c.nombre;
    EXPECT_NEAR(p.ox, c.ox, 1e-4) << c.nombre;
    EXPECT_NEAR(p.oy, c.oy, 1e-4) << c.nombre;
    if (c.zoom < 0.1f || std::isnan(c.zoom)) {
      EXPECT_NEAR(p.k, k01, 1e-7) << c.nombre;
    }
  }
  // The ink is theme colour 10 (#8c98aa) floored to 8 bits.
  const ac::Mapa m = mapa_con(1.0f);
  EXPECT_EQ(m.ink, (std::array<std::uint8_t, 3>{0x8c, 0x98, 0xaa}));
}

TEST(Astrocarto, Reticula) {
  const std::vector<double> menores_10 = {-85, -75, -65, -55, -45, -35, -25, -15, -5, 5, 15, 25, 35, 45, 55, 65, 75, 85};
  const std::vector<double> meridianos_10 = {-170, -160, -140, -130, -110, -100, -80, -70, -50, -40, -20, -10,
                                             10,   20,   40,   50,   70,   80,   100,  110,  130,  140,  160, 170};
  std::vector<double> menores_5, meridianos_5;
  for (int v = -85; v <= 85; v += 5)
    if (v != -60 && v != -30 && v != 0 && v != 30 && v != 60) menores_5.push_back(v);
  for (int v = -175; v <= 175; v += 5)
    if (v % 30 != 0) meridianos_5.push_back(v);
  struct Caso {
    float zoom;
    std::vector<double> paralelos, meridianos;
  };
  const Caso casos[] = {{1.0f, {}, {}}, {2.4f, {}, {}}, {2.5f, menores_10, meridianos_10},
                        {4.9f, menores_10, meridianos_10}, {5.0f, menores_5, meridianos_5}, {8.0f, menores_5, meridianos_5}};
  for (const Caso& c : casos) {
    const d::Plan p = plan_de(mapa_con(c.zoom));
    const auto menores = de_capa(p, Capa::Menor);
    EXPECT_EQ(grados(menores, true), c.paralelos) << c.zoom;
    EXPECT_EQ(grados(menores, false), c.meridianos) << c.zoom;
    for (const d::Trazo* t : menores) {
      EXPECT_NEAR(t->ancho * p.s, 0.4 * p.k, 1e-9);
      EXPECT_TRUE(es_color(t->linea, 0x8c, 0x98, 0xaa, 38));
      EXPECT_TRUE(t->guion.empty());
    }
  }
  // The major lines: the equator and meridian 0 at 0.9 k, the others 0.5 k,
  // alpha 80; twelve meridians, −180 (the map's left edge) not among them.
  for (float zoom : {1.0f, 3.0f}) {
    const d::Plan p = plan_de(mapa_con(zoom));
    const auto mayores = de_capa(p, Capa::Mayor);
    EXPECT_EQ(grados(mayores, true), (std::vector<double>{-60, -30, 0, 30, 60}));
    EXPECT_EQ(grados(mayores, false),
              (std::vector<double>{-150, -120, -90, -60, -30, 0, 30, 60, 90, 120, 150, 180}));
    for (const d::Trazo* t : mayores) {
      const bool cero = horizontal(*t) ? std::fabs(primero(*t).y - 80.0) < 1e-4 : std::fabs(primero(*t).x - 160.0) < 1e-4;
      EXPECT_NEAR(t->ancho * p.s, (cero ? 0.9 : 0.5) * p.k, 1e-9);
      EXPECT_TRUE(es_color(t->linea, 0x8c, 0x98, 0xaa, 80));
      // Across the whole map.
      const auto e = t->camino.elements();
      EXPECT_EQ(std::fabs(e[1].p[0].x - e[0].p[0].x) + std::fabs(e[1].p[0].y - e[0].p[0].y), horizontal(*t) ? 320.0 : 160.0);
    }
  }
}

TEST(Astrocarto, MeridianoDeUnCuerpo) {
  // λ 0 is α 0; with GMST 100 the MC stands at −100 and the IC at 80.
  for (float zoom : {1.0f, 2.0f}) {
    const d::Plan p = plan_de(mapa_con(zoom, {{"sun", 0.0}}, 100.0));
    const auto mc = de_capa(p, Capa::NatalMC, "sun"), ic = de_capa(p, Capa::NatalIC, "sun");
    ASSERT_EQ(mc.size(), 1u);
    ASSERT_EQ(ic.size(), 1u);
    EXPECT_NEAR(lon_de_x(primero(*mc[0]).x), -100.0, 1e-4);
    EXPECT_NEAR(lon_de_x(primero(*ic[0]).x), 80.0, 1e-4);
    EXPECT_EQ(mc[0]->camino.elements().back().p[0].y, 160.0);
    EXPECT_NEAR(mc[0]->ancho * p.s, 1.5 * p.k, 1e-9);
    EXPECT_TRUE(mc[0]->guion.empty());
    EXPECT_NEAR(ic[0]->ancho * p.s, 1.1 * p.k, 1e-9);
    ASSERT_EQ(ic[0]->guion.size(), 2u);
    EXPECT_NEAR(ic[0]->guion[0], 4.0 * p.k, 1e-12);
    EXPECT_NEAR(ic[0]->guion[1], 4.0 * p.k, 1e-12);
    EXPECT_TRUE(es_color(mc[0]->linea, 255, 200, 60, 255));
    EXPECT_TRUE(de_capa(p, Capa::TopoMC).empty());
  }
  // Reduction into (−180, 180].
  const std::pair<double, double> reducciones[] = {{180, 180}, {-180, 180}, {540, 180}, {181, -179}, {-0.5, -0.5}, {360, 0}, {-720, 0}};
  for (const auto& [v, r] : reducciones) EXPECT_DOUBLE_EQ(d::reducir(v), r) << v;
  // Body colours: the ten of the table and grey for any other key.
  const std::pair<const char*, std::array<int, 3>> colores[] = {
      {"sun", {255, 200, 60}},   {"moon", {200, 210, 220}},  {"mercury", {180, 180, 180}}, {"venus", {120, 220, 130}},
      {"mars", {230, 90, 90}},   {"jupiter", {240, 170, 80}}, {"saturn", {180, 150, 90}},  {"uranus", {100, 220, 220}},
      {"neptune", {100, 130, 230}}, {"pluto", {170, 90, 130}}, {"chiron", {140, 140, 140}}, {"north_node", {140, 140, 140}}};
  for (const auto& [k, c] : colores) EXPECT_TRUE(es_color(ac::color_de_cuerpo(k), c[0], c[1], c[2], 255)) << k;
}

// Each rising point is where the body stands on the horizon (altitude 0,
// east of the meridian) and each setting point likewise west: ERFA's
// eraHd2ae of the hour angle GMST + longitude − α.
TEST(Astrocarto, CurvasDeHorizonte) {
  struct Caso {
    double alpha, delta, gmst;
    double lat_min, lat_max;
  };
  const Caso casos[] = {{0.0, 30.0, 0.0, -58, 59}, {40.0, -23.4, 75.0, -64, 65}, {300.0, 5.0, 200.0, -82, 83}};
  for (const Caso& c : casos) {
    d::Plan p = plan_de(mapa_con(1.0f));
    d::lineas(p, "mars", c.alpha, c.delta, c.gmst, false);
    for (Capa capa : {Capa::NatalAsc, Capa::NatalDesc}) {
      const auto t = de_capa(p, capa, "mars");
      ASSERT_EQ(t.size(), 1u);
      EXPECT_NEAR(t[0]->ancho * p.s, 0.9, 1e-9);
      EXPECT_TRUE(t[0]->guion.empty());
      std::set<long> lats;
      for (const geo::PathEl& e : t[0]->camino.elements()) {
        const geo::Point q = e.p[0];
        if (q.x == 0.0 || q.x == 320.0) continue;  // where a wrapping curve meets the edge
        const double lon = lon_de_x(q.x), lat = lat_de_y(q.y);
        lats.insert(std::lround(lat));
        double az = 0, alt = 0;
        const double ha = (c.gmst + lon - c.alpha) * ERFA_DD2R;
        eraHd2ae(ha, c.delta * ERFA_DD2R, lat * ERFA_DD2R, &az, &alt);
        // Float map units: 1.2e-5 of 320 is 1.4e-5° of longitude.
        EXPECT_NEAR(alt * ERFA_DR2D, 0.0, 2e-3) << c.delta << " " << lat;
        const bool al_este = az * ERFA_DR2D < 180.0, es_asc = capa == Capa::NatalAsc;
        EXPECT_EQ(al_este, es_asc) << c.delta << " " << lat;
      }
      ASSERT_FALSE(lats.empty());
      EXPECT_EQ(*lats.begin(), c.lat_min) << c.delta;
      EXPECT_EQ(*lats.rbegin(), c.lat_max) << c.delta;
      for (long l : lats) EXPECT_EQ((l + 85) % 3, 0) << l;
    }
  }
  // Near the poles: natal MC and IC only, topocentric MC only.
  for (double delta : {89.9, 89.95, -89.9}) {
    d::Plan p = plan_de(mapa_con(1.0f));
    const std::size_t antes = p.trazos.size();
    d::lineas(p, "moon", 10.0, delta, 0.0, false);
    d::lineas(p, "moon", 10.0, delta, 0.0, true);
    ASSERT_EQ(p.trazos.size(), antes + 3) << delta;
    EXPECT_EQ(p.trazos[antes].capa, Capa::NatalMC);
    EXPECT_EQ(p.trazos[antes + 1].capa, Capa::NatalIC);
    EXPECT_EQ(p.trazos[antes + 2].capa, Capa::TopoMC);
  }
}

// A curve that wraps round ±180° ends at one edge and goes on from the other
// at the same height, instead of a stroke across the whole map.
TEST(Astrocarto, CurvaQueCruzaElAntimeridianoNoAtraviesaElMapa) {
  d::Plan p = plan_de(mapa_con(1.0f));
  d::lineas(p, "venus", 0.0, 20.0, -170.0, false);  // setting points at 170° + H
  const auto t = de_capa(p, Capa::NatalDesc, "venus");
  ASSERT_EQ(t.size(), 1u);
  int bordes = 0;
  geo::Point previo{};
  for (const geo::PathEl& e : t[0]->camino.elements()) {
    if (e.kind == geo::PathElKind::LineTo) {
      EXPECT_LT(std::fabs(e.p[0].x - previo.x), 20.0) << e.p[0].y;
    }
    if (e.kind == geo::PathElKind::MoveTo && e.p[0].x == 0.0) {
      ++bordes;
      EXPECT_EQ(previo.x, 320.0);
      EXPECT_EQ(previo.y, e.p[0].y);
    }
    previo = e.p[0];
  }
  EXPECT_EQ(bordes, 1);
}

TEST(Astrocarto, CapasNatalYTopocentrica) {
  using velmor_render::Layer;
  using velmor_render::LayerKind;
  velmor_render::RenderModel r;
  r.layers.push_back({.source = "natal", .glyphs = {{.key = "sun", .longitude = 10}, {.key = "moon", .longitude = 20}},
                      .kind = LayerKind::Bodies});
  r.layers.push_back({.source = "natal", .glyphs = {{.key = "lot:fortune", .longitude = 30}}, .kind = LayerKind::Lots});
  r.layers.push_back({.source = "transit", .glyphs = {{.key = "mars", .longitude = 40}}, .kind = LayerKind::Bodies});
  r.layers.push_back({.source = "natal", .glyphs = {{.key = "chiron", .longitude = 50}}, .kind = LayerKind::Bodies});
  const ac::Mapa sin_topo = ac::preparar(vistas_test::lima_1990(), r, oscuro(), 1.0f, 0, 0);
  EXPECT_EQ(sin_topo.natal, (std::vector<ac::Cuerpo>{{"sun", 10}, {"moon", 20}, {"chiron", 50}}));
  EXPECT_TRUE(sin_topo.topocentric.empty());
  const d::Plan p0 = plan_de(sin_topo);
  for (const d::Trazo& t : p0.trazos) EXPECT_NE(t.guion, (std::vector<double>{2.0, 3.0})) << int(t.capa);
  EXPECT_EQ(de_capa(p0, Capa::NatalMC).size(), 3u);

  r.layers.push_back({.source = "topocentric", .glyphs = {{.key = "moon", .longitude = 21}}, .kind = LayerKind::Bodies});
  r.layers.push_back({.source = "topocentric", .glyphs = {{.key = "asc", .longitude = 99}}, .kind = LayerKind::Houses});
  const ac::Mapa con = ac::preparar(vistas_test::lima_1990(), r, oscuro(), 1.0f, 0, 0);
  EXPECT_EQ(con.topocentric, (std::vector<ac::Cuerpo>{{"moon", 21}}));
  const d::Plan p = plan_de(con);
  const auto mc = de_capa(p, Capa::TopoMC);
  ASSERT_EQ(mc.size(), 1u);
  EXPECT_EQ(mc[0]->cuerpo, "moon");
  EXPECT_NEAR(mc[0]->ancho * p.s, 1.2, 1e-9);
  EXPECT_EQ(mc[0]->guion, (std::vector<double>{2.0, 3.0}));
  for (Capa c : {Capa::TopoAsc, Capa::TopoDesc}) {
    const auto t = de_capa(p, c, "moon");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->guion, (std::vector<double>{2.0, 3.0}));
  }
  // Drawn in order: land, graticule, natal lines, topocentric lines, the place.
  std::vector<Capa> orden;
  for (const d::Trazo& t : p.trazos)
    if (orden.empty() || orden.back() != t.capa) orden.push_back(t.capa);
  EXPECT_EQ(orden.back(), Capa::Lugar);
  EXPECT_EQ(orden[orden.size() - 4], Capa::TopoMC);
}

TEST(Astrocarto, TierraLugarYRotulos) {
  const ac::Mapa m = mapa_con(1.0f, {{"sun", 0.0}}, 100.0);
  const auto& mundo = kirvan_geo_core::basemap::world_base();
  std::size_t anillos = 0;
  for (const auto& pol : mundo.polygons) anillos += pol.size();
  ASSERT_EQ(anillos, 289u);
  const d::Plan con = plan_de(m, k640, mundo);
  const auto tierra = de_capa(con, Capa::Tierra);
  ASSERT_EQ(tierra.size(), anillos);
  std::size_t vertices = 0;
  for (const d::Trazo* t : tierra) {
    vertices += t->camino.size() - 1;
    EXPECT_EQ(t->camino.elements().back().kind, geo::PathElKind::ClosePath);
    EXPECT_TRUE(es_color(t->relleno, 0x8c, 0x98, 0xaa, 38));
    EXPECT_TRUE(es_color(t->linea, 0x8c, 0x98, 0xaa, 150));
    EXPECT_NEAR(t->ancho * con.s, 0.6, 1e-9);
  }
  EXPECT_EQ(vertices, 10654u);
  // An empty world map: everything else is still drawn.
  const d::Plan sin = plan_de(m);
  EXPECT_TRUE(de_capa(sin, Capa::Tierra).empty());
  EXPECT_EQ(sin.trazos.size(), con.trazos.size() - anillos);
  EXPECT_EQ(de_capa(sin, Capa::Mayor).size(), 17u);
  EXPECT_EQ(sin.rotulos.size(), 10u);
  // The place: a disc of radius 3 k at Lima, white at alpha 230.
  const auto lugar = de_capa(sin, Capa::Lugar);
  ASSERT_EQ(lugar.size(), 1u);
  EXPECT_TRUE(es_color(lugar[0]->relleno, 255, 255, 255, 230));
  EXPECT_FALSE(lugar[0]->linea);
  const geo::Rect caja = lugar[0]->camino.bounding_box();
  EXPECT_NEAR(lon_de_x((caja.x0 + caja.x1) / 2), -77.0428, 1e-4);
  EXPECT_NEAR(lat_de_y((caja.y0 + caja.y1) / 2), -12.0464, 1e-4);
  EXPECT_NEAR((caja.x1 - caja.x0) * sin.s, 6.0, 1e-3);
  // Labels at s = 2, ox = 0, oy = 80.
  struct Rot {
    const char* texto;
    double x, y;
  };
  const Rot rotulos[] = {{"60°S", 6, 80 + 2 * 133.33333 - 5}, {"30°S", 6, 80 + 2 * 106.66667 - 5},
                         {"Ec.", 6, 80 + 160 - 5},           {"30°N", 6, 80 + 2 * 53.33333 - 5},
                         {"60°N", 6, 80 + 2 * 26.66667 - 5}, {"120°O", 2 * 53.33333 + 2, 80 + 316 - 5},
                         {"60°O", 2 * 106.66667 + 2, 391},    {"0°", 320 + 2, 391},
                         {"60°E", 2 * 213.33333 + 2, 391},    {"120°E", 2 * 266.66667 + 2, 391}};
  ASSERT_EQ(sin.rotulos.size(), std::size(rotulos));
  for (std::size_t i = 0; i < std::size(rotulos); ++i) {
    EXPECT_EQ(sin.rotulos[i].texto, rotulos[i].texto);
    EXPECT_NEAR(sin.rotulos[i].x, rotulos[i].x, 1e-3) << rotulos[i].texto;
    EXPECT_NEAR(sin.rotulos[i].y, rotulos[i].y, 1e-3) << rotulos[i].texto;
  }
  EXPECT_TRUE(es_color(sin.tinta_rotulos, 0x8c, 0x98, 0xaa, 210));
}

// The notice's once-flag is process-wide, so every degenerate paint of this
// program happens here.
TEST(Astrocarto, LienzoDegenerado) {
  fendrix_hal::aviso::CapturaAvisos captura;
  auto celda = std::make_shared<kirvan_geo_core::tipos::RectCell>();
  const ac::Mapa m = mapa_con(1.0f, {{"sun", 0.0}});
  auto pintar = [&](PaintRect r) {
    platform_vector_scene::Scene s;
    ac::pintar(m, celda.get(), s, fendrix_widget_testing::tipografo(), r);
    return s.encoding().draw_tags.size();
  };
  EXPECT_EQ(pintar({0, 0, 0, 480}), 0u);
  EXPECT_EQ(captura.lineas(), std::vector<std::string>{"velmor · astrocarto: lienzo degenerado (0x480) — no se dibuja"});
  EXPECT_EQ(celda->load(), (kirvan_geo_core::tipos::ScreenRect{0, 0, 0, 480}));
  EXPECT_EQ(pintar({0, 0, 0, 480}), 0u);
  EXPECT_EQ(pintar({3, 4, 640, -5}), 0u);
  EXPECT_EQ(captura.lineas().size(), 1u) << "once per process";
  EXPECT_EQ(celda->load(), (kirvan_geo_core::tipos::ScreenRect{3, 4, 640, -5}));
  EXPECT_GT(pintar({3, 4, 640, 480}), 100u);
  EXPECT_EQ(celda->load(), (kirvan_geo_core::tipos::ScreenRect{3, 4, 640, 480}));
}

// The birth formula against ERFA's eraGmst82 and velmor-skywatch at the
// same UT Julian date (from eraCal2jd). The birth formula's rate,
// 360.98564736629° a day, is IAU 1982's rounded to 14 digits.
TEST(Astrocarto, TiempoSideralDelNacimiento) {
  struct Caso {
    int y, m, d, h, min;
    double s;
    int offset;
  };
  const Caso casos[] = {{1990, 3, 15, 7, 5, 0, -300},  {2000, 1, 1, 12, 0, 0, 0},    {1975, 11, 2, 23, 59, 30.5, 60},
                        {2024, 2, 29, 3, 0, 0, 540},   {1901, 6, 10, 18, 45, 12, -480}, {2049, 12, 31, 23, 30, 0, -60},
                        {1990, 3, 15, 0, 10, 0, 330},  {1969, 7, 20, 20, 17, 40, 0},    {1999, 1, 1, 0, 0, 0, 840}};
  for (const Caso& c : casos) {
    velmor_model::StoredBirthData b;
    b.year = c.y;
    b.month = std::uint32_t(c.m);
    b.day = std::uint32_t(c.d);
    b.hour = std::uint32_t(c.h);
    b.minute = std::uint32_t(c.min);
    b.second = c.s;
    b.tz_offset_minutes = c.offset;
    double djm0 = 0, djm = 0;
    ASSERT_EQ(eraCal2jd(c.y, c.m, c.d, &djm0, &djm), 0);
    const double jd = djm0 + djm + ((c.h * 60.0 + c.min - c.offset) * 60.0 + c.s) / 86400.0;
    const double erfa = eraGmst82(jd, 0.0) * ERFA_DR2D;
    const double sky = velmor_skywatch::greenwich_sidereal_deg(jd);
    const double ours = ac::gmst_nacimiento(b);
    auto diferencia = [](double a, double z) { return std::fabs(std::remainder(a - z, 360.0)); };
    EXPECT_LT(diferencia(ours, erfa), 1e-6) << c.y << "-" << c.m << "-" << c.d << " " << ours << " " << erfa;
    EXPECT_LT(diferencia(ours, sky), 1e-6) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_GE(ours, 0.0);
    EXPECT_LT(ours, 360.0);
  }
  // 00:10 at +5:30 is 18:40 UT of the day before; unsigned arithmetic
  // would wrap to some 8e6 years later.
  velmor_model::StoredBirthData b;
  b.year = 1990;
  b.month = 3;
  b.day = 15;
  b.minute = 10;
  b.tz_offset_minutes = 330;
  double djm0 = 0, djm = 0;
  ASSERT_EQ(eraCal2jd(1990, 3, 14, &djm0, &djm), 0);
  EXPECT_LT(std::fabs(std::remainder(ac::gmst_nacimiento(b) - eraGmst82(djm0 + djm + (18 * 60 + 40) / 1440.0, 0.0) * ERFA_DR2D, 360.0)), 1e-6);
}

// At the Sun's culmination over Lima (velmor_rise_set's transit) the Sun's
// MC line runs through Lima's longitude. The fixed obliquity and J2000 axes
// (no precession to the date, some 0.4° of right ascension in 1990) stand
// behind the 0.5° margin.
TEST(Astrocarto, ElSolCulminaSobreLima) {
  const auto lima = velmor_core::location::core::Location::from_degrees(-12.0464, -77.0428, 154.0);
  ASSERT_TRUE(lima);
  double j1 = 0, j2 = 0;
  ASSERT_EQ(eraCal2jd(1990, 3, 15, &j1, &j2), 0);
  const auto rts = velmor_rise_set::rise_transit_set(velmor_skywatch::Body::Sun, velmor_rise_set::UTC(j1, j2), *lima,
                                                     velmor_rise_set::RiseSetHorizon{});
  int y = 0, mo = 0, dd = 0;
  double fd = 0;
  ASSERT_EQ(eraJd2cal(rts.transit.jd1(), rts.transit.jd2(), &y, &mo, &dd, &fd), 0);
  velmor_model::Chart c = vistas_test::lima_1990();
  auto& b = c.birth_data;
  b.year = y;
  b.month = std::uint32_t(mo);
  b.day = std::uint32_t(dd);
  const double segundos = fd * 86400.0;
  b.hour = std::uint32_t(segundos / 3600.0);
  b.minute = std::uint32_t((segundos - b.hour * 3600.0) / 60.0);
  b.second = segundos - b.hour * 3600.0 - b.minute * 60.0;
  b.tz_offset_minutes = 0;
  std::printf("Lima noon %04d-%02d-%02d %02u:%02u:%06.3f UT\n", y, mo, dd, b.hour, b.minute, b.second);
  const auto render = vistas_test::componer(c);
  const d::Plan p = plan_de(ac::preparar(c, render, oscuro(), 1.0f, 0, 0));
  const auto mc = de_capa(p, Capa::NatalMC, "sun");
  ASSERT_EQ(mc.size(), 1u);
  const double lon = lon_de_x(primero(*mc[0]).x);
  std::printf("the Sun's MC at %.4f°\n", lon);
  EXPECT_NEAR(lon, -77.0428, 0.5);
}

TEST(Astrocarto, DisposicionYArrastre) {
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  auto celda = std::make_shared<kirvan_geo_core::tipos::RectCell>();
  const velmor_model::Chart chart = vistas_test::lima_1990();
  Cuadro c(ac::tile_astrocarto<Msg>(chart, {}, oscuro(), 1.0f, 0, 0, celda), 640, 480);
  const auto hijos = vistas_test::hijos(c, 0);
  ASSERT_EQ(hijos.size(), 2u);
  const auto mapa = c.rect_de(hijos[0]), leyenda = c.rect_de(hijos[1]);
  // Padding 8 / 8 / 8 / 6, a gap of 4 and a legend line of 9 + 4.
  EXPECT_EQ(*mapa, (fendrix_layout::Rect{8, 8, 624, 480 - 8 - 6 - 4 - 13}));
  EXPECT_EQ(*leyenda, (fendrix_layout::Rect{8, 480 - 6 - 13, 624, 13}));
  const auto& nodos = c.base().m.nodes;
  EXPECT_EQ(nodos[hijos[0]].background, oscuro().at(2));
  EXPECT_EQ(nodos[hijos[0]].corner_radius, 3.0);
  const auto t = c.nodo(fendrix_widget_testing::Busca::texto("MC sólido · IC punteado · Asc/Desc curvas · • lugar natal"));
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(t->nodo->text->size, 9);
  EXPECT_EQ(t->nodo->text->color, oscuro().at(10));
  // A drag step pans by its movement; the release sends nothing.
  const auto msgs = c.arrastre(300, 200, {{5, -3}});
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].que, "pan");
  EXPECT_EQ(msgs[0].dx, 5);
  EXPECT_EQ(msgs[0].dy, -3);
  EXPECT_EQ(c.arrastre(300, 200, {}).size(), 0u);
  // The paint records the map's rectangle.
  (void)c.escena();
  EXPECT_EQ(celda->load(), (kirvan_geo_core::tipos::ScreenRect{8, 8, 624, 449}));
}

// The Lima chart painted at 640 × 480 over theme colour 2 and rasterised.
TEST(Astrocarto, LimaRasterizada) {
  const velmor_model::Chart chart = vistas_test::lima_1990();
  const auto render = vistas_test::componer(chart);
  const ac::Mapa m = ac::preparar(chart, render, oscuro(), 1.0f, 0, 0);
  ASSERT_GE(m.natal.size(), 10u);
  const d::Plan p = plan_de(m, k640, kirvan_geo_core::basemap::world_base());
  platform_vector_scene::Scene s;
  d::reproducir(p, s, fendrix_widget_testing::tipografo());
  const auto c2 = oscuro().at(2);
  const auto px = fendrix_widget_testing::rasterizar(s, 640, 480, c2);
  fendrix_widget_testing::guardar_png(px, "velmor_app_astrocarto_640");
  const vistas_test::Rgb8 mar{0x12, 0x16, 0x1e};
  auto mezcla = [](vistas_test::Rgb8 bajo, std::array<int, 3> c, int a) {
    auto canal = [&](int b, int v) { return int(std::lround(b + (v - b) * a / 255.0)); };
    return vistas_test::Rgb8{canal(bajo.r, c[0]), canal(bajo.g, c[1]), canal(bajo.b, c[2])};
  };
  const vistas_test::Rgb8 tierra = mezcla(mar, {0x8c, 0x98, 0xaa}, 38);
  // The place's disc over Lima's land.
  const auto [lx, ly] = pixel_de(p, -77.0428, -12.0464);
  const auto lugar = vistas_test::px(px, std::uint32_t(lx), std::uint32_t(ly));
  const auto esperado = mezcla(tierra, {255, 255, 255}, 230);
  std::printf("place %d %d %d, expected %d %d %d\n", lugar.r, lugar.g, lugar.b, esperado.r, esperado.g, esperado.b);
  EXPECT_TRUE(vistas_test::cerca(lugar, esperado, 3));
  // Inland South America, away from lines and borders, is that land tint.
  const auto [ix, iy] = pixel_de(p, -54.0, -16.0);
  ASSERT_GT(distancia_a_lineas(p, ix, iy), 6.0);
  EXPECT_TRUE(vistas_test::cerca(vistas_test::px(px, std::uint32_t(ix), std::uint32_t(iy)), tierra, 1));
  // The South Pacific between the lines.
  const auto [sx, sy] = pixel_de(p, -110.0, -45.0);
  ASSERT_GT(distancia_a_lineas(p, sx, sy), 12.0) << "no stroke near the sea pixel";
  EXPECT_TRUE(vistas_test::cerca(vistas_test::px(px, std::uint32_t(sx), std::uint32_t(sy)), mar, 1));
  // The Sun's MC: the strongest pixel across the 1.5-px line, in rows where
  // no other body's line comes within 4 px (it is drawn over the graticule).
  const auto mc = de_capa(p, Capa::NatalMC, "sun");
  ASSERT_EQ(mc.size(), 1u);
  const double x = p.ox + primero(*mc[0]).x * p.s;
  int filas = 0, peor = 0;
  for (int y = int(p.oy) + 4; y < int(p.oy + 160 * p.s) - 4; y += 7) {
    if (distancia_a_lineas(p, x, y, astrocarto_apoyo::no_es_otro_cuerpo) < 4.0) continue;
    int mejor = 255;
    for (int xx = int(x) - 2; xx <= int(x) + 2; ++xx) {
      const auto v = vistas_test::px(px, std::uint32_t(xx), std::uint32_t(y));
      mejor = std::min(mejor, std::max({std::abs(v.r - 255), std::abs(v.g - 200), std::abs(v.b - 60)}));
    }
    peor = std::max(peor, mejor);
    ++filas;
  }
  std::printf("sun MC at x %.2f: %d rows, worst channel distance %d\n", x, filas, peor);
  EXPECT_GT(filas, 20);
  // Measured 7 (the line falls 0.22 px off the pixel grid); 10 leaves room
  // for the rasteriser's coverage rounding.
  EXPECT_LE(peor, 10);
}

}  // namespace astrocarto_test
