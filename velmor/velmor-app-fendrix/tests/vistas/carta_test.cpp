// The chart-data, bodies, overlay-layer and Uranian tiles on the headless
// frame, on hand-made models and on a chart the engine computes (its Sun and
// Moon checked against Swiss Ephemeris), and the print sheet's palette.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "velmor_app_fendrix/view.hpp"
#include "vistas_apoyo.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace v = velmor_app_fendrix::view;
using fendrix_widget_testing::Busca;
using velmor_render::Glyph;
using velmor_render::Layer;
using velmor_render::LayerKind;
using vistas_test::Cuadro;
using vistas_test::hijos;
using vistas_test::Modelo;
using vistas_test::Msg;
using vistas_test::oscuro;
using vistas_test::textos;

// What a painted scene holds, comparable.
auto huella(const platform_vector_scene::Scene& s) {
  // The tuple copies the four streams, so a fingerprint outlives the scene it was taken from.
  // Scenes that differ in some other part of the encoding still compare equal.
  const auto& e = s.encoding();
  return std::tuple{e.path_tags, e.path_data, e.draw_tags, e.draw_data};
}

class Carta : public ::testing::Test {
 protected:
  // The expected texts are Spanish, so the locale is set before each test. A fatal failure here
  // makes gtest skip the test body.
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

// Leaves the render model empty except for its angles, of which index 0 is the ascendant and index
// 1 the midheaven.
Modelo modelo(std::optional<std::string> lugar, std::int32_t offset, double lat, double lon,
              std::array<float, 4> angulos = {0, 90, 180, 270}) {
  Modelo m{vistas_test::lima_1990(), {}};
  m.chart.birth_data.birthplace_label = std::move(lugar);
  m.chart.birth_data.tz_offset_minutes = offset;
  m.chart.birth_data.latitude_deg = lat;
  m.chart.birth_data.longitude_deg = lon;
  m.render.angles = angulos;
  return m;
}

TEST_F(Carta, TextosDelTileDeCarta) {
  struct Caso {
    Modelo m;
    // Index of the row among the tile's children: 1 is the place, 2 the date and time, 3 the
    // coordinates.
    std::size_t linea;
    std::string esperado;
  };
  std::vector<Caso> casos;
  // A missing label gets the placeholder, but a label that is present and empty stays an empty
  // text.
  casos.push_back({modelo(std::nullopt, -300, 1, 1), 1, "(sin lugar)"});
  casos.push_back({modelo("", -300, 1, 1), 1, ""});
  // The clock time is shown as entered, in local time, and the offset in hours: -300 / 60 gives
  // -5, 330 / 60 gives +5.5, and zero takes a plus sign.
  casos.push_back({modelo("Lima", -300, 1, 1), 2, "1990-03-15 07:05 UTC-5"});
  casos.push_back({modelo("Lima", 330, 1, 1), 2, "1990-03-15 07:05 UTC+5.5"});
  casos.push_back({modelo("Lima", 0, 1, 1), 2, "1990-03-15 07:05 UTC+0"});
  casos.push_back({modelo("Lima", 0, -12.0464, -77.0428), 3, "12.0464°S · 77.0428°W"});
  casos.push_back({modelo("Lima", 0, 0, 0), 3, "0.0000°N · 0.0000°E"});
  // Negative zero must read as north and east without a minus sign, so the hemisphere cannot be
  // taken from the sign bit.
  casos.push_back({modelo("Lima", 0, -0.0, -0.0), 3, "0.0000°N · 0.0000°E"});
  for (Caso& k : casos) {
    Cuadro c(v::tile_carta<Msg>(k.m, oscuro()), 360, 600);
    const auto filas = hijos(c, 0);
    // Title, place, date and coordinates, then the angles heading at index 4 and the four angles
    // at 5 to 8.
    ASSERT_EQ(filas.size(), 9u);
    EXPECT_EQ(textos(c, filas[k.linea]), std::vector<std::string>{k.esperado}) << k.esperado;
  }

  // 359.9999 is 29.9999° into Pisces. Rounded to whole minutes it reads 30°00' and is not carried
  // over to 0° of Aries, so the sign and the text come from the same unrounded longitude.
  Cuadro c(v::tile_carta<Msg>(modelo("Lima", 0, 1, 1, {359.9999f, 0.0f, 180.0f, 270.0f}), oscuro()), 360, 600);
  const auto filas = hijos(c, 0);
  EXPECT_EQ(textos(c, filas[0]), std::vector<std::string>{"Lima 1990"});
  const auto titulo = c.nodo(Busca::texto("Lima 1990"));
  EXPECT_FLOAT_EQ(titulo->nodo->text->size, 14);
  const auto h = c.nodo(Busca::texto("Ángulos"));
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(h->nodo->text->size, 11);
  EXPECT_EQ(h->nodo->text->color, oscuro().at(15));
  EXPECT_FLOAT_EQ(c.rect_de(filas[4])->h, 16);
  EXPECT_EQ(textos(c, filas[5]), (std::vector<std::string>{"Asc", "30°00'"}));
  // Degrees are padded to two places, so a single digit has a leading space and the column stays
  // aligned.
  EXPECT_EQ(textos(c, filas[6]), (std::vector<std::string>{"MC", " 0°00'"}));
  EXPECT_EQ(textos(c, filas[7])[0], "Dsc");
  EXPECT_EQ(textos(c, filas[8])[0], "IC");
  // The sign glyphs: pisces for 359.9999, aries for 0.
  const auto& nodos = c.base().m.nodes;
  const auto asc = hijos(c, filas[5]), mc = hijos(c, filas[6]);
  ASSERT_EQ(asc.size(), 3u);
  EXPECT_FLOAT_EQ(c.rect_de(asc[0])->w, 32);
  EXPECT_FLOAT_EQ(c.rect_de(asc[1])->w, 56);
  EXPECT_FLOAT_EQ(c.rect_de(asc[2])->w, 14);
  EXPECT_EQ(nodos[asc[1]].text->color, oscuro().at(10));
  Cuadro piscis(velmor_app_fendrix::glyphs::sign_view<Msg>("pisces", 14, v::rgba_de(v::sign_color(359.9999))), 14, 14);
  Cuadro aries(velmor_app_fendrix::glyphs::sign_view<Msg>("aries", 14, v::rgba_de(v::sign_color(0))), 14, 14);
  // Painted alone, the angle's glyph cell equals the named sign's.
  auto alone = [](const Cuadro& tile, std::size_t i) {
    // Nodes are stored parent first, so i + 1 is the cell's first child, the canvas that owns the
    // painter. Painting it into a fresh scene at the origin keeps the cell's place in the tile out
    // of the comparison.
    const auto& n = tile.base().m.nodes[i + 1];
    platform_vector_scene::Scene s;
    fendrix_compositor::PaintRect r{0, 0, 14, 14};
    (*n.painter)(s, fendrix_widget_testing::tipografo(), r);
    return huella(s);
  };
  EXPECT_EQ(alone(c, asc[2]), huella(piscis.escena()));
  EXPECT_EQ(alone(c, mc[2]), huella(aries.escena()));
}

// Swiss Ephemeris's apparent geocentric tropical longitude at the chart's UT.
double swe_longitud(int cuerpo) {
  // The path has to be set before the calculation, since SEFLG_SWIEPH reads the ephemeris files.
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  // The chart's 07:05 at UTC-5 is 12:05 UT, the hour passed here.
  const double jd = swe_julday(1990, 3, 15, 12.0 + 5.0 / 60.0, SE_GREG_CAL);
  double xx[6];
  char serr[256];
  // A negative return means an error. EXPECT is used because gtest's ASSERT macros need a function
  // returning void.
  EXPECT_GE(swe_calc_ut(jd, cuerpo, SEFLG_SWIEPH, xx, serr), 0) << serr;
  return xx[0];
}

// Turns a position text into minutes within the sign. The %d conversion skips the padding space,
// so " 9°48'" gives 9 × 60 + 48 = 588.
int minutos(const std::string& dms) {
  int d = 0, m = 0;
  EXPECT_EQ(std::sscanf(dms.c_str(), "%d°%d'", &d, &m), 2) << dms;
  return d * 60 + m;
}

TEST_F(Carta, CuerposDeUnaCartaReal) {
  const auto render = vistas_test::componer(vistas_test::lima_1990());
  // Collected in layer and glyph order, the order the tile's rows must follow, since row i is
  // compared with body i below.
  std::vector<Glyph> cuerpos;
  for (const Layer& l : render.layers)
    if (l.source == "natal" && l.kind == LayerKind::Bodies) cuerpos.insert(cuerpos.end(), l.glyphs.begin(), l.glyphs.end());
  ASSERT_GE(cuerpos.size(), 10u);
  Cuadro c(v::tile_cuerpos<Msg>(render, oscuro()), 360, 800);
  const auto filas = hijos(c, 0);
  ASSERT_EQ(filas.size(), cuerpos.size());
  const auto& nodos = c.base().m.nodes;
  bool hubo_retro = false;
  int contra_swe = 0;
  for (std::size_t i = 0; i < filas.size(); ++i) {
    const Glyph& g = cuerpos[i];
    const auto celdas = hijos(c, filas[i]);
    ASSERT_EQ(celdas.size(), 6u);
    // Body glyph, position, sign glyph, house, retrograde mark and note. The widths are fixed
    // whether or not a cell has text, so the columns line up between rows.
    const float anchos[6] = {16, 56, 14, 30, 14, 16};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(c.rect_de(celdas[k])->w, anchos[k]) << g.key << " " << k;
    EXPECT_EQ(nodos[celdas[1]].text->text, v::pos_en_signo(g.longitude));
    // A body without a house keeps the cell with an empty text, so the cells after it do not
    // change index.
    EXPECT_EQ(nodos[celdas[3]].text->text, g.house ? "h" + std::to_string(*g.house) : "");
    EXPECT_EQ(nodos[celdas[4]].text->text, g.retrograde ? "R" : "") << g.key;
    EXPECT_EQ(nodos[celdas[4]].text->color, oscuro().at(12));
    EXPECT_EQ(nodos[celdas[5]].text->text, g.note.value_or(""));
    hubo_retro |= g.retrograde;
    for (const auto& [clave, cuerpo] : {std::pair{"sun", SE_SUN}, {"moon", SE_MOON}}) {
      if (g.key != clave) continue;
      const double swe = swe_longitud(cuerpo);
      // The minutes below count from the start of a sign, so they mean something only once both
      // longitudes are known to lie in the same one.
      EXPECT_EQ(v::sign_key(g.longitude), v::sign_key(swe)) << clave;
      // A longitude of 354.5° would be 24.5° into its sign, or 1470 minutes. The tolerance of one
      // minute leaves room for the text being rounded to whole minutes.
      const double suyo = std::fmod(swe, 30.0) * 60.0;
      EXPECT_LE(std::fabs(minutos(nodos[celdas[1]].text->text) - suyo), 1.0) << clave << " " << swe;
      ++contra_swe;
    }
  }
  // Without this count the test would pass if neither key appeared among the bodies and nothing
  // had been compared.
  EXPECT_EQ(contra_swe, 2) << "the Sun and the Moon";
  EXPECT_TRUE(hubo_retro) << "the 1990 chart has retrograde outer planets";

  // A retrograde body without a house.
  velmor_render::RenderModel r;
  r.layers.push_back({.source = "natal", .glyphs = {{.key = "mars", .longitude = 10, .retrograde = true}},
                      .kind = LayerKind::Bodies});
  Cuadro sin_casa(v::tile_cuerpos<Msg>(r, oscuro()), 360, 200);
  // Four texts from six cells, because the body and sign cells are drawn as glyphs. The empty
  // strings are the house and the note.
  EXPECT_EQ(textos(sin_casa, 0), (std::vector<std::string>{"10°00'", "", "R", ""}));
  Cuadro vacio(v::tile_cuerpos<Msg>(velmor_render::RenderModel{}, oscuro()), 360, 200);
  EXPECT_TRUE(hijos(vacio, 0).empty());
}

TEST_F(Carta, CapaDePuntos) {
  const std::string aviso = "Activa las estrellas";
  const auto natal = vistas_test::componer(vistas_test::lima_1990());
  {
    // Argument 5 goes with the Stars layers in this test and 6 with the Midpoints layer. A chart
    // composed without the star layer has no matching glyphs, so the hint is the tile's single
    // row.
    Cuadro c(v::tile_layer_glyphs<Msg>(natal, 5, "fixed_stars", aviso, oscuro()), 360, 200);
    EXPECT_EQ(textos(c, 0), std::vector<std::string>{aviso});
    const auto t = c.nodo(Busca::texto(aviso));
    EXPECT_FLOAT_EQ(t->nodo->text->size, 12);
    EXPECT_EQ(t->nodo->text->color, oscuro().at(10));
    EXPECT_FLOAT_EQ(c.rect_de(hijos(c, 0)[0])->h, 16);
  }
  {
    const auto con = vistas_test::componer(vistas_test::lima_1990(), {vistas_test::kFixedStars});
    std::vector<Glyph> estrellas;
    for (const Layer& l : con.layers)
      if (l.source == "fixed_stars" && l.kind == LayerKind::Stars)
        estrellas.insert(estrellas.end(), l.glyphs.begin(), l.glyphs.end());
    ASSERT_FALSE(estrellas.empty());
    Cuadro c(v::tile_layer_glyphs<Msg>(con, 5, "fixed_stars", aviso, oscuro()), 360, 1200);
    const auto filas = hijos(c, 0);
    // The tile stops at 40 rows, however many stars the layer holds.
    ASSERT_EQ(filas.size(), std::min<std::size_t>(estrellas.size(), 40));
    for (std::size_t i = 0; i < filas.size(); ++i) {
      const auto t = textos(c, filas[i]);
      ASSERT_EQ(t.size(), 3u);
      // The name is the label where there is one, else the glyph's key.
      EXPECT_EQ(t[0], estrellas[i].label.value_or(estrellas[i].key));
      EXPECT_EQ(t[1], v::pos_en_signo(estrellas[i].longitude));
    }
  }
  // 55 stars, one without a label; midpoints as body glyphs; another
  // source of the same kind left out.
  velmor_render::RenderModel r;
  Layer estrellas{.source = "fixed_stars", .kind = LayerKind::Stars};
  // With no label the key itself must show. 69.8° is 9.8° into Gemini, and 0.8 × 60 gives the 48
  // minutes expected below.
  estrellas.glyphs.push_back({.key = "✦Ald", .longitude = 69.8f, .house = 3});
  for (int i = 1; i < 55; ++i)
    estrellas.glyphs.push_back({.key = "✦" + std::to_string(i), .label = "Estrella " + std::to_string(i), .longitude = float(i)});
  // Placed ahead of the real layer, this one would put ✦Otra in the first row if the tile matched
  // on kind and ignored the source.
  Layer otra = estrellas;
  otra.source = "transit";
  otra.glyphs.resize(1);
  otra.glyphs[0].key = "✦Otra";
  r.layers = {otra, estrellas};
  Cuadro c(v::tile_layer_glyphs<Msg>(r, 5, "fixed_stars", aviso, oscuro()), 360, 1200);
  const auto filas = hijos(c, 0);
  ASSERT_EQ(filas.size(), 40u);
  EXPECT_EQ(textos(c, filas[0]), (std::vector<std::string>{"✦Ald", " 9°48'", "h3"}));
  // Key and label numbers follow the position in the list, so this shows that the first 40 glyphs
  // are kept, in order.
  EXPECT_EQ(textos(c, filas[39])[0], "Estrella 39");
  EXPECT_FLOAT_EQ(c.rect_de(hijos(c, filas[0])[0])->w, 96);

  velmor_render::RenderModel mp;
  mp.layers.push_back({.source = "midpoints", .glyphs = {{.key = "venus", .longitude = 100}}, .kind = LayerKind::Midpoints});
  Cuadro m(v::tile_layer_glyphs<Msg>(mp, 6, "midpoints", aviso, oscuro()), 360, 200);
  const auto celdas = hijos(m, hijos(m, 0)[0]);
  ASSERT_EQ(celdas.size(), 4u);
  EXPECT_FALSE(m.base().m.nodes[celdas[0]].text) << "a body glyph, not a name";
  // The glyph cell is 16 wide where the star rows above have a name cell of 96.
  EXPECT_FLOAT_EQ(m.rect_de(celdas[0])->w, 16);
}

TEST_F(Carta, Uraniano) {
  {
    // No groups gives the hint as the single row instead of an empty tile.
    Cuadro c(v::tile_uraniano<Msg>({}, oscuro()), 360, 200);
    EXPECT_EQ(textos(c, 0), std::vector<std::string>{
                                "Activa la capa «Uraniano» (menú Capas) para ver los grupos del dial de 90°."});
  }
  std::vector<velmor_render::UranianGroup> g;
  for (int i = 0; i < 45; ++i) g.push_back({.members = {"sun", "moon"}, .position = i + 0.25});
  // These two sit at the ends of the 90° dial. 0.04 rounds to 0.0, and 89.96 rounds to 90.0
  // without being wrapped back to zero.
  g[0].position = 0.04;
  g[1].position = 89.96;
  g[2].members = {"sun", "moon", "mars", "venus", "pluto"};
  Cuadro c(v::tile_uraniano<Msg>(g, oscuro()), 360, 1200);
  const auto filas = hijos(c, 0);
  ASSERT_EQ(filas.size(), 40u);
  EXPECT_EQ(textos(c, filas[0]), std::vector<std::string>{"0.0°"});
  EXPECT_EQ(textos(c, filas[1]), std::vector<std::string>{"90.0°"});
  // 39.25 is exact in binary, so one decimal is a true tie, and formatting settles it on the even
  // digit: 39.2, not 39.3.
  EXPECT_EQ(textos(c, filas[39]), std::vector<std::string>{"39.2°"});
  EXPECT_EQ(hijos(c, filas[2]).size(), 6u) << "position and five glyphs";
  EXPECT_FLOAT_EQ(c.rect_de(hijos(c, filas[2])[0])->w, 52);

  const auto real = vistas_test::componer(vistas_test::lima_1990(), {vistas_test::kUranian});
  ASSERT_FALSE(real.uranian_groups.empty());
  Cuadro r(v::tile_uraniano<Msg>(real.uranian_groups, oscuro()), 360, 1200);
  const auto fr = hijos(r, 0);
  ASSERT_EQ(fr.size(), std::min<std::size_t>(real.uranian_groups.size(), 40));
  for (std::size_t i = 0; i < fr.size(); ++i) {
    EXPECT_EQ(textos(r, fr[i])[0], fmt::format("{:.1f}°", real.uranian_groups[i].position));
    // One cell for the position plus one glyph for each member of the group.
    EXPECT_EQ(hijos(r, fr[i]).size(), 1 + real.uranian_groups[i].members.size());
  }
}

TEST_F(Carta, PaletaDeLaHoja) {
  using velmor_render::palette::Palette;
  EXPECT_EQ(v::paleta_hoja(false), Palette::print_palette());
  const Palette m = v::paleta_hoja(true);
  const velmor_render::draw::Rgba negro{0, 0, 0, 1};
  // The fields are listed by hand, and the count below checks this list, not the Palette type. A
  // colour added to Palette is covered only once it is added here too.
  const velmor_render::draw::Rgba campos[] = {
      m.base_red,  m.base_green, m.base_gold,  m.base_blue, m.sun,     m.moon,    m.mercury, m.venus,
      m.mars,      m.jupiter,    m.saturn,     m.uranus,    m.neptune, m.pluto,   m.chiron,  m.north_node,
      m.south_node, m.lilith,    m.conjunction, m.sextile,  m.square,  m.trine,   m.opposition,
      m.minor_aspect, m.ring,    m.house_line, m.axis,      m.ink,     m.fallback};
  EXPECT_EQ(std::size(campos), 29u);
  for (const auto& k : campos) EXPECT_EQ(k, negro);
  // The background is left out of the list above because it must be white where the inks are
  // black.
  EXPECT_EQ(m.background, (velmor_render::draw::Rgba{1, 1, 1, 1}));
  EXPECT_FALSE(m.dark);
  EXPECT_TRUE(m.print);
  EXPECT_TRUE(m.mono);

  // The sheet row: black signs in mono, print colours otherwise.
  const Palette color = v::paleta_hoja(false);
  for (int i = 0; i < 12; ++i) {
    // The middle of each sign, 15, 45 and so on to 345, keeps every longitude well away from a
    // boundary.
    const double lon = 15.0 + 30 * i;
    Cuadro mono(v::print_body_sign<Msg>("sun", lon, oscuro(), m), 34, 14);
    Cuadro imp(v::print_body_sign<Msg>("sun", lon, oscuro(), color), 34, 14);
    ASSERT_EQ(hijos(mono, 0).size(), 2u);
    EXPECT_FLOAT_EQ(mono.rect_de(0)->w, 34);
    EXPECT_FLOAT_EQ(mono.rect_de(0)->h, 14);
    Cuadro signo_negro(velmor_app_fendrix::glyphs::sign_view<Msg>(v::kSignos[i], 14, negro), 14, 14);
    // The print colour passes through color_vista, so the reference has the quantised channels
    // that the row is expected to paint with.
    Cuadro signo_color(velmor_app_fendrix::glyphs::sign_view<Msg>(
                           v::kSignos[i], 14, v::rgba_de(v::color_vista(color.sign(v::kSignos[i])))), 14, 14);
    auto solo_signo = [](const Cuadro& c) {
      // The second child of the row is the sign cell, and the node after it is the canvas with the
      // painter. The body glyph is therefore left out of the comparison.
      const auto& n = c.base().m.nodes[hijos(c, 0)[1] + 1];
      platform_vector_scene::Scene s;
      (*n.painter)(s, fendrix_widget_testing::tipografo(), fendrix_compositor::PaintRect{0, 0, 14, 14});
      return huella(s);
    };
    EXPECT_EQ(solo_signo(mono), huella(signo_negro.escena())) << i;
    EXPECT_EQ(solo_signo(imp), huella(signo_color.escena())) << i;
  }
  Cuadro solo(v::print_body_sign<Msg>("sun", std::nullopt, oscuro(), m), 34, 14);
  // Without a longitude there is no sign to draw, and the body glyph stands alone.
  EXPECT_EQ(hijos(solo, 0).size(), 1u);
}

}  // namespace
