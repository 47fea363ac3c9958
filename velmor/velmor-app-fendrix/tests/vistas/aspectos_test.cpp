// The aspects tile's rows and cells, on hand-made summaries and on the
// engine's Lima chart with the topocentric overlay (its Moon aspect checked
// against Swiss Ephemeris, geocentric and topocentric); the qualities tile
// and the box graph.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <limits>

#include "mordet_render/color.hpp"
#include "velmor_app_fendrix/view.hpp"
#include "vistas_apoyo.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace v = velmor_app_fendrix::view;
using fendrix_widget_testing::Busca;
using velmor_render::AspectSummary;
using vistas_test::Cuadro;
using vistas_test::hijos;
using vistas_test::Msg;
using vistas_test::oscuro;
using vistas_test::textos;

// The tile is a template over its model, so this holds just what the test feeds it. With
// `empty_anim` unset, an empty tile shows its text alone.
struct ModeloAsp {
  velmor_render::RenderModel render;
  std::optional<fendrix_lottie::LottieAsset> empty_anim;
  float empty_anim_t = 0.0f;
};

// Arguments follow the order of the aggregate. `aplica` has three states: true for applying, false
// for separating (the default here) and nullopt for a row without motion, which gets no icon.
AspectSummary fila(std::string src, std::string a, std::string b, std::string asp, double orb,
                   std::optional<bool> aplica = false) {
  return {std::move(src), std::move(a), std::move(b), std::move(asp), orb, aplica};
}

class Aspectos : public ::testing::Test {
 protected:
  // The expected texts, such as "(vacío)" and "Elementos", are the es-PE ones. A failed ASSERT
  // here keeps the test body from running, so a missing locale doesn't show up as many wrong
  // strings.
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

// Pins how summaries become rows: which sources count, how the same pair merges, what the sort key
// is when the geocentric orb is missing, and how ties, NaN and long lists behave.
TEST_F(Aspectos, FilasOrdenadas) {
  EXPECT_TRUE(v::asp_rows_sorted(std::vector{fila("transit", "sun", "moon", "square", 1)}).empty());

  // The same pair in either order is one row, stored as moon then sun. The kept orb, 0.8, is both
  // the later and the smaller of the two.
  auto r = v::asp_rows_sorted(
      std::vector{fila("natal", "sun", "moon", "square", 1.2), fila("natal", "moon", "sun", "square", 0.8)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (v::AspRow{"moon", "sun", "square", 0.8, std::nullopt, false}));

  // A row with only a topocentric orb leaves `orb_geo` empty and is sorted by `orb_topo`, so 2.0
  // goes before the geocentric 3.0. Its missing cells read as a dash, and a difference needs both
  // orbs.
  r = v::asp_rows_sorted(std::vector{fila("natal", "mars", "venus", "trine", 3.0),
                                     fila("topocentric", "pluto", "moon", "sextile", 2.0, std::nullopt)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (v::AspRow{"moon", "pluto", "sextile", std::nullopt, 2.0, std::nullopt})) << "sorted by 2.0";
  EXPECT_EQ(v::asp_orb_text(r[0].orb_geo), "—");
  EXPECT_EQ(v::asp_delta_text(r[0]), "—");

  // All four orbs are 1, so names decide: sextile moon-sun, trine moon-sun, trine moon-venus,
  // trine sun-venus. The input comes in another order, with two pairs reversed.
  r = v::asp_rows_sorted(std::vector{fila("natal", "sun", "venus", "trine", 1), fila("natal", "moon", "venus", "trine", 1),
                                     fila("natal", "moon", "sun", "trine", 1), fila("natal", "moon", "sun", "sextile", 1)});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].aspect, "sextile");
  EXPECT_EQ(r[1].aspect, "trine");
  EXPECT_EQ(r[1].body_b, "sun");
  EXPECT_EQ(r[2].body_b, "venus");
  EXPECT_EQ(r[3].body_a, "sun");

  // A NaN orb among 30: the result is the same each time, and the rows on
  // either side of it are sorted (it equals every key, so nothing passes it).
  std::vector<AspectSummary> treinta;
  // Orbs enter descending, 30 down to 1, with the NaN at i = 13 where 17 would be. The sort
  // therefore has to reverse the rows on both sides of it.
  for (int i = 0; i < 30; ++i)
    treinta.push_back(fila("natal", "b" + std::to_string(i), "z", "trine", i == 13 ? std::nan("") : 30.0 - i));
  const auto a = v::asp_rows_sorted(treinta), b = v::asp_rows_sorted(treinta);
  ASSERT_EQ(a.size(), 30u);
  for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(a[i].body_a, b[i].body_a);
  double previo = -1;
  // Rows 18 to 30 end up before the NaN and 1 to 16 after it, so the check starts again from -1
  // there. Dereferencing `orb_geo` is fine because each of these rows is natal.
  for (const auto& k : a) {
    if (std::isnan(*k.orb_geo)) {
      previo = -1;
      continue;
    }
    EXPECT_GT(*k.orb_geo, previo);
    previo = *k.orb_geo;
  }

  std::vector<AspectSummary> muchas;
  // Adding 100 keeps the names at three digits and distinct, so no two of the 75 rows merge. The
  // sort returns them all; the limit of 60 belongs to the tile.
  for (int i = 0; i < 75; ++i) muchas.push_back(fila("natal", "a" + std::to_string(100 + i), "sun", "trine", i * 0.1));
  ASSERT_EQ(v::asp_rows_sorted(muchas).size(), 75u);
  ModeloAsp m{};
  m.render.aspect_summary = muchas;
  Cuadro c(v::tile_aspectos<Msg>(m, oscuro()), 360, 2000);
  EXPECT_EQ(hijos(c, 0).size(), 61u) << "the header and 60 rows";
}

TEST_F(Aspectos, Celdas) {
  // Builds a trine row that varies only in its orbs, the input for the difference, strength and
  // colour checks.
  auto con = [](double geo, std::optional<double> topo) {
    return v::AspRow{"moon", "sun", "trine", geo, topo, true};
  };
  // 0.999° is 59.94', which rounds to 60' and has to carry into the degrees instead of printing
  // 0°60'. The leading space pads the degrees to two places.
  EXPECT_EQ(v::asp_orb_text(0.999), " 1°00'");
  EXPECT_EQ(v::asp_delta_text(con(1.0, 1.5)), "+30'");
  // The difference is topocentric minus geocentric, in arc minutes: 0.0625 × 60 = 3.75. The value
  // is exact in binary, so the text shows no rounding noise, and zero still carries a plus sign.
  EXPECT_EQ(v::asp_delta_text(con(1.0, 1.0625)), "+3.75'");
  EXPECT_EQ(v::asp_delta_text(con(1.5, 1.0)), "-30'");
  EXPECT_EQ(v::asp_delta_text(con(1.0, 1.0)), "+0'");
  // Past two decimals the cell shows two.
  EXPECT_EQ(v::asp_delta_text(con(1.0, 1.0 + 0.0008551118061106422 / 60.0)), "+0.00'");
  EXPECT_EQ(v::asp_delta_text(con(1.0, 1.0 - 0.7312 / 60.0)), "-0.73'");

  // Strength falls linearly to zero at 8°: 1 - 7.2/8 = 0.1 and 1 - 3/8 = 0.625.
  const auto debil = con(7.2, std::nullopt), fuerte = con(3.0, std::nullopt);
  EXPECT_NEAR(v::asp_strength(debil), 0.1, 1e-12);
  EXPECT_NEAR(v::asp_strength(fuerte), 0.625, 1e-12);
  // The bar's alpha is the strength with a floor of 0.15, so the weak row's 0.1 is raised while
  // 0.625 passes unchanged. Expected values go through `quantize_channel` because the colour's
  // channels are quantized too.
  EXPECT_FLOAT_EQ(v::asp_bar_color(debil).a, mordet_render::color::quantize_channel(0.15f));
  EXPECT_FLOAT_EQ(v::asp_bar_color(fuerte).a, mordet_render::color::quantize_channel(0.625f));
  const auto trino = velmor_render::palette::Palette::dark_palette().aspect("trine");
  EXPECT_FLOAT_EQ(v::asp_bar_color(fuerte).g, mordet_render::color::quantize_channel(trino.g));

  // The cells of three rows: applying weak, separating strong, topocentric only.
  ModeloAsp m{};
  // Sorting by orb changes the order to square 3.0, sextile 5.0, trine 7.2. Hence `filas[1]` is
  // the separating row, `filas[2]` the topocentric one and `filas[3]` the applying one, after the
  // header at 0.
  m.render.aspect_summary = {fila("natal", "sun", "moon", "trine", 7.2, true),
                             fila("natal", "mars", "venus", "square", 3.0, false),
                             fila("topocentric", "pluto", "saturn", "sextile", 5.0, std::nullopt)};
  Cuadro c(v::tile_aspectos<Msg>(m, oscuro()), 360, 400);
  const auto filas = hijos(c, 0);
  ASSERT_EQ(filas.size(), 4u);
  EXPECT_EQ(textos(c, filas[0]), (std::vector<std::string>{"", "", "", "", "geo", "topo", "Δ"}));
  EXPECT_FLOAT_EQ(c.rect_de(filas[0])->h, 16);
  const auto& n = c.base().m.nodes;
  struct Esperado {
    std::size_t fila;
    std::string geo;
    fendrix_compositor::Color color;
    bool icono;
  };
  // Only the 3° row gets the stronger text colour 9. The weak 7.2° row and the row without a
  // geocentric orb use 10. 7.2° prints as 7°12', since 0.2 × 60 = 12.
  for (const Esperado& e : {Esperado{1, " 3°00'", oscuro().at(9), true}, Esperado{2, " 5°00'", oscuro().at(10), false},
                            Esperado{3, " 7°12'", oscuro().at(10), true}}) {
    const auto celdas = hijos(c, filas[e.fila]);
    ASSERT_EQ(celdas.size(), 8u);
    const float anchos[8] = {4, 16, 34, 34, 46, 46, 40, 12};
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(c.rect_de(celdas[k])->w, anchos[k]) << e.fila << " " << k;
    EXPECT_FLOAT_EQ(c.rect_de(celdas[0])->h, 14);
    // Cell 4 is the geocentric orb and cell 5 the topocentric one, so a dash in the first means
    // the value to compare is in the second.
    const std::string orbe = n[celdas[4]].text->text == "—" ? n[celdas[5]].text->text : n[celdas[4]].text->text;
    EXPECT_EQ(orbe, e.geo);
    EXPECT_EQ(n[celdas[4]].text->color, e.color);
    // An icon cell carries no text of its own, while a row without motion has a text node holding
    // an empty string.
    EXPECT_EQ(!n[celdas[7]].text.has_value(), e.icono) << e.fila;
  }
  // Motion: the icon's own drawing.
  auto icono = [&](std::size_t f) {
    // Nodes are stored parent first, so the index after the cell is its first child, the one with
    // the painter. It is run on a fresh scene at the origin, which makes the path data comparable
    // with `solo`.
    const auto& cel = n[hijos(c, filas[f])[7] + 1];
    platform_vector_scene::Scene s;
    (*cel.painter)(s, fendrix_widget_testing::tipografo(), fendrix_compositor::PaintRect{0, 0, 12, 12});
    return s.encoding().path_data;
  };
  // Draws one icon alone at the same size of 12. Only path data is compared, so colour plays no
  // part in the match.
  auto solo = [](velmor_app_fendrix::glyphs::IconKind k) {
    Cuadro c(velmor_app_fendrix::glyphs::icon_view<Msg>(k, 12, v::rgba_de(oscuro().at(10))), 12, 12);
    return c.escena().encoding().path_data;
  };
  EXPECT_EQ(icono(3), solo(velmor_app_fendrix::glyphs::IconKind::TriangleLeft)) << "applying";
  EXPECT_EQ(icono(1), solo(velmor_app_fendrix::glyphs::IconKind::ArrowRightAlt)) << "separating";
  EXPECT_EQ(n[hijos(c, filas[2])[7]].text->text, "");
}

TEST_F(Aspectos, EstadoVacio) {
  ModeloAsp m{};
  // The summary is not empty, but its one transit row is dropped by the sort. The empty state thus
  // depends on the rows left over, not on the summary's size.
  m.render.aspect_summary = {fila("transit", "sun", "moon", "square", 1)};
  Cuadro sin(v::tile_aspectos<Msg>(m, oscuro()), 360, 400);
  EXPECT_EQ(textos(sin, 0), std::vector<std::string>{"(vacío)"});
  // A minimal animation: one solid layer of 92 by 92, lasting 30 frames at 30 per second.
  m.empty_anim = *fendrix_lottie::LottieAsset::from_str(R"({"v":"5.7.0","fr":30,"ip":0,"op":30,"w":92,"h":92,
    "layers":[{"ty":1,"ip":0,"op":30,"st":0,"ks":{},"sc":"#6e8cdc","sw":92,"sh":92}]})");
  Cuadro con(v::tile_aspectos<Msg>(m, oscuro()), 360, 400);
  const auto col = hijos(con, 0);
  ASSERT_EQ(col.size(), 1u);
  const auto dentro = hijos(con, col[0]);
  ASSERT_EQ(dentro.size(), 2u);
  EXPECT_FLOAT_EQ(con.rect_de(dentro[0])->w, 92);
  EXPECT_FLOAT_EQ(con.rect_de(dentro[0])->h, 92);
  // With the frame's 8 and the padding of 12 the animation starts at 20, so the text below it
  // starts at 20 + 92 + 8 = 120.
  EXPECT_FLOAT_EQ(con.rect_de(dentro[1])->y, con.rect_de(dentro[0])->y + 92 + 8);
  EXPECT_FLOAT_EQ(con.rect_de(col[0])->y, 8) << "padding 12 inside the frame's 8";
  EXPECT_FLOAT_EQ(con.rect_de(dentro[0])->y, 20);
}

// Swiss Ephemeris's apparent longitude, geocentric or from the chart's place.
double swe_lon(int cuerpo, bool topo) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  // Swiss Ephemeris takes longitude first, then latitude, then height in metres. The place only
  // affects calls made with SEFLG_TOPOCTR.
  swe_set_topo(-77.0428, -12.0464, 154.0);
  const double jd = swe_julday(1990, 3, 15, 12.0 + 5.0 / 60.0, SE_GREG_CAL);
  double xx[6];
  char serr[256];
  // A negative return means failure, with the reason in `serr`. ASSERT can't be used here because
  // it returns from the function without a value.
  EXPECT_GE(swe_calc_ut(jd, cuerpo, SEFLG_SWIEPH | (topo ? SEFLG_TOPOCTR : 0), xx, serr), 0) << serr;
  return xx[0];
}

TEST_F(Aspectos, ContraElMotorYSwissEphemeris) {
  const auto render = vistas_test::componer(vistas_test::lima_1990(), {vistas_test::kTopocentric});
  const auto filas = v::asp_rows_sorted(render.aspect_summary);
  ASSERT_FALSE(filas.empty());
  int ambas = 0;
  for (const auto& r : filas) {
    // Looks up the summaries behind each merged row. Orbs are compared exactly because they are
    // carried over, not recomputed; two natal entries for one pair and aspect with different orbs
    // would fail here.
    for (const auto& s : render.aspect_summary) {
      const auto par = v::sorted_pair(s.body_a, s.body_b);
      if (par.first != r.body_a || par.second != r.body_b || s.aspect != r.aspect) continue;
      if (s.source == "natal") {
        EXPECT_EQ(r.orb_geo, s.orb);
      }
      if (s.source == "topocentric") {
        EXPECT_EQ(r.orb_topo, s.orb);
      }
    }
    // Counts rows with both orbs, so the test can't pass on a chart where the overlay added
    // nothing.
    ambas += r.orb_geo && r.orb_topo;
  }
  ASSERT_GT(ambas, 0) << "the overlay gives topocentric rows";

  // One Moon aspect with both orbs, against the oracle.
  static const std::map<std::string, int> kSwe = {{"sun", SE_SUN},         {"mercury", SE_MERCURY}, {"venus", SE_VENUS},
                                                  {"mars", SE_MARS},       {"jupiter", SE_JUPITER}, {"saturn", SE_SATURN},
                                                  {"uranus", SE_URANUS},   {"neptune", SE_NEPTUNE}, {"pluto", SE_PLUTO}};
  static const std::map<std::string, double> kAngulo = {
      {"conjunction", 0}, {"sextile", 60}, {"square", 90}, {"trine", 120}, {"opposition", 180}};
  // Folds the separation into 0 to 180 before comparing it with the aspect's angle. For 10° and
  // 350°, fmod gives -340, fabs 340 and the fold 20, so a conjunction has an orb of 20°.
  auto orbe = [](double a, double b, double ang) {
    double d = std::fabs(std::fmod(a - b, 360.0));
    if (d > 180) d = 360 - d;
    return std::fabs(d - ang);
  };
  int vistos = 0;
  for (const auto& r : filas) {
    const bool luna_a = r.body_a == "moon", luna_b = r.body_b == "moon";
    const std::string otro = luna_a ? r.body_b : r.body_a;
    // When neither body is the Moon, `otro` is meaningless and the row is skipped here. The
    // `contains` checks also guard the `at` calls below, which throw on a missing key.
    if (!(luna_a || luna_b) || !r.orb_geo || !r.orb_topo || !kSwe.contains(otro) || !kAngulo.contains(r.aspect)) continue;
    const double ang = kAngulo.at(r.aspect);
    const double geo = orbe(swe_lon(SE_MOON, false), swe_lon(kSwe.at(otro), false), ang);
    const double topo = orbe(swe_lon(SE_MOON, true), swe_lon(kSwe.at(otro), true), ang);
    std::printf("moon %s %s: geo %.5f (swe %.5f) topo %.5f (swe %.5f)\n", r.aspect.c_str(), otro.c_str(), *r.orb_geo,
                geo, *r.orb_topo, topo);
    // Measured: within 0.0003° both (sextile Uranus, square Venus); the
    // columns differ by the Moon's parallax (about 0.4° here), so swapped
    // columns fail.
    EXPECT_NEAR(*r.orb_geo, geo, 0.01);
    EXPECT_NEAR(*r.orb_topo, topo, 0.01);
    // Ten times the tolerance above, so the two reference orbs are clearly distinguishable.
    EXPECT_GT(std::fabs(geo - topo), 0.1);
    ++vistos;
  }
  EXPECT_GT(vistos, 0);
}

TEST_F(Aspectos, CualidadesYCuadricula) {
  const auto& th = oscuro();
  velmor_render::RenderModel fuego;
  velmor_render::Layer natal{.source = "natal", .kind = velmor_render::LayerKind::Bodies};
  const char* claves[10] = {"sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto"};
  // The longitudes cycle through 5°, 125° and 245°, in Aries, Leo and Sagittarius. All ten bodies
  // are therefore in fire signs.
  for (int i = 0; i < 10; ++i) natal.glyphs.push_back({.key = claves[i], .longitude = float(i % 3) * 120.0f + 5.0f});
  fuego.layers = {natal};
  Cuadro c(v::tile_cualidades<Msg>(fuego, th), 360, 600);
  const auto filas = hijos(c, 0);
  // Three headings plus four elements, three modalities and two polarities. The headings sit at 0,
  // 5 and 9.
  ASSERT_EQ(filas.size(), 12u);
  EXPECT_EQ(textos(c, filas[0]), std::vector<std::string>{"Elementos"});
  EXPECT_EQ(textos(c, filas[1]), (std::vector<std::string>{"Fuego", "10"}));
  // The count says 10, but the glyphs after the row's three fixed cells stop at eight.
  EXPECT_EQ(hijos(c, filas[1]).size(), 3u + 8u) << "eight glyphs";
  const auto pista = hijos(c, hijos(c, filas[1])[1])[0];
  EXPECT_FLOAT_EQ(c.rect_de(pista)->w, 64);
  EXPECT_FLOAT_EQ(c.rect_de(pista)->h, 8);
  EXPECT_FLOAT_EQ(c.rect_de(hijos(c, pista)[0])->w, 64) << "a full bar";
  // A zero count keeps its track and a fill node of width 0, so the nested lookup still finds a
  // child.
  for (std::size_t f : {2u, 3u, 4u}) {
    EXPECT_EQ(textos(c, filas[f])[1], "0");
    EXPECT_EQ(hijos(c, filas[f]).size(), 3u);
    EXPECT_FLOAT_EQ(c.rect_de(hijos(c, hijos(c, hijos(c, filas[f])[1])[0])[0])->w, 0);
  }
  EXPECT_EQ(textos(c, filas[5]), std::vector<std::string>{"Modalidades"});
  EXPECT_EQ(textos(c, filas[9]), std::vector<std::string>{"Polaridad"});

  velmor_render::RenderModel tauro;
  // Exactly 30° is the cusp and counts as Taurus, not Aries: a sign includes its lower bound. That
  // gives earth, fixed and yin, each the second entry under its heading.
  tauro.layers = {{.source = "natal", .glyphs = {{.key = "sun", .longitude = 30.0f}}, .kind = velmor_render::LayerKind::Bodies}};
  Cuadro t(v::tile_cualidades<Msg>(tauro, th), 360, 600);
  const auto ft = hijos(t, 0);
  EXPECT_EQ(textos(t, ft[2])[1], "1") << "Tierra";
  EXPECT_EQ(textos(t, ft[7])[1], "1") << "Fijo";
  EXPECT_EQ(textos(t, ft[11])[1], "1") << "Yin";

  // One body makes no pair, so the graph shows the empty text.
  Cuadro uno(v::tile_box_graph<Msg>(tauro, th), 360, 200);
  EXPECT_EQ(textos(uno, 0), std::vector<std::string>{"(vacío)"});

  velmor_render::RenderModel cuatro;
  velmor_render::Layer n4{.source = "natal", .kind = velmor_render::LayerKind::Bodies};
  for (int i = 0; i < 4; ++i) n4.glyphs.push_back({.key = claves[i], .longitude = 10.0f * i});
  cuatro.layers = {n4};
  // Boxes are filled from these rows, not from longitudes: sun and moon are 10° apart yet show a
  // trine. Transit and synastry rows are ignored, which leaves their pairs' boxes empty.
  cuatro.aspect_summary = {fila("natal", "sun", "moon", "square", 1), fila("natal", "moon", "sun", "trine", 1),
                           fila("transit", "venus", "sun", "opposition", 1), fila("synastry", "mercury", "moon", "sextile", 1),
                           fila("natal", "venus", "mercury", "conjunction", 1)};
  Cuadro g(v::tile_box_graph<Msg>(cuatro, th), 360, 200);
  const auto fg = hijos(g, 0);
  ASSERT_EQ(fg.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // The graph is a lower triangle: row i has one leading cell and i boxes, one for each earlier
    // body.
    EXPECT_EQ(hijos(g, fg[i]).size(), i + 1) << i;
    EXPECT_FLOAT_EQ(g.rect_de(fg[i])->h, 24);
  }
  const auto& n = g.base().m.nodes;
  // The added 1 skips the row's leading cell, so (3, 2) is the venus and mercury box.
  auto caja = [&](std::size_t i, std::size_t j) { return hijos(g, fg[i])[j + 1]; };
  auto glifo = [&](std::size_t nodo) {
    platform_vector_scene::Scene s;
    (*n[nodo + 2].painter)(s, fendrix_widget_testing::tipografo(), fendrix_compositor::PaintRect{0, 0, 16, 16});
    return s.encoding().path_data;
  };
  auto aspecto = [&](const char* k) {
    Cuadro a(velmor_app_fendrix::glyphs::aspect_view_pal<Msg>(k, 16, velmor_render::palette::Palette::dark_palette()), 16, 16);
    return a.escena().encoding().path_data;
  };
  EXPECT_EQ(glifo(caja(1, 0)), aspecto("trine")) << "the later row wins";
  EXPECT_EQ(n[caja(1, 0)].background, th.at(2));
  EXPECT_EQ(glifo(caja(3, 2)), aspecto("conjunction"));
  for (auto [i, j] : {std::pair<std::size_t, std::size_t>{2, 0}, {2, 1}, {3, 0}, {3, 1}}) {
    // A node whose subtree ends right after itself has no children, so nothing is drawn in the
    // box.
    EXPECT_EQ(n[caja(i, j)].subtree_end, caja(i, j) + 1) << "empty: " << i << " " << j;
    EXPECT_FALSE(n[caja(i, j)].background);
  }
}

}  // namespace
