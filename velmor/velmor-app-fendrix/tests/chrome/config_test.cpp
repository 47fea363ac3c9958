// The settings panel laid out headless at the tools column's width: which
// segment and which switches show the model's values, what each control
// sends, and the two astronomy lines.

#include "velmor_app_fendrix/chrome/config.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_text/draw.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "volka_localize/localize.hpp"

namespace ajustes_prueba {

namespace cf = velmor_app_fendrix::chrome::config;
namespace mdl = velmor_app_fendrix::model;
namespace ms = mdl::msg;
using fendrix_widget_testing::Busca;
using mdl::Model;
using mdl::Msg;
using AjCuadro = fendrix_widget_testing::Cuadro<Msg>;

// The tile as the tools column holds it: 360 less the column's padding.
constexpr float kAncho = 352.0f;

// One layout of the panel with the questions the tests ask of it. It shows the model as it was
// when built, so a later change of the model needs a new one.
struct Ajustes {
  AjCuadro c;
  explicit Ajustes(const Model& m) : c(cf::config_view(m, m.theme), kAncho, 1200.0f) {}
  // Whether the segment of that label shows selected; none when absent.
  std::optional<bool> segmento(const std::string& etiqueta) const {
    // An absent segment gives nothing rather than false, so a test can tell a missing label from
    // an unselected one.
    const auto h = c.nodo(Busca::etiqueta(etiqueta));
    if (!h || !h->nodo->semantics) return std::nullopt;
    return h->nodo->semantics->selected;
  }
  // Clicks the middle of a rectangle and hands back the message the panel would send. Nothing
  // applies it to the model.
  std::optional<Msg> clic_en(const fendrix_layout::Rect& r) const { return c.clic(r.x + r.w / 2, r.y + r.h / 2); }
  std::optional<Msg> clic_segmento(const std::string& etiqueta) const {
    const auto r = c.rect(Busca::etiqueta(etiqueta));
    if (!r) return std::nullopt;
    return clic_en(*r);
  }
  // The switches top to bottom: (the label of their row, on).
  std::vector<std::pair<std::string, bool>> interruptores() const {
    // The nodes are walked in layout order and the last text seen is taken as the label. This
    // holds as long as each row places its label before its switch. Only buttons that carry a
    // pressed state count as switches.
    const auto& n = c.base().m.nodes;
    std::vector<std::pair<std::string, bool>> out;
    std::string ultimo;
    for (const auto& nodo : n) {
      if (nodo.text) ultimo = nodo.text->text;
      if (nodo.semantics && nodo.semantics->role == fendrix_compositor::Role::Button && nodo.semantics->pressed)
        out.emplace_back(ultimo, *nodo.semantics->pressed);
    }
    return out;
  }
  // The switch of the row labelled so.
  std::optional<Msg> clic_interruptor(const std::string& etiqueta) const {
    const auto t = c.rect(Busca::texto(etiqueta));
    if (!t) return std::nullopt;
    // The switch has no label of its own, so it is hit by position: 352 - 12 - 22 = 318 across, at
    // the height of the row's label. This works only for a panel laid out at kAncho.
    return c.clic(kAncho - 12.0f - 22.0f, t->y + t->h / 2);
  }
};

class SettingsPanel : public testing::Test {
 protected:
  Model m;
  void SetUp() override {
    // The tests look widgets up by their Spanish texts, so the locale must be set before a view is
    // built. A failure here keeps the test body from running.
    ASSERT_TRUE(volka_localize::set_locale("es-PE"));
    // With no tabs the panel reads the model's own chart, which is the one the tests change.
    m.tabs.clear();
  }
};

TEST_F(SettingsPanel, SegmentsShowTheModel) {
  // The preparations capture nothing, so they fit in plain function pointers. A harmonic without a
  // segment of its own, such as 6, is expected to light H1.
  struct Caso {
    const char* nombre;
    void (*prep)(Model&);
    const char* elegido;
  } casos[] = {
      {"print mode on, dark", [](Model& m) { m.cfg.print_mode = true; }, "Impresión"},
      {"print mode on, light",
       [](Model& m) {
         m.cfg.print_mode = true;
         m.cfg.theme_dark = false;
       },
       "Impresión"},
      {"dark", [](Model&) {}, "Oscuro"},
      {"light", [](Model& m) { m.cfg.theme_dark = false; }, "Claro"},
      {"harmonic 2", [](Model& m) { m.harmonic = 2; }, "H1"},
      {"harmonic 3", [](Model& m) { m.harmonic = 3; }, "H1"},
      {"harmonic 6", [](Model& m) { m.harmonic = 6; }, "H1"},
      {"harmonic 8", [](Model& m) { m.harmonic = 8; }, "H1"},
      {"harmonic 10", [](Model& m) { m.harmonic = 10; }, "H1"},
      {"harmonic 7", [](Model& m) { m.harmonic = 7; }, "H7"},
      {"no tab: the current chart's house system",
       [](Model& m) { m.chart.config.house_system = velmor_model::HouseSystem::Koch; }, "Koch"},
      {"the active tab's chart wins",
       [](Model& m) {
         // The two charts are given different systems, so seeing Signo and not Koch proves which
         // of them was read.
         m.chart.config.house_system = velmor_model::HouseSystem::Koch;
         m.tabs.resize(2);
         m.tabs[1].chart.config.house_system = velmor_model::HouseSystem::WholeSign;
         m.active_tab = 1;
       },
       "Signo"},
  };
  const std::vector<std::vector<std::string>> grupos = {
      {"Oscuro", "Claro", "Impresión"},
      {"H1", "H4", "H5", "H7", "H9"},
      {"Plac", "Koch", "Regio", "Camp", "Porf", "Igual", "Signo", "Topo"}};
  for (const Caso& c : casos) {
    // A fresh model for each case, in place of the fixture's, so no preparation leaks into the
    // next one.
    Model m;
    m.tabs.clear();
    c.prep(m);
    const Ajustes a(m);
    for (const auto& grupo : grupos) {
      // Only the group that holds the expected label is checked, and within it the other labels
      // must be unselected. For "H7", the theme and house groups are skipped.
      bool del_grupo = false;
      for (const auto& e : grupo) del_grupo |= e == c.elegido;
      if (!del_grupo) continue;
      // Comparing optionals makes a missing segment fail, even where the expected value is false.
      for (const auto& e : grupo) EXPECT_EQ(a.segmento(e), std::optional<bool>(e == c.elegido)) << c.nombre << ": " << e;
    }
  }
}

TEST_F(SettingsPanel, EverySegmentFitsTheColumn) {
  const Ajustes a(m);
  // The last segment of each group, the one that would stick out first on the right. The limit is
  // 352 - 12 = 340.
  for (const char* e : {"Impresión", "H9", "Topo"}) {
    const auto r = a.c.rect(Busca::etiqueta(e));
    ASSERT_TRUE(r) << e;
    EXPECT_LE(r->x + r->w, kAncho - 12.0f) << e << ": inside the tile's padding";
    // The text is measured apart from its segment, because a segment can fit the tile while its
    // label spills out. Half a pixel is allowed for rounding.
    const auto t = a.c.nodo(Busca::texto(e));
    ASSERT_TRUE(t) << e;
    EXPECT_LE(t->rect.x + t->rect.w, r->x + r->w + 0.5f) << e << ": the label inside its segment";
  }
}

// A drawer narrower than the eight house systems want: they go on in more
// rows, every label whole inside its segment and every segment inside the
// tile, each still sending its own system.
TEST_F(SettingsPanel, HouseSystemsWrapInANarrowColumn) {
  // Shared equally, eight segments want 8 × the widest label: one row from
  // about 380 px, two of four in the default 360.
  for (const float cajon : {420.0f, 360.0f, 280.0f, 200.0f}) {
    // The model holds the drawer's width and the layout gets 8 less, so the two have to move
    // together: 360 gives the 352 of kAncho.
    m.right_sidebar.width = cajon;
    const float ancho = cajon - 8.0f;
    const AjCuadro c(cf::config_view(m, m.theme), ancho, 1200.0f);
    // The tops of the rows. A value is added only when it differs from the last, so eight segments
    // in reading order leave one entry per row.
    std::vector<float> ys;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::string e = std::vector<std::string>{"Plac", "Koch", "Regio", "Camp", "Porf", "Igual", "Signo", "Topo"}[i];
      const auto r = c.rect(Busca::etiqueta(e));
      ASSERT_TRUE(r) << e << " at " << cajon;
      EXPECT_GE(r->x, 12.0f - 0.5f) << e << " at " << cajon;
      EXPECT_LE(r->x + r->w, ancho - 12.0f + 0.5f) << e << " at " << cajon << ": inside the tile's padding";
      // At least the label's width at size 11.5 plus 7 px, so no label is cut.
      EXPECT_GE(r->w, fendrix_text::text_width(e, 11.5f) + 7.0f) << e << " whole at " << cajon;
      const auto msg = c.clic(r->x + r->w / 2, r->y + r->h / 2);
      ASSERT_TRUE(msg && std::holds_alternative<ms::HouseSystemPick>(*msg)) << e;
      // The index follows the order of the labels, whichever row the segment falls in.
      EXPECT_EQ(std::get<ms::HouseSystemPick>(*msg).index, i) << e;
      if (ys.empty() || ys.back() != r->y) ys.push_back(r->y);
    }
    // One row at 420 and several at 360, 280 and 200. The 400 only separates these tested widths;
    // it is not the exact point where the row breaks.
    EXPECT_EQ(ys.size() > 1, cajon < 400.0f) << "rows at " << cajon;
  }
}

TEST_F(SettingsPanel, ControlsSendTheirMessages) {
  // With harmonic 6 the panel shows H1 selected, and clicking H1 must still send harmonic 1: a
  // segment that is already lit is not inert.
  m.harmonic = 6;
  m.chart.config.house_system = velmor_model::HouseSystem::Koch;
  const Ajustes a(m);
  // The flag chooses how the control is found: a segment by its label, a switch by the text of its
  // row.
  struct Caso {
    const char* control;
    bool segmento;
    Msg esperado;
  } casos[] = {
      {"Oscuro", true, ms::ThemeModePick{0}},
      {"Claro", true, ms::ThemeModePick{1}},
      {"Impresión", true, ms::ThemeModePick{2}},
      {"H1", true, ms::HarmonicSet{1}},
      {"H4", true, ms::HarmonicSet{4}},
      {"H5", true, ms::HarmonicSet{5}},
      {"H7", true, ms::HarmonicSet{7}},
      {"H9", true, ms::HarmonicSet{9}},
      {"Plac", true, ms::HouseSystemPick{0}},
      {"Regio", true, ms::HouseSystemPick{2}},
      {"Topo", true, ms::HouseSystemPick{7}},
      {"Aspectos menores", false, ms::WheelOptionToggle{0}},
      {"Etiquetas de coordenadas", false, ms::WheelOptionToggle{1}},
      {"Dial 3D", false, ms::WheelOptionToggle{2}},
      {"Cruz ascensional", false, ms::WheelOptionToggle{3}},
      {"Rádix ascensional (VavavozOV)", false, ms::WheelOptionToggle{4}},
      {"Usar instante actual (ahora)", false, ms::UseNowSet{true}},
      {"Tránsitos", false, ms::OverlayToggle{mdl::OverlayKind::Transit}},
      {"Revolución solar", false, ms::OverlayToggle{mdl::OverlayKind::SolarReturn}},
      {"Topocéntrico", false, ms::OverlayToggle{mdl::OverlayKind::Topocentric}},
  };
  for (const Caso& c : casos) {
    const auto msg = c.segmento ? a.clic_segmento(c.control) : a.clic_interruptor(c.control);
    ASSERT_TRUE(msg) << c.control;
    // This must be fatal and come before the visit, because std::get inside it throws when the two
    // messages hold different alternatives.
    ASSERT_EQ(msg->index(), c.esperado.index()) << c.control;
    // The visit runs over the message received and compares the payload with the expected one.
    std::visit(
        [&](const auto& p) {
          using P = std::decay_t<decltype(p)>;
          const P& e = std::get<P>(c.esperado);
          // Each alternative has its own field, so the branches are chosen at compile time; an
          // ordinary if would not compile for the others. A new kind of message in the table needs
          // its own branch here, or only its type is compared.
          if constexpr (std::is_same_v<P, ms::ThemeModePick>) {
            EXPECT_EQ(p.mode, e.mode) << c.control;
          }
          if constexpr (std::is_same_v<P, ms::HarmonicSet>) {
            EXPECT_EQ(p.harmonic, e.harmonic) << c.control;
          }
          if constexpr (std::is_same_v<P, ms::HouseSystemPick>) {
            EXPECT_EQ(p.index, e.index) << c.control;
          }
          if constexpr (std::is_same_v<P, ms::WheelOptionToggle>) {
            EXPECT_EQ(p.option, e.option) << c.control;
          }
          if constexpr (std::is_same_v<P, ms::UseNowSet>) {
            EXPECT_EQ(p.on, e.on) << c.control;
          }
          if constexpr (std::is_same_v<P, ms::OverlayToggle>) {
            EXPECT_EQ(p.kind, e.kind) << c.control;
          }
        },
        static_cast<const Msg::variant&>(*msg));
  }
  // The message carries the wanted state and not a bare toggle, so the other direction is checked
  // with a panel built anew.
  m.cfg.use_now = true;
  const auto off = Ajustes(m).clic_interruptor("Usar instante actual (ahora)");
  ASSERT_TRUE(off && std::holds_alternative<ms::UseNowSet>(*off));
  EXPECT_FALSE(std::get<ms::UseNowSet>(*off).on) << "on: the switch turns it off";
}

TEST_F(SettingsPanel, RotationSliderReportsTheChange) {
  // Near the end of the turn, so that the change of 30 cannot be mistaken for the resulting angle.
  m.cfg.rot_offset_deg = 350.0f;
  const Ajustes a(m);
  const auto slider = a.c.rect(Busca::rol(fendrix_compositor::Role::Slider));
  ASSERT_TRUE(slider);
  // The track sits after the 80-px caption and the 8-px gap, 120 wide.
  const auto msgs = a.c.arrastre(slider->x + 80.0f + 8.0f + 60.0f, slider->y + slider->h / 2, {{10.0f, 0.0f}});
  ASSERT_EQ(msgs.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<ms::ChartRotate>(msgs[0]));
  EXPECT_FLOAT_EQ(std::get<ms::ChartRotate>(msgs[0]).degrees, 30.0f) << "10 × 360 / 120";
  EXPECT_TRUE(a.c.nodo(Busca::texto("Rotación")));
  EXPECT_TRUE(a.c.nodo(Busca::texto("350.0"))) << "the value as the slider writes it";
}

TEST_F(SettingsPanel, SwitchesInTheirOrder) {
  // Listed in the reverse of the panel's order, so the result shows that the rows keep their own
  // order and not that of the set overlays.
  m.overlays = {mdl::OverlayKind::Topocentric, mdl::OverlayKind::Transit};
  // The values are mixed so that two swapped rows or settings would show up in the comparison.
  m.cfg.minor_aspects = true;
  m.cfg.coord_labels = false;
  m.cfg.dial_3d = true;
  m.cfg.asc_cross = false;
  m.cfg.radix_ascensional = false;
  m.cfg.use_now = true;
  // Seventeen rows: five wheel options, the current instant and eleven overlays. Comparing the
  // whole vector checks labels, order, number and states at once.
  const std::vector<std::pair<std::string, bool>> esperado = {
      {"Aspectos menores", true},
      {"Etiquetas de coordenadas", false},
      {"Dial 3D", true},
      {"Cruz ascensional", false},
      {"Rádix ascensional (VavavozOV)", false},
      {"Usar instante actual (ahora)", true},
      {"Tránsitos", true},
      {"Progresiones", false},
      {"Arco solar", false},
      {"Revolución solar", false},
      {"Sinastría (con otra carta)", false},
      {"Compuesta (con otra carta)", false},
      {"Uraniano", false},
      {"Lotes", false},
      {"Estrellas fijas", false},
      {"Puntos medios", false},
      {"Topocéntrico", true},
  };
  EXPECT_EQ(Ajustes(m).interruptores(), esperado);
}

TEST_F(SettingsPanel, HeadingsAndAstronomyLines) {
  {
    // The model has no astronomy yet, so both lines say that they are being computed.
    const Ajustes a(m);
    for (const char* t : {"Tema", "Armónico", "Casas", "Rueda", "Astronomía", "Capas", "instante: calculando…",
                          "lugar: calculando…"})
      EXPECT_TRUE(a.c.nodo(Busca::texto(t))) << t;
    EXPECT_EQ(a.c.nodo(Busca::texto("instante: calculando…"))->nodo->text->color, m.theme.fg_muted);
    // A smaller y is higher up: the theme comes above the overlays.
    EXPECT_LT(a.c.rect(Busca::texto("Tema"))->y, a.c.rect(Busca::texto("Capas"))->y);
  }
  // Once the data is there, the two strings are shown as they are, after their captions.
  m.astro.emplace();
  m.astro->iso = "1990-03-15T12:05";
  m.astro->lugar = "-12.05, -77.04";
  const Ajustes a(m);
  EXPECT_TRUE(a.c.nodo(Busca::texto("instante: 1990-03-15T12:05")));
  EXPECT_TRUE(a.c.nodo(Busca::texto("lugar: -12.05, -77.04")));
}

// The theme's colours as the widgets paint them.
TEST_F(SettingsPanel, ColoursFromTheTheme) {
  const auto& th = m.theme;
  // The first two switches are set to opposite states, so the first two tracks collected below are
  // one on and one off.
  m.cfg.minor_aspects = true;
  m.cfg.coord_labels = false;
  const Ajustes a(m);
  // These pointers lead into the layout held by the panel, so it must stay alive while they are
  // used.
  const auto* oscuro = a.c.nodo(Busca::etiqueta("Oscuro"))->nodo;
  const auto* claro = a.c.nodo(Busca::etiqueta("Claro"))->nodo;
  EXPECT_EQ(oscuro->background, th.bg_panel) << "the selected segment";
  EXPECT_EQ(oscuro->text->color, th.fg_text);
  EXPECT_EQ(claro->text->color, th.fg_muted);
  EXPECT_EQ(claro->hover_background, th.bg_row_hover);
  EXPECT_EQ(a.c.nodo(Busca::etiqueta("Oscuro"))->nodo->background, th.bg_panel);
  // The backgrounds of the button nodes in layout order; the checks below count on the first two
  // being the first two switches.
  std::vector<std::optional<fendrix_theme::Color>> pistas;
  for (const auto& n : a.c.base().m.nodes)
    if (n.semantics && n.semantics->role == fendrix_compositor::Role::Button) pistas.push_back(n.background);
  ASSERT_GE(pistas.size(), 2u);
  // The track's colour is mixed between its two ends, so it may differ in the last bit.
  const auto parecido = [](const std::optional<fendrix_theme::Color>& a, const fendrix_theme::Color& b) {
    // A track without a background fails the comparison instead of being dereferenced.
    return a && std::fabs(a->r - b.r) < 1e-5f && std::fabs(a->g - b.g) < 1e-5f && std::fabs(a->b - b.b) < 1e-5f &&
           std::fabs(a->a - b.a) < 1e-5f;
  };
  EXPECT_TRUE(parecido(pistas[0], th.accent)) << "on";
  EXPECT_TRUE(parecido(pistas[1], th.bg_button)) << "off";
  EXPECT_EQ(a.c.nodo(Busca::texto("Aspectos menores"))->nodo->text->color, th.fg_text);
  EXPECT_EQ(a.c.nodo(Busca::texto("Rotación"))->nodo->text->color, th.fg_muted);
}

}  // namespace ajustes_prueba
