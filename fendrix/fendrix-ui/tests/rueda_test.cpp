/*
 * Checks the wheel path from raw platform deltas to the messages an app receives. The direct tests
 * call the delta conversion, the session-word check and the policy seeding; the later ones queue
 * events on Corrida's fake backend, run it, and compare what the Lienzo root and the app handler
 * recorded. The two direction flags are shared by the whole process, so a test that changes them
 * holds a guard that puts them back to classic.
 */
#include "fendrix_ui/rueda.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "fendrix_entrada/entrada.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_compositor::View;
using kit::Corrida;
using platform_window::LineDelta;
using platform_window::PixelDelta;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Par = std::array<float, 2>;

// Resets both flags from a destructor, so the next test starts from the classic direction even
// when an assertion returns early.
struct PoliticaRestaurada {
  ~PoliticaRestaurada() { fendrix_entrada::fijar_politica_rueda(false, false); }
};

TEST(Rueda, DeltasAndPolicy) {
  PoliticaRestaurada restaurar;
  struct Caso {
    std::variant<LineDelta, PixelDelta> delta;
    bool raton_natural, touchpad_natural;
    std::pair<float, float> esperado;
  };
  // Forty pixels come out as two lines, so twenty pixels make one. The classic direction keeps x
  // and negates y; the natural one turns both of those again, which makes {3, 1} into {-3, 1}.
  // Pixel deltas obey the touchpad flag and line deltas the mouse flag. The -0.0f compares equal
  // to 0.0f, so the sign of that zero does not matter here.
  const Caso casos[] = {
      {PixelDelta{0, 40}, false, false, {0.0f, -2.0f}},
      {PixelDelta{0, 40}, false, true, {-0.0f, 2.0f}},
      {PixelDelta{0, 40}, true, false, {0.0f, -2.0f}},  // the mouse cell does not turn pixels
      {LineDelta{0, 1}, false, false, {0.0f, -1.0f}},
      {LineDelta{3, 1}, true, false, {-3.0f, 1.0f}},
      {LineDelta{0, 1}, false, true, {0.0f, -1.0f}},
  };
  for (const Caso& c : casos) {
    fendrix_entrada::fijar_politica_rueda(c.raton_natural, c.touchpad_natural);
    EXPECT_EQ(eventloop::input::deltas_rueda(c.delta), c.esperado) << c.raton_natural << c.touchpad_natural;
  }
}

TEST(Rueda, SessionWord) {
  // The value is a colon-separated list: each word is trimmed and compared whole, ignoring case.
  // That is why "\ttesVar " matches between its colons while "tesvars" does not.
  const std::pair<const char*, bool> casos[] = {
      {"GNOME: TESVAR", true}, {"tesvar", true},    {"GNOME:tesvars", false},
      {"GNOME", false},        {"", false},         {"x:\ttesVar :y", true},
  };
  for (const auto& [valor, esperado] : casos) EXPECT_EQ(rueda::sesion_aplica(valor), esperado) << valor;
  EXPECT_FALSE(rueda::sesion_aplica(std::nullopt));

  const char* previo = std::getenv("XDG_CURRENT_DESKTOP");
  // The text is copied because setenv may invalidate the pointer getenv returned. After this,
  // previo only tells whether the variable was set, so one that was unset stays unset.
  const std::string guardado = previo ? previo : "";
  ::setenv("XDG_CURRENT_DESKTOP", "GNOME: TESVAR", 1);
  EXPECT_TRUE(rueda::la_sesion_ya_aplica_la_rueda());
  ::unsetenv("XDG_CURRENT_DESKTOP");
  EXPECT_FALSE(rueda::la_sesion_ya_aplica_la_rueda());
  if (previo) ::setenv("XDG_CURRENT_DESKTOP", guardado.c_str(), 1);
}

// The settings seam, scripted: counts the loads and keeps the watcher's callback.
struct AjustesGuion {
  std::string raton = "natural", touchpad = "clasico";
  bool vigila = true;
  int cargas = 0;
  rueda::AlRecargar callback;

  // The lambdas capture this, so the script must outlive the seam. The fields are read when a load
  // or a watch happens, not when the seam is made.
  rueda::Ajustes seam() {
    return {[this] {
              ++cargas;
              auto c = mivo_config::MivoConfig::defaults();
              c.entrada.rueda_raton = raton;
              c.entrada.rueda_touchpad = touchpad;
              return c;
            },
            [this](rueda::AlRecargar cb) -> std::shared_ptr<void> {
              callback = std::move(cb);
              // The int is only a non-null token standing for a running watcher; nullptr is how a
              // watcher that failed to start is reported.
              return vigila ? std::make_shared<int>(0) : nullptr;
            }};
  }
};

TEST(Rueda, Seeding) {
  PoliticaRestaurada restaurar;
  {  // the session applies the direction: no load, no watcher, classic
    AjustesGuion g;
    // Starts from the opposite policy, so the classic result below proves that seeding wrote it.
    fendrix_entrada::fijar_politica_rueda(true, true);
    EXPECT_EQ(rueda::sembrar_con(g.seam(), true), nullptr);
    EXPECT_EQ(g.cargas, 0);
    EXPECT_FALSE(g.callback);
    EXPECT_EQ(fendrix_entrada::politica_rueda(), std::make_pair(false, false));
  }
  {  // seeded from the settings, then flipped by the watcher
    AjustesGuion g;
    // The returned token dies at the end of this statement. Calling g.callback later still works
    // because the script holds the callback itself.
    EXPECT_NE(rueda::sembrar_con(g.seam(), false), nullptr);
    EXPECT_EQ(g.cargas, 1);
    EXPECT_EQ(fendrix_entrada::politica_rueda(), std::make_pair(true, false));
    auto nuevo = mivo_config::MivoConfig::defaults();
    nuevo.entrada.rueda_raton = "clasico";
    nuevo.entrada.rueda_touchpad = "natural";
    g.callback(nuevo);
    EXPECT_EQ(fendrix_entrada::politica_rueda(), std::make_pair(false, true));
  }
  {  // a watcher that cannot start leaves the seeded policy
    AjustesGuion g;
    g.vigila = false;
    g.touchpad = "natural";
    EXPECT_EQ(rueda::sembrar_con(g.seam(), false), nullptr);
    EXPECT_EQ(fendrix_entrada::politica_rueda(), std::make_pair(true, true));
  }
}

// A window-filling root that scrolls (answering with `respuesta`) and,
// when asked, scales; what each handler was offered is recorded.
struct Lienzo {
  // The message, if any, followed by the dx and dy the handler left unused.
  std::tuple<std::optional<int>, float, float> respuesta{std::nullopt, 0.0f, 0.0f};
  bool escala = false;
  std::vector<Par> ofrecido, al_escalar, a_la_app;
  std::vector<int> vistas_al_ofrecer;

  // The handlers keep references to this object and to c, so both must live until the run ends.
  // Each route answers with its own number, 9 for scaling and 4 for the app's wheel handler, so
  // the "update" line in the log tells which one was taken.
  void montar(Corrida& c) {
    c.app.vista = [this, &c] {
      namespace fl = fendrix_layout;
      View<int> raiz;
      raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
      raiz.raro().on_scroll = fendrix_compositor::share<std::tuple<std::optional<int>, float, float>(float, float)>(
          [this, &c](float dx, float dy) {
            ofrecido.push_back({dx, dy});
            vistas_al_ofrecer.push_back(c.app.vistas);
            return respuesta;
          });
      if (escala)
        raiz.raro().on_scale = fendrix_compositor::share<std::optional<int>(std::uint8_t, float, float, float)>(
            [this](std::uint8_t fase, float f, float, float) {
              al_escalar.push_back({float(fase), f});
              return std::optional<int>(9);
            });
      return raiz;
    };
    c.app.al_rueda = [this](float dx, float dy, float x, float y, fendrix_entrada::Modifiers) {
      // One call adds two entries, the delta and then the pointer position.
      a_la_app.insert(a_la_app.end(), {Par{dx, dy}, Par{x, y}});
      return std::optional<int>(4);
    };
  }
};

void evento(Corrida& c, int ms, platform_window::WindowEvent e) { c.backend->window_event_at(c.t(ms), 1, std::move(e)); }

TEST(Rueda, ParkedUntilTheNextFrame) {
  Corrida c;
  Lienzo l;
  l.respuesta = {5, 0.0f, 0.0f};
  l.montar(c);
  c.backend->resume_at(c.t(0));
  evento(c, 5, platform_window::CursorMoved{50, 50});
  // Queued ahead of the wheel events of the same instant, so the model has already changed and the
  // drawn tree is out of date when they arrive.
  c.backend->call_at(c.t(20), [&](auto&) { c.rt->dispatch_model(1); });
  evento(c, 20, platform_window::MouseWheel{LineDelta{0, 1}});
  evento(c, 20, platform_window::MouseWheel{PixelDelta{20, 40}});
  c.correr();
  // The line event gives {0, -1} and the pixel event {20/20, -40/20} = {1, -2}; they are summed
  // and offered once as {1, -3}.
  EXPECT_THAT(l.ofrecido, ElementsAre(Par{1.0f, -3.0f}));
  EXPECT_THAT(l.vistas_al_ofrecer, ElementsAre(2));  // after the frame that followed the update
  EXPECT_THAT(l.a_la_app, IsEmpty());
  EXPECT_EQ(std::ranges::count(c.log->lineas(), std::string("update 5")), 1);
}

TEST(Rueda, ChainApplicationAndZoom) {
  struct Caso {
    const char* que;
    std::tuple<std::optional<int>, float, float> respuesta;
    bool escala, control;
    std::vector<Par> ofrecido, al_escalar, a_la_app;
    const char* update;
  };
  // The wheel event below is LineDelta{0, -1}, which becomes a scroll of +1 in y; under control,
  // one such line divides the scale by 1.1.
  const float f = 1.0f / 1.1f;
  const Caso casos[] = {
      {"a message from the chain keeps the rest from the app", {7, 0.0f, 0.5f}, false, false, {{0, 1}}, {}, {}, "update 7"},
      {"no message: the app gets the whole delta", {std::nullopt, 0.0f, 0.5f}, false, false, {{0, 1}}, {}, {{0, 1}, {50, 50}}, "update 4"},
      {"control over a scale target zooms", {7, 0.0f, 0.0f}, true, true, {}, {{1, f}}, {}, "update 9"},
      {"control without a scale target scrolls", {7, 0.0f, 0.0f}, false, true, {{0, 1}}, {}, {}, "update 7"},
  };
  for (const Caso& caso : casos) {
    Corrida c;
    Lienzo l;
    l.respuesta = caso.respuesta;
    l.escala = caso.escala;
    l.montar(c);
    c.backend->resume_at(c.t(0));
    // The pointer must be over the root before the wheel turns, and this position is the {50, 50}
    // the app handler is expected to report.
    evento(c, 5, platform_window::CursorMoved{50, 50});
    platform_window::Modifiers m;
    m.control = caso.control;
    evento(c, 6, platform_window::ModifiersChanged{m});
    evento(c, 30, platform_window::MouseWheel{LineDelta{0, -1}});
    c.correr();
    EXPECT_EQ(l.ofrecido, caso.ofrecido) << caso.que;
    // Stops here on a size mismatch, because the lines below index the first element. The factor
    // is compared with a tolerance since it comes from a float computation.
    ASSERT_EQ(l.al_escalar.size(), caso.al_escalar.size()) << caso.que;
    if (!caso.al_escalar.empty()) {
      EXPECT_EQ(l.al_escalar[0][0], 1.0f);
      EXPECT_FLOAT_EQ(l.al_escalar[0][1], f) << caso.que;
    }
    EXPECT_EQ(l.a_la_app, caso.a_la_app) << caso.que;
    EXPECT_EQ(std::ranges::count(c.log->lineas(), std::string(caso.update)), 1) << caso.que;
  }
}

}  // namespace
}  // namespace fendrix_ui
