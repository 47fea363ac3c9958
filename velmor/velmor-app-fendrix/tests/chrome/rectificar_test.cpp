// The rectification panel laid out headless at the tools column's 360 px:
// its texts read back exactly, its buttons clicked for their messages, and
// the error profile rasterised on the CPU.

#include "velmor_app_fendrix/chrome/rectificar.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "volka_localize/localize.hpp"

namespace rectificar_prueba {

namespace rc = velmor_app_fendrix::chrome::rectificar;
namespace mdl = velmor_app_fendrix::model;
namespace gc = velmor_render::gr_controles;
using fendrix_widget_testing::Busca;
using mdl::Msg;
using RcCuadro = fendrix_widget_testing::Cuadro<Msg>;

// A chart on display built by hand: equal houses from `asc`, the natal bodies
// given, optionally a topocentric houses layer.
velmor_render::RenderModel carta(float asc, std::vector<std::pair<std::string, float>> cuerpos, bool casas = true) {
  velmor_render::RenderModel r;
  // Each angle is a quarter turn from the Ascendant, and fmod folds it back below 360. From 345°
  // the four come out as 345, 255, 165 and 75.
  r.angles = {asc, std::fmod(asc + 270.0f, 360.0f), std::fmod(asc + 180.0f, 360.0f), std::fmod(asc + 90.0f, 360.0f)};
  if (casas) {
    velmor_render::Layer h;
    h.kind = velmor_render::LayerKind::Houses;
    h.source = "natal";
    std::vector<float> cs;
    // One cusp every 30° from the Ascendant, wrapped at 360: from 345° the second is 375 − 360 =
    // 15°.
    for (int i = 0; i < 12; ++i) cs.push_back(std::fmod(asc + 30.0f * static_cast<float>(i), 360.0f));
    h.geometry.value = velmor_render::Geometry::Cusps{cs};
    r.layers.push_back(h);
  }
  velmor_render::Layer b;
  b.kind = velmor_render::LayerKind::Bodies;
  b.source = "natal";
  // A body carries only its key and longitude here; the optional fields stay empty.
  for (auto& [k, lon] : cuerpos) b.glyphs.push_back({k, std::nullopt, std::nullopt, lon, std::nullopt, false});
  r.layers.push_back(b);
  return r;
}

// Builds the view from the model in its constructor, so a test sets up the model first and makes a
// new Panel after each change. The 4000 px of height leave room for the long lists.
struct Panel {
  RcCuadro c;
  explicit Panel(const mdl::Model& m) : c(rc::rectify_view(m, m.theme), 360, 4000) {}
  bool hay(const std::string& t) const { return c.nodo(Busca::texto(t)).has_value(); }
  std::size_t cuantos(const std::string& t) const {
    std::size_t n = 0;
    // Counts nodes whose whole text equals t, so a longer text that merely contains it adds
    // nothing. Nodes without text count as zero.
    for (const auto& nodo : c.base().m.nodes) n += nodo.text && nodo.text->text == t ? 1 : 0;
    return n;
  }
  // The message of a click on the n-th node of that text; none when it is not there.
  std::optional<Msg> clic(const std::string& t, std::size_t n = 0) const {
    const auto r = c.rect(Busca::texto(t, n));
    if (!r) return std::nullopt;
    // Clicks the centre of the text's rectangle. An empty result can therefore mean a missing text
    // or one that sends no message; use hay to tell the two apart.
    return c.clic(r->x + r->w / 2, r->y + r->h / 2);
  }
  std::optional<fendrix_theme::Color> color(const std::string& t) const {
    const auto h = c.nodo(Busca::texto(t));
    if (!h) return std::nullopt;
    return h->nodo->text->color;
  }
};

// Each test gets its own fixture and so a fresh model. The locale is set first because the tests
// compare Spanish texts, and a failure here keeps the test body from running.
class RectPanel : public testing::Test {
 protected:
  mdl::Model m;
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

// A statement with fixed topic and polarity, so that only its text and its house differ between
// tests.
velmor_corpus::semantica::Afirmacion afirmacion(std::string texto, std::uint8_t casa) {
  return {std::move(texto), {"dinero"}, velmor_corpus::semantica::kAdversa, casa};
}

// The blocks share one model and build on each other: the statement added in the second stays for
// those that follow, while the busy flags are put back after use.
TEST_F(RectPanel, RectificarButtonAndTheSweepLines) {
  m.render = carta(10.0f, {{"sun", 100.0f}});
  {
    SCOPED_TRACE("no events, no statements");
    const Panel p(m);
    EXPECT_FALSE(p.clic("Rectificar").has_value());
    EXPECT_EQ(p.color("Rectificar"), m.theme.fg_muted);
    const auto mas = p.clic("+ evento");
    ASSERT_TRUE(mas.has_value());
    // The number is the message's position in the Msg variant; inserting an alternative ahead of
    // it shifts this index and those checked below.
    EXPECT_EQ(mas->index(), 59u);
    EXPECT_FALSE(p.hay("Aplicar al nacimiento"));
    for (const auto& n : p.c.base().m.nodes) {
      EXPECT_FALSE(n.text && n.text->text.starts_with("mejor:")) << n.text->text;
    }
  }
  {
    SCOPED_TRACE("no events, one statement");
    // A single statement is enough to enable the button, even with no events.
    m.afirmaciones = {afirmacion("le va mal en el dinero", 2)};
    const Panel p(m);
    const auto run = p.clic("Rectificar");
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->index(), 62u);
  }
  {
    SCOPED_TRACE("sweep job running");
    // While the sweep runs, the button's label is replaced by one with an ellipsis, and that one
    // answers no click.
    m.rect_busy.sweep = true;
    const Panel p(m);
    EXPECT_FALSE(p.hay("Rectificar"));
    EXPECT_TRUE(p.hay("Rectificando…"));
    EXPECT_FALSE(p.clic("Rectificando…").has_value());
    m.rect_busy.sweep = false;
  }
  {
    SCOPED_TRACE("the touches' and the triggers' jobs running: their buttons silent, the other one live");
    const std::string fh = "Calcular a los 30.0 años";
    for (const bool toques : {true, false}) {
      // The last two flags are opposites, so each pass has exactly one of the two jobs running and
      // checks that the other's button still answers.
      m.rect_busy = {false, toques, !toques};
      const Panel p(m);
      EXPECT_EQ(p.clic(fh).has_value(), !toques);
      EXPECT_EQ(p.clic("ver triggers").has_value(), toques);
    }
    m.rect_busy = {};
  }
  // Expected lines for a best offset: 95 s split into 1 min 35 s, and 3725 s into 62 min 05 s,
  // with two-digit seconds and minutes that do not roll over into hours. The error is printed to
  // three decimals.
  const struct {
    std::int64_t s;
    float e;
    const char* linea;
  } mejores[] = {{-95, 0.1234f, "mejor: -95 s  (-1 min 35 s)  ·  error 0.123"},
                 {-30, 0.5f, "mejor: -30 s  (+0 min 30 s)  ·  error 0.500"},
                 {3725, 2.0f, "mejor: +3725 s  (+62 min 05 s)  ·  error 2.000"}};
  for (const auto& c : mejores) {
    SCOPED_TRACE(c.linea);
    // The three points stay the same while the stored best changes, and −95 is not even among
    // them: the line has to come from the stored offset and error, not from a search of the
    // points.
    m.rect_sweep = mdl::RectSweep{{{-60, 1.0f}, {0, 0.5f}, {60, 2.0f}}, c.s, c.e};
    const Panel p(m);
    EXPECT_TRUE(p.hay(c.linea));
    const auto aplicar = p.clic("Aplicar al nacimiento");
    ASSERT_TRUE(aplicar.has_value());
    EXPECT_EQ(aplicar->index(), 63u);
  }
}

TEST_F(RectPanel, ControlAFaceSignAndMinutes) {
  // Equal houses from 345°: the Ascendant in Pisces, 30° (120 minutes) short of
  // the middle of Aries; the Sun in Cancer.
  m.render = carta(345.0f, {{"sun", 100.0f}});
  // Signs count from zero at Aries, which is why "Ar" is the silent button and "Ta" sends 1.
  m.rect_cusp = 0;
  {
    const Panel p(m);
    EXPECT_FALSE(p.clic("Ar").has_value()) << "the current face sign";
    const auto ta = p.clic("Ta");
    ASSERT_TRUE(ta.has_value());
    EXPECT_EQ(std::get<mdl::msg::CuspSelect>(*ta).cusp, 1u);
    EXPECT_TRUE(p.hay("Los rasgos dicen Ar y la casa 1 está en Pi."));
    const auto boton = p.clic("+120 min");
    ASSERT_TRUE(boton.has_value());
    // The sky turns one degree in four minutes, so the 30° from 345° to 15° of Aries make 120
    // minutes.
    EXPECT_EQ(std::get<mdl::msg::TimeShift>(*boton).minutes, 120);
    for (const auto& n : p.c.base().m.nodes) {
      EXPECT_FALSE(n.text && n.text->text.starts_with("Son ")) << "no far line at exactly 120 minutes";
    }
  }
  // A quarter of a degree more gives 30.25 × 4 = 121 minutes, just past the limit, so the far line
  // appears with 121 / 60 rounded to 2.0 hours.
  m.render = carta(344.75f, {{"sun", 100.0f}});
  {
    const Panel p(m);
    EXPECT_TRUE(p.hay("+121 min"));
    EXPECT_TRUE(p.hay(volka_localize::t_args("velmor-control-a-lejos", {{"horas", "2.0"}})));
  }
  // Without a Sun in the natal bodies, only the header, question and buttons.
  m.render = carta(344.75f, {{"moon", 100.0f}});
  {
    const Panel p(m);
    EXPECT_TRUE(p.hay("Control A — los rasgos"));
    EXPECT_FALSE(p.hay("+121 min"));
    for (const auto& n : p.c.base().m.nodes) {
      EXPECT_FALSE(n.text && n.text->text.starts_with("Los rasgos")) << n.text->text;
    }
  }
}

TEST(RectPanelControlC, MinutesSignAcrossTheWrap) {
  const struct {
    std::uint8_t casa, vecina;
    float distancia;
    std::int64_t esperado;
  } casos[] = {
      {5, 4, 1.0f, -4}, {5, 6, 1.0f, 4},   {1, 12, 1.0f, -4}, {12, 1, 1.0f, 4},
      {12, 11, 1.0f, -4}, {1, 2, 1.0f, 4},  {5, 4, 0.0f, -1},  {5, 6, 0.1f, 1},
      {5, 6, std::nanf(""), 1},
  };
  for (const auto& c : casos) {
    const gc::Dudoso d{"mars", 0.0f, c.distancia, c.casa, c.vecina};
    EXPECT_EQ(rc::detail::minutos_control_c(d), c.esperado) << int(c.casa) << " → " << int(c.vecina) << " at " << c.distancia;
  }
}

TEST_F(RectPanel, ControlCBodyOnItsCuspMovesAMinute) {
  // Mars exactly on cusp 5 (10° + 120°): it may belong to house 4.
  m.render = carta(10.0f, {{"sun", 100.0f}, {"mars", 130.0f}});
  const Panel p(m);
  EXPECT_TRUE(p.hay("mars · casa 5 o 4"));
  const auto b = p.clic("-1 min");
  ASSERT_TRUE(b.has_value());
  // A distance of zero still moves the time by one minute, backwards because house 4 precedes
  // house 5.
  EXPECT_EQ(std::get<mdl::msg::TimeShift>(*b).minutes, -1);
}

// The lists are cut off while their titles keep the full count: 30 triggers show 24 rows, and 50
// directions show 40 under a title that says 50.
TEST_F(RectPanel, BoundedListsAndTouchTitles) {
  m.render = carta(10.0f, {{"sun", 100.0f}});
  for (int i = 0; i < 30; ++i) m.triggers.push_back({"sun", "moon", 1.0f, 2.0f, 0.5f});
  for (int i = 0; i < 50; ++i) m.direcciones.push_back({"mars", "asc", "square", 20.0, 20.0 + i});
  m.toques_topo = {{"saturn", 0.25f, 180, 1}};
  const Panel p(m);
  EXPECT_EQ(p.cuantos("D"), 24u);
  EXPECT_TRUE(p.hay("Direcciones primarias topocéntricas (50)"));
  EXPECT_EQ(p.cuantos("square"), 40u);
  EXPECT_TRUE(p.hay("F · eclípticas (0)"));
  EXPECT_TRUE(p.hay("H · ascensionales, sólo 0° y 180° (1)"));
  // The 180° touch is listed once, under H, and not repeated under F, whose count stays at zero.
  EXPECT_EQ(p.cuantos("saturn"), 1u);
  EXPECT_TRUE(p.hay("±0.25°"));
}

TEST_F(RectPanel, StatementsWithoutCuspsAreMute) {
  // The last argument leaves out the houses layer, so the chart has bodies and angles but no
  // cusps.
  m.render = carta(10.0f, {{"sun", 100.0f}}, false);
  {
    const Panel p(m);
    EXPECT_FALSE(p.hay("Control B — los doce comportamientos"));
    EXPECT_FALSE(p.hay(volka_localize::t("velmor-afirmaciones-mudas")));
    for (const auto& n : p.c.base().m.nodes) {
      EXPECT_FALSE(n.text && n.text->text.find("sin respuesta") != std::string::npos) << "no summary";
    }
  }
  m.afirmaciones = {afirmacion("le va mal en el dinero", 2), afirmacion("nunca tuvo hermanos", 3)};
  const Panel p(m);
  EXPECT_FALSE(p.hay("Control B — los doce comportamientos"));
  EXPECT_FALSE(p.hay("Control C — de qué casa es cada cuerpo"));
  EXPECT_FALSE(p.hay("Control E — vectores entre cúspides"));
  // One bare dot for each mute statement. The dots inside the statements' own texts do not count,
  // since the whole text has to match.
  EXPECT_EQ(p.cuantos("·"), 2u);
  EXPECT_TRUE(p.hay("le va mal en el dinero  · casa 2"));
  EXPECT_TRUE(p.hay(volka_localize::t_args("velmor-afirmaciones-resumen",
                                           {{"favor", "0"}, {"contra", "0"}, {"mudas", "2"}})));
  EXPECT_TRUE(p.hay(volka_localize::t("velmor-afirmaciones-mudas")));
  // The second cross, counted from zero, removes the statement at index 1.
  const auto quitar = p.clic("✕", 1);
  ASSERT_TRUE(quitar.has_value());
  EXPECT_EQ(std::get<mdl::msg::AfirmacionRemove>(*quitar).index, 1u);
}

TEST_F(RectPanel, StoredAnswerOfAHouse) {
  m.render = carta(10.0f, {{"sun", 100.0f}});
  // Answers are stored from index 0, so slot 2 belongs to house 3, whereas the message below
  // carries the house number counted from 1.
  m.rect_answers[2] = 1;
  const Panel p(m);
  // Equal houses from 10° Aries: house 3 spans Gemini and Cancer.
  EXPECT_EQ(p.color("3. Ge · Cn"), m.theme.accent);
  // The third "sí" is house 3's: disabled; house 4's still answers.
  EXPECT_FALSE(p.clic("sí", 2).has_value());
  const auto cuarta = p.clic("sí", 3);
  ASSERT_TRUE(cuarta.has_value());
  const auto& q = std::get<mdl::msg::QuestionAnswer>(*cuarta);
  EXPECT_EQ(q.house, 4u);
  EXPECT_EQ(q.answer, 1u);
}

// --- the profile, rasterised --------------------------------------------------

struct Perfil {
  // The curve is painted once at 200 × 56 over opaque black; the tests then read single pixels
  // from it.
  platform_vector_raster::Pixmap px;
  explicit Perfil(const mdl::RectSweep& s, const fendrix_theme::Theme& th)
      : px(RcCuadro(rc::detail::profile_curve(s, th), 200, 56).pixeles({0, 0, 0, 1})) {}
  std::array<int, 3> at(int x, int y) const {
    const auto v = px.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return {v[0], v[1], v[2]};
  }
};

bool cerca(std::array<int, 3> a, const fendrix_theme::Color& c, int tol = 3) {
  // Theme channels run from 0 to 1 and are rounded to bytes before comparing: 0.5 becomes 128. The
  // tolerance applies to each channel separately.
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return std::abs(a[0] - b(c.r)) <= tol && std::abs(a[1] - b(c.g)) <= tol && std::abs(a[2] - b(c.b)) <= tol;
}

TEST_F(RectPanel, ProfileCurvePainted) {
  const auto& th = m.theme;
  {
    SCOPED_TRACE("one point: the box alone");
    const Perfil p(mdl::RectSweep{{{0, 1.0f}}, 0, 1.0f}, th);
    // The samples start 4 px in, which keeps them clear of the box's edge.
    for (int y = 4; y < 52; y += 3)
      for (int x = 4; x < 196; x += 3) ASSERT_TRUE(cerca(p.at(x, y), th.bg_panel_alt)) << x << "," << y;
  }
  {
    SCOPED_TRACE("equal offsets: everything on the left inset");
    // Equal offsets leave a span of zero to scale by, and the points must still land at x = 4. The
    // scan below starts at 8 to clear the stroke's width.
    const Perfil p(mdl::RectSweep{{{30, 1.0f}, {30, 2.0f}, {30, 3.0f}}, 30, 1.0f}, th);
    EXPECT_FALSE(cerca(p.at(4, 28), th.bg_panel_alt));
    for (int x = 8; x < 196; x += 2) ASSERT_TRUE(cerca(p.at(x, 28), th.bg_panel_alt)) << x;
  }
  {
    SCOPED_TRACE("a rising error: the marker's column in accent, larger errors lower");
    // 0..120 s over x 4..196; the best at 60 s lies at x = 100.
    const Perfil p(mdl::RectSweep{{{0, 0.0f}, {60, 1.0f}, {120, 2.0f}}, 60, 1.0f}, th);
    // The 1.5-wide line centred on x = 100 covers three quarters of pixel 100.
    auto mezcla = [](const fendrix_theme::Color& a, const fendrix_theme::Color& b, float k) {
      return fendrix_theme::Color{a.r * k + b.r * (1 - k), a.g * k + b.g * (1 - k), a.b * k + b.b * (1 - k), 1.0f};
    };
    // Rows near the top and the bottom both show the marker, so it spans the box and not just the
    // curve. The wider tolerance leaves room for antialiasing.
    EXPECT_TRUE(cerca(p.at(100, 2), mezcla(th.accent, th.bg_panel_alt, 0.75f), 12));
    EXPECT_TRUE(cerca(p.at(100, 53), mezcla(th.accent, th.bg_panel_alt, 0.75f), 12));
    // The curve runs from the top left (small error) to the bottom right.
    EXPECT_FALSE(cerca(p.at(6, 5), th.bg_panel_alt));
    // The opposite corner has to be bare at each end; together the four samples fix the direction
    // of the slope.
    EXPECT_TRUE(cerca(p.at(6, 50), th.bg_panel_alt));
    EXPECT_FALSE(cerca(p.at(194, 51), th.bg_panel_alt));
    EXPECT_TRUE(cerca(p.at(194, 6), th.bg_panel_alt));
  }
}

}  // namespace rectificar_prueba
