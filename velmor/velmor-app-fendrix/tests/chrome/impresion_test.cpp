// The print sheet laid out on the widget kit's headless frame and its view
// tree read back; the page painted and rasterised on the CPU; the page built
// on one thread and painted on another.

#include "velmor_app_fendrix/chrome/impresion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_raster/huella.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view/aspectos.hpp"
#include "velmor_app_fendrix/view/carta.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_render/palette.hpp"
#include "vistas/lima_1990.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace imp = velmor_app_fendrix::chrome::impresion;
namespace ms = velmor_app_fendrix::model::msg;
using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::Msg;
using velmor_app_fendrix::model::VelmorConfig;
using velmor_render::AspectSummary;
using velmor_render::RenderModel;
using Cuadro = fendrix_widget_testing::Cuadro<Msg>;
using fendrix_widget_testing::Busca;

class Impresion : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

constexpr const char* kCuerpos[] = {"sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune",
                                    "pluto"};

// Ten natal bodies 33° apart and n natal rows of distinct pairs, the orbs
// 0.1° apart from 0.
RenderModel con_filas(std::size_t n) {
  RenderModel r;
  velmor_render::Layer natal;
  natal.source = "natal";
  natal.kind = velmor_render::LayerKind::Bodies;
  for (int i = 0; i < 10; ++i) {
    velmor_render::Glyph g;
    g.key = kCuerpos[i];
    g.longitude = 33.0f * static_cast<float>(i) + 4.0f;
    natal.glyphs.push_back(g);
  }
  r.layers.push_back(std::move(natal));
  static constexpr const char* kAspectos[] = {"conjunction", "trine", "square", "sextile", "opposition"};
  for (std::size_t i = 0; i < n; ++i)
    r.aspect_summary.push_back({"natal", kCuerpos[i % 10], kCuerpos[(i / 10 + i + 1) % 10], kAspectos[i % 5],
                                0.1 * static_cast<double>(i), false});
  r.angles = {100.0f, 10.0f, 280.0f, 190.0f};
  return r;
}

// The page alone, 600 wide, laid out with room below.
struct Pagina {
  Cuadro c;
  Pagina(const velmor_model::Chart& chart, const RenderModel& r, const VelmorConfig& cfg)
      : c(imp::print_page(chart, r, cfg), 600, 3000) {}
  const auto& nodos() const { return c.base().m.nodes; }
  fendrix_layout::Rect raiz() const { return *c.rect_de(0); }
  std::vector<std::size_t> hijos(std::size_t i) const {
    std::vector<std::size_t> out;
    for (std::size_t j = i + 1; j < nodos()[i].subtree_end; j = nodos()[j].subtree_end) out.push_back(j);
    return out;
  }
  std::vector<std::string> textos(std::size_t i) const {
    std::vector<std::string> out;
    for (std::size_t j = i; j < nodos()[i].subtree_end; ++j)
      if (nodos()[j].text) out.push_back(nodos()[j].text->text);
    return out;
  }
  // The two columns of the aspect table (the page's third child).
  std::pair<std::vector<std::size_t>, std::vector<std::size_t>> columnas() const {
    const auto t = hijos(hijos(0)[2]);
    EXPECT_EQ(t.size(), 2u);
    return {hijos(t.at(0)), hijos(t.at(1))};
  }
  // Row i of the table, left column first.
  std::size_t fila(std::size_t i) const {
    const auto [a, b] = columnas();
    return i < a.size() ? a[i] : b.at(i - a.size());
  }
};

// The painted scene of a painter node at its own 14 × 14 or 16 × 16 place.
std::optional<std::uint64_t> huella_de(const Cuadro::Nodo& n, float s) {
  platform_vector_scene::Scene scene;
  if (!n.painter) return std::nullopt;
  (*n.painter)(scene, fendrix_widget_testing::tipografo(), {0, 0, s, s});
  return fendrix_raster::huella::huella_escena(scene);
}

TEST_F(Impresion, RowsColumnsAndPageHeight) {
  struct Caso {
    std::size_t filas;
    std::size_t izquierda, derecha;
    float estimada, maqueta;  // print_sheet_h, the laid-out root's height
  };
  // 34 rows lay out to 8 + 584 + 6 + 22 + 6 + (17 × 14 + 16) + 8 = 888.
  const Caso casos[] = {{0, 0, 0, 776, 776}, {3, 2, 1, 776, 776}, {1, 1, 0, 776, 776},
                        {34, 17, 17, 917, 888}, {35, 17, 17, 917, 888}, {40, 17, 17, 917, 888}};
  for (const Caso& k : casos) {
    const RenderModel r = con_filas(k.filas);
    EXPECT_FLOAT_EQ(imp::print_sheet_h(r), k.estimada) << k.filas;
    const Pagina p(vistas_test::lima_1990(), r, {});
    EXPECT_FLOAT_EQ(p.raiz().w, 600) << k.filas;
    EXPECT_FLOAT_EQ(p.raiz().h, k.maqueta) << k.filas;
    ASSERT_EQ(p.hijos(0).size(), 5u);
    EXPECT_EQ(p.textos(p.hijos(0)[1]), std::vector<std::string>{"Aspectos"});
    if (k.filas == 0) {
      EXPECT_EQ(p.textos(p.hijos(0)[2]), std::vector<std::string>{"(vacío)"});
      continue;
    }
    const auto [a, b] = p.columnas();
    EXPECT_EQ(a.size(), k.izquierda) << k.filas;
    EXPECT_EQ(b.size(), k.derecha) << k.filas;
    // The closest first: the left column's first row holds the orb 0.
    EXPECT_EQ(p.textos(a[0]), (std::vector<std::string>{" 0°00'", "—"}));
    // The right column is pushed to the table's right edge.
    if (!b.empty()) {
      const auto t = p.c.rect_de(p.hijos(p.hijos(0)[2])[1]);
      EXPECT_FLOAT_EQ(t->x + t->w, 592) << k.filas;
    }
  }
  // The wheel's square is centred in the page's inner width.
  const Pagina p(vistas_test::lima_1990(), con_filas(0), {});
  const auto caja = p.c.rect_de(p.hijos(p.hijos(0)[0])[0]);
  EXPECT_EQ((std::array{caja->x, caja->y, caja->w, caja->h}), (std::array{8.0f, 8.0f, 584.0f, 584.0f}));
}

AspectSummary resumen(std::string src, std::string a, std::string b, std::string asp, double orb) {
  return {std::move(src), std::move(a), std::move(b), std::move(asp), orb, std::nullopt};
}

TEST_F(Impresion, RowStrengthBarOrbsAndBodies) {
  const auto print = velmor_render::palette::Palette::print_palette();
  const auto th = imp::print_theme(false);
  struct Caso {
    const char* que;
    AspectSummary fila;
    bool mono;
    float ancho, alfa;
    std::vector<std::string> orbes;
    bool tenue;  // the orb texts muted
  };
  const Caso casos[] = {
      {"orb 0 in colour", resumen("natal", "sun", "moon", "trine", 0.0), false, 4, 1, {" 0°00'", "—"}, false},
      {"orb 0 in black and white", resumen("natal", "sun", "moon", "trine", 0.0), true, 4, 1, {" 0°00'", "—"}, false},
      {"orb 6.5: s 0.1875", resumen("natal", "sun", "moon", "square", 6.5), false, 4, 0.4f, {" 6°30'", "—"}, true},
      {"orb 6.5 in black and white", resumen("natal", "sun", "moon", "square", 6.5), true, 1.5625f, 1,
       {" 6°30'", "—"}, true},
      {"only topocentric, 2°: s 0.75", resumen("topocentric", "sun", "moon", "sextile", 2.0), false, 4, 0.75f,
       {"—", " 2°00'"}, false},
      {"orb 0.25", resumen("natal", "sun", "moon", "trine", 0.25), false, 4, 1 - 0.25f / 8, {" 0°15'", "—"}, false},
      {"orb 12.9999: s held at 0.15", resumen("natal", "sun", "moon", "trine", 12.9999), true, 1.45f, 1,
       {"13°00'", "—"}, true},
  };
  for (const Caso& k : casos) {
    RenderModel r = con_filas(0);
    r.aspect_summary = {k.fila};
    VelmorConfig cfg;
    cfg.sheet_mono = k.mono;
    const Pagina p(vistas_test::lima_1990(), r, cfg);
    const std::size_t fila = p.fila(0);
    const auto celdas = p.hijos(fila);
    ASSERT_EQ(celdas.size(), 6u) << k.que;
    EXPECT_FLOAT_EQ(p.c.rect_de(fila)->h, 14) << k.que;
    const auto& barra = p.nodos()[celdas[0]];
    // The bar's own width; the laid-out one is snapped to whole pixels.
    const auto* estilo = p.c.base().tree.style(barra.layout_node);
    ASSERT_TRUE(estilo);
    EXPECT_EQ(estilo->size.width, fendrix_layout::Dimension::length(k.ancho)) << k.que;
    EXPECT_FLOAT_EQ(p.c.rect_de(celdas[0])->w, std::round(k.ancho)) << k.que;
    EXPECT_FLOAT_EQ(p.c.rect_de(celdas[0])->h, 10) << k.que;
    EXPECT_DOUBLE_EQ(barra.corner_radius, 2.0);
    ASSERT_TRUE(barra.background) << k.que;
    const auto esperado = k.mono ? fendrix_theme::Color{0, 0, 0, 1}
                                 : velmor_app_fendrix::view::color_vista(print.aspect(k.fila.aspect));
    EXPECT_FLOAT_EQ(barra.background->r, esperado.r) << k.que;
    EXPECT_FLOAT_EQ(barra.background->g, esperado.g) << k.que;
    EXPECT_FLOAT_EQ(barra.background->b, esperado.b) << k.que;
    EXPECT_NEAR(barra.background->a, k.alfa, 1e-6) << k.que;
    EXPECT_EQ(p.textos(celdas[4])[0], k.orbes[0]) << k.que;
    EXPECT_EQ(p.textos(celdas[5])[0], k.orbes[1]) << k.que;
    const auto color_orbe = p.nodos()[celdas[4]].text->color;
    EXPECT_EQ(color_orbe, k.tenue ? imp::print_theme(k.mono).fg_muted : th.fg_text) << k.que;
    EXPECT_FLOAT_EQ(p.c.rect_de(celdas[4])->w, 40) << k.que;
    // Both bodies are in the longitude map: glyph and sign.
    EXPECT_EQ(p.hijos(celdas[2]).size(), 2u) << k.que;
  }
  // A body the map lacks is drawn without its sign.
  RenderModel r = con_filas(0);
  r.aspect_summary = {resumen("natal", "sun", "ceres", "trine", 1.0)};
  const Pagina p(vistas_test::lima_1990(), r, {});
  const auto celdas = p.hijos(p.fila(0));
  EXPECT_EQ(p.hijos(celdas[2]).size(), 1u) << "ceres, no longitude";
  EXPECT_EQ(p.hijos(celdas[3]).size(), 2u) << "sun";
}

TEST_F(Impresion, HeaderTexts) {
  struct Caso {
    const char* que;
    std::string label;
    std::optional<std::string> lugar;
    double lat, lon;
    int tz;
    std::vector<std::string> textos;
  };
  const Caso casos[] = {
      {"Lima", "Lima 1990", "Lima, Perú", -12.04637, -77.04279, -300,
       {"Lima 1990", "Lima, Perú", "1990-03-15 07:05 UTC-5", "12.0464°S · 77.0428°W"}},
      {"no label, no place, +5.5", "", std::nullopt, 0.0, 0.0, 330,
       {"Carta natal", "(sin lugar)", "1990-03-15 07:05 UTC+5.5", "0.0000°N · 0.0000°E"}},
      {"offset 0", "X", std::nullopt, 51.5, 10.25, 0,
       {"X", "(sin lugar)", "1990-03-15 07:05 UTC+0", "51.5000°N · 10.2500°E"}},
  };
  for (const Caso& k : casos) {
    velmor_model::Chart chart = vistas_test::lima_1990();
    chart.label = k.label;
    chart.birth_data.birthplace_label = k.lugar;
    chart.birth_data.latitude_deg = k.lat;
    chart.birth_data.longitude_deg = k.lon;
    chart.birth_data.tz_offset_minutes = k.tz;
    const Pagina p(chart, con_filas(0), {});
    const std::size_t envoltura = p.hijos(0)[3];
    EXPECT_EQ(p.textos(envoltura), k.textos) << k.que;
    // Pinned 12 from the left and 14 from the top, 156 wide.
    const auto bloque = p.c.rect_de(p.hijos(envoltura)[0]);
    EXPECT_EQ((std::array{bloque->x, bloque->y, bloque->w}), (std::array{12.0f, 14.0f, 156.0f})) << k.que;
  }
}

TEST_F(Impresion, AnglesDegreesAndSignGlyphs) {
  const auto print = velmor_render::palette::Palette::print_palette();
  RenderModel r = con_filas(0);
  r.angles = {359.9f, -0.5f, 15.25f, std::nanf("")};
  const Pagina p(vistas_test::lima_1990(), r, {});
  const std::size_t envoltura = p.hijos(0)[4];
  EXPECT_EQ(p.textos(envoltura), (std::vector<std::string>{"Ángulos", "Asc", "29°54'", "MC", "29°30'", "Dc", "15°15'",
                                                           "IC", " 0°00'"}));
  const auto bloque = p.c.rect_de(p.hijos(envoltura)[0]);
  EXPECT_FLOAT_EQ(bloque->x + bloque->w, 588) << "12 from the right edge";
  EXPECT_FLOAT_EQ(bloque->y, 14);
  // Each row's glyph paints as the sign's own 14 × 14 cell in the sheet
  // palette's colour: the same scene, and not another sign's.
  auto glifo = [&](std::string_view signo) {
    auto v = velmor_app_fendrix::glyphs::sign_view<Msg>(
        signo, 14, velmor_app_fendrix::view::rgba_de(velmor_app_fendrix::view::color_vista(print.sign(signo))));
    const Cuadro c(std::move(v), 14, 14);
    return huella_de(c.base().m.nodes[1], 14);
  };
  const auto filas = p.hijos(p.hijos(envoltura)[0]);
  ASSERT_EQ(filas.size(), 5u);
  const char* signos[] = {"pisces", "pisces", "aries", "aries"};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t celda = p.hijos(filas[i + 1])[2];
    EXPECT_FLOAT_EQ(p.c.rect_de(celda)->w, 14);
    const auto h = huella_de(p.nodos()[p.hijos(celda)[0]], 14);
    EXPECT_EQ(h, glifo(signos[i])) << i;
    EXPECT_NE(h, glifo(i < 2 ? "aries" : "pisces")) << i;
  }
}

// The pane in the central area's place, as the chrome lays it out.
TEST_F(Impresion, PaneButtonsScrollAndViewport) {
  EXPECT_FLOAT_EQ(imp::print_viewport_h(200), 80);
  EXPECT_FLOAT_EQ(imp::print_viewport_h(860), 718);
  for (const bool mono : {false, true}) {
    Model m;
    m.chart = vistas_test::lima_1990();
    m.render = con_filas(40);
    m.cfg.sheet_mono = mono;
    m.window_size = {1200, 860};
    m.print_scroll = 5000;  // beyond the end: clamped to 917 − 664
    m.chart_view = velmor_app_fendrix::model::ChartView::Impresion;
    const auto vista = [&m] {
      return velmor_app_fendrix::chrome::graficas::graphic_for(m, m.chart, m.render, 720, m.theme, true);
    };
    const Cuadro c(vista, 900, 760);
    const auto imprimir = c.nodo(Busca::texto("Imprimir hoja…"));
    ASSERT_TRUE(imprimir);
    const auto modo = c.nodo(Busca::texto(mono ? "Ver en color" : "Para impresora B/N"));
    ASSERT_TRUE(modo) << mono;
    const auto b1 = c.rect(Busca::rol(fendrix_compositor::Role::Button, 0));
    const auto b2 = c.rect(Busca::rol(fendrix_compositor::Role::Button, 1));
    EXPECT_EQ((std::array{b1->x, b1->y, b1->w, b1->h}), (std::array{355.0f, 12.0f, 190.0f, 30.0f}));
    EXPECT_EQ((std::array{b2->x, b2->y, b2->w, b2->h}), (std::array{355.0f, 52.0f, 190.0f, 26.0f}));
    auto tag = [](const std::optional<Msg>& msg) { return msg ? msg->index() : std::size_t{999}; };
    EXPECT_EQ(tag(c.clic(b1->x + 5, b1->y + 5)), 33u);
    EXPECT_EQ(tag(c.clic(b2->x + 5, b2->y + 5)), 73u);
    // The scroll area fills the pane under the buttons, to the pane's foot.
    const auto& n = c.base().m.nodes;
    std::optional<std::size_t> area;
    for (std::size_t i = 0; i < n.size(); ++i)
      if (n[i].rare().on_scroll) area = i;
    ASSERT_TRUE(area);
    const auto ra = c.rect_de(*area);
    EXPECT_FLOAT_EQ(ra->y, 88);
    EXPECT_FLOAT_EQ(ra->h, 760 - 88 - 8);
    // Wide enough for the whole page: unscaled, centred, moved up by the clamped offset.
    const auto pagina = c.rect_de(*area + 4);
    EXPECT_FLOAT_EQ(pagina->w, 600);
    EXPECT_FLOAT_EQ(pagina->y, 88 - (917 - 664)) << "the page's root";
    const auto rueda = c.rueda(450, 400, 0, 1);
    ASSERT_EQ(rueda.mensajes.size(), 0u) << "at the end, nothing further down";
    const auto arriba = c.rueda(450, 400, 0, -1);
    ASSERT_EQ(arriba.mensajes.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<ms::PrintScroll>(arriba.mensajes[0]).delta, -48);
  }
}

// A pane narrower than the page (both docks open): the page scaled to the
// pane's width less the scroll bar's room, every part of it inside the pane,
// and its foot reachable above the pane's bottom.
TEST_F(Impresion, NarrowPaneScalesThePageToItsWidth) {
  Model m;
  m.chart = vistas_test::lima_1990();
  m.render = con_filas(40);
  m.print_scroll = 5000;
  m.chart_view = velmor_app_fendrix::model::ChartView::Impresion;
  const Cuadro c([&m] { return velmor_app_fendrix::chrome::graficas::graphic_for(m, m.chart, m.render, 720, m.theme, true); },
                 480, 600);
  const float k = (480.0f - 16.0f - imp::kPrintBarRoom) / 600.0f;
  const auto f = imp::print_fit(480.0f - 16.0f, 600.0f - imp::kPrintPaneChrome, 917.0f);
  EXPECT_FLOAT_EQ(f.scale, k);
  EXPECT_FLOAT_EQ(f.content_h, 917.0f * k);
  EXPECT_FLOAT_EQ(f.viewport_h, 600.0f - 96.0f);
  const auto& n = c.base().m.nodes;
  std::optional<std::size_t> area;
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i].rare().on_scroll) area = i;
  ASSERT_TRUE(area);
  const auto ra = *c.rect_de(*area);
  EXPECT_FLOAT_EQ(ra.h, f.viewport_h);
  const auto caja = *c.rect_de(*area + 3);
  EXPECT_FLOAT_EQ(caja.w, 600.0f * k);
  EXPECT_GE(caja.x, ra.x);
  EXPECT_LE(caja.x + caja.w, ra.x + ra.w - 10.0f) << "clear of the scroll bar";
  EXPECT_FLOAT_EQ(caja.y + caja.h, ra.y + ra.h) << "scrolled to its end, the page's foot at the pane's bottom";
  // Painted, the page's white ground (its side padding) reaches from the box's left edge to its right edge.
  const auto px = c.pixeles({0.5f, 0.5f, 0.5f, 1.0f});
  const auto blanco = [&](float x, float y) {
    const auto p = px.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return p[0] > 250 && p[1] > 250 && p[2] > 250;
  };
  const float y = ra.y + 3.0f;
  EXPECT_TRUE(blanco(caja.x + 2.0f, y));
  EXPECT_TRUE(blanco(caja.x + caja.w - 2.0f, y));
  EXPECT_FALSE(blanco(caja.x + caja.w + 12.0f, y)) << "nothing of the page beyond its box";
}

// Painted over grey: the page paints its own white ground.
platform_vector_raster::Pixmap pintada(const velmor_model::Chart& chart, const RenderModel& r, bool mono,
                                       const std::string& nombre) {
  VelmorConfig cfg;
  cfg.sheet_mono = mono;
  const Cuadro c(imp::print_page(chart, r, cfg), 600, 888);
  auto px = c.pixeles({0.5f, 0.5f, 0.5f, 1.0f});
  fendrix_widget_testing::guardar_png(px, nombre);
  return px;
}

RenderModel lima_con_filas() {
  auto r = velmor_engine::bridge::compute::compose(vistas_test::lima_1990(), 0, {}, velmor_engine::ComposeOptions{});
  EXPECT_TRUE(r);
  return r ? std::move(*r) : RenderModel{};
}

TEST_F(Impresion, PaintedPageIsWhiteAndBlackAndWhiteHasNoColour) {
  const RenderModel r = lima_con_filas();
  ASSERT_FALSE(r.aspect_summary.empty());
  const auto chart = vistas_test::lima_1990();
  const auto bn = pintada(chart, r, true, "velmor-hoja-bn");
  const auto color = pintada(chart, r, false, "velmor-hoja-color");
  for (const auto* p : {&bn, &color})
    for (const auto& [x, y] : {std::pair{1u, 1u}, {598u, 1u}, {1u, 770u}, {300u, 700u}}) {
      const auto v = p->at(x, y);
      EXPECT_EQ((std::array{int{v[0]}, int{v[1]}, int{v[2]}}), (std::array{255, 255, 255})) << x << "," << y;
    }
  std::size_t oscuros = 0, grises = 0;
  for (std::uint32_t y = 0; y < bn.height; ++y)
    for (std::uint32_t x = 0; x < bn.width; ++x) {
      const auto v = bn.at(x, y);
      const int lo = std::min({v[0], v[1], v[2]}), hi = std::max({v[0], v[1], v[2]});
      if (lo == 255) continue;
      ++grises;
      if (hi < 80) ++oscuros;
      EXPECT_LE(hi - lo, 8) << "colour left at " << x << "," << y;
      if (hi - lo > 8) return;
    }
  EXPECT_GT(oscuros, 2000u) << "a dark wheel and texts (" << grises << " non-white)";
  // In colour every bar carries its aspect's colour at the row's opacity:
  // its pixel is that colour over the white page.
  const Cuadro c(imp::print_page(chart, r, {}), 600, 888);
  const auto filas = velmor_app_fendrix::view::asp_rows_sorted(r.aspect_summary);
  const auto print = velmor_render::palette::Palette::print_palette();
  const auto& nodos = c.base().m.nodes;
  std::size_t vistas = 0;
  for (std::size_t i = 0; i < nodos.size(); ++i) {
    const auto rr = c.rect_de(i);
    if (!nodos[i].background || !rr || rr->h != 10 || rr->w != 4 || nodos[i].corner_radius != 2.0) continue;
    const auto b = *nodos[i].background;
    bool de_aspecto = false;
    for (const auto& f : filas) {
      const auto a = velmor_app_fendrix::view::color_vista(print.aspect(f.aspect));
      de_aspecto |= a.r == b.r && a.g == b.g && a.b == b.b;
    }
    EXPECT_TRUE(de_aspecto) << i;
    EXPECT_GE(b.a, 0.4f);
    const auto v = color.at(static_cast<std::uint32_t>(rr->x + 2), static_cast<std::uint32_t>(rr->y + 5));
    auto sobre_blanco = [&](float ch) { return ch * 255.0f * b.a + 255.0f * (1.0f - b.a); };
    EXPECT_NEAR(v[0], sobre_blanco(b.r), 3) << i;
    EXPECT_NEAR(v[1], sobre_blanco(b.g), 3) << i;
    EXPECT_NEAR(v[2], sobre_blanco(b.b), 3) << i;
    ++vistas;
  }
  EXPECT_EQ(vistas, std::min<std::size_t>(filas.size(), 34)) << "one bar a row";
}

// Printing builds the page from copies on a worker: its scene is the one
// the UI thread would paint.
TEST_F(Impresion, BuiltOnOneThreadPaintedOnAnotherSameScene) {
  const RenderModel r = lima_con_filas();
  const auto chart = vistas_test::lima_1990();
  auto huella_cuadro = [](fendrix_compositor::View<Msg> v) {
    const Cuadro c(std::move(v), 616, 100000);
    return fendrix_raster::huella::huella_escena(c.escena());
  };
  const auto aqui = huella_cuadro(imp::print_page(chart, r, {}));
  ASSERT_TRUE(aqui);
  std::optional<fendrix_compositor::View<Msg>> hecha;
  std::thread([&hecha, carta = chart, modelo = r.clone()] {
    hecha.emplace(imp::print_page(carta, modelo, VelmorConfig{}));
  }).join();
  std::optional<std::uint64_t> alla;
  std::thread([&] { alla = huella_cuadro(std::move(*hecha)); }).join();
  EXPECT_EQ(alla, aqui);
  VelmorConfig mono;
  mono.sheet_mono = true;
  EXPECT_NE(huella_cuadro(imp::print_page(chart, r, mono)), aqui) << "the fingerprint sees the palette";
}

// Every text of the sheet's wheel, natal and the crowded bi-wheels of a
// synastry with transits alike, lies inside the wheel's square as the sheet
// draws it (zoomed about its centre), and that square inside the page's
// margins.
TEST_F(Impresion, EveryWheelTextStaysInsideTheSheet) {
  velmor_model::Chart cusco = vistas_test::lima_1990();
  cusco.id = *velmor_model::ChartId::from_str("01BX5ZZKBKACTAV9WEVGEMMVS0");
  cusco.birth_data.year = 1985;
  cusco.birth_data.month = 11;
  cusco.birth_data.hour = 16;
  cusco.birth_data.latitude_deg = -13.5319;
  cusco.birth_data.longitude_deg = -71.9675;
  using R = velmor_engine::PipelineRequest;
  const std::vector<std::vector<R>> pedidos = {
      {}, {R{R::Synastry{cusco}}}, {R{R::Transit{30.0}}, R{R::Synastry{cusco}}}};
  std::size_t escapadas = 0;  // texts the wheel itself put past its square
  // The example chart moved to 1971-06-21 10:00: its cusp labels by the
  // ascendant and the descendant are pushed past both sides of the square.
  velmor_model::Chart apretada = velmor_app_fendrix::engine::sample_chart();
  apretada.birth_data.year = 1971;
  apretada.birth_data.hour = 10;
  for (const velmor_model::Chart& carta : {vistas_test::lima_1990(), apretada}) {
  for (const auto& pedido : pedidos) {
    for (const bool mono : {false, true}) {
      auto render = velmor_engine::bridge::compute::compose(carta, 0, pedido, {});
      ASSERT_TRUE(render.has_value());
      VelmorConfig cfg;
      cfg.sheet_mono = mono;
      const auto rueda = imp::rueda_de_hoja(*render, cfg, velmor_app_fendrix::view::paleta_hoja(mono));
      EXPECT_GT(rueda.zoom, 0.5f);
      EXPECT_LE(rueda.zoom, 1.0f);
      const float c = 0.5f * imp::kWheelSide;
      std::size_t textos = 0;
      for (std::size_t i = 0; i < rueda.comandos.size(); ++i) {
        const auto* t = std::get_if<velmor_render::draw::DrawCommand::Text>(&rueda.comandos[i].value);
        if (t == nullptr) continue;
        ++textos;
        const imp::Caja b = imp::caja_de_texto(rueda.comandos, i);
        escapadas += b.x0 < 0 || b.y0 < 0 || b.x1 > imp::kWheelSide || b.y1 > imp::kWheelSide;
        for (const float v : {b.x0, b.y0, b.x1, b.y1}) {
          const float en_hoja = c + (v - c) * rueda.zoom;
          EXPECT_GE(en_hoja, 0.0f) << t->text;
          EXPECT_LE(en_hoja, imp::kWheelSide) << t->text;
        }
      }
      EXPECT_GT(textos, 30u);
      // The wheel's square as laid out lies inside the page's padding.
      Pagina pg(vistas_test::lima_1990(), *render, cfg);
      const auto rueda_nodo = pg.hijos(0).at(0);
      const fendrix_layout::Rect r = *pg.c.rect_de(rueda_nodo);
      const fendrix_layout::Rect hoja = pg.raiz();
      EXPECT_GE(r.y, hoja.y + 8.0f);
      EXPECT_GE(r.x + 0.5f * (r.w - imp::kWheelSide), hoja.x + 8.0f);
      EXPECT_LE(r.x + 0.5f * (r.w + imp::kWheelSide), hoja.x + hoja.w - 8.0f);
    }
  }
  }
  // The case the zoom is for is among them.
  EXPECT_GT(escapadas, 0u);
}

}  // namespace
