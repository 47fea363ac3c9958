/*
 * Checks the wording and the timing rules of the slow-call reports for update, view and
 * view_overlay. Each timed case runs through en_hilo_nuevo on a thread of its own, where AppLenta
 * moves the fake clock forward by the milliseconds it is given, so durations are exact and no real
 * waiting happens. The lines written meanwhile come back once the thread has ended, and the test
 * compares them. The site labels are checked directly, without a clock.
 */
#include "fendrix_ui/eventloop/vigia.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "fendrix_hal/aviso_testing.hpp"
#include "reloj_falso.hpp"

namespace fendrix_ui::eventloop::vigia {
namespace {

using namespace std::chrono_literals;
using fendrix_ui::testing::RelojFalso;

// Each call takes as many milliseconds of the fake clock as it is told:
// update the message's value, view the model's.
struct AppLenta {
  using Model = int;
  using Msg = int;
  // Not owned: the clock lives on the stack of en_hilo_nuevo's thread, so the app must stay inside
  // the callback.
  RelojFalso* reloj;
  Model update(Model m, Msg ms, int& /*handle*/) {
    reloj->avanzar(std::chrono::milliseconds(ms));
    return m + 1;
  }
  int view(const Model& ms) const {
    reloj->avanzar(std::chrono::milliseconds(ms));
    return 7;
  }
  std::optional<int> view_overlay(const Model& ms) const {
    reloj->avanzar(std::chrono::milliseconds(ms));
    return 8;
  }
};

// Fresh thread-locals (the record, the first-view flag) for each case.
template <class F>
std::vector<std::string> en_hilo_nuevo(F f) {
  // Opened before the thread starts and read after the join, so no line is missed.
  fendrix_hal::aviso::CapturaAvisos captura;
  std::thread t([&] {
    RelojFalso reloj;
    // Declared after the clock, so it is destroyed first, while the clock still exists.
    UsarReloj usar(reloj);
    f(reloj);
  });
  t.join();
  return captura.lineas();
}

TEST(Vigia, UpdateReportsFirstThenOnlyNewWorst) {
  const auto lineas = en_hilo_nuevo([](RelojFalso& reloj) {
    AppLenta app{&reloj};
    int h = 0;
    int m = 0;
    // The three calls share one source location, hence one record. 120 reports as the first, 110
    // passes the threshold but is no new worst and stays silent, and 130 reports, counting the
    // silent one: "peor de 3".
    for (int ms : {120, 110, 130}) m = detail::aplicar_update_con(100.0, app, m, ms, h, std::source_location::current());
    EXPECT_EQ(m, 3);  // the application's result, slow or not
  });
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_THAT(lineas[0], ::testing::MatchesRegex(
                             "fendrix: update bloqueó el hilo de UI 120 ms \\(.*tests/vigia_test.cpp:[0-9]+\\) — el "
                             "trabajo pesado va a un worker \\(ver COMPUTO-FUERA-DEL-HILO-UI.md\\)"));
  EXPECT_THAT(lineas[1], ::testing::MatchesRegex(
                             "fendrix: update bloqueó el hilo de UI 130 ms \\(.*\\) — peor de 3 veces en este sitio"));
}

TEST(Vigia, ThresholdIsInclusiveAndOffReadsNoClock) {
  // Starting at -1 shows that a count of 0 was really read from the clock.
  int lecturas_apagado = -1, lecturas_encendido = -1;
  const auto lineas = en_hilo_nuevo([&](RelojFalso& reloj) {
    AppLenta app{&reloj};
    int h = 0;
    // A zero or negative threshold turns the measuring off, even for ten seconds.
    detail::aplicar_update_con(0.0, app, 0, 10'000, h, std::source_location::current());
    detail::aplicar_update_con(-5.0, app, 0, 10'000, h, std::source_location::current());
    lecturas_apagado = reloj.lecturas;
    detail::aplicar_update_con(100.0, app, 0, 100, h, std::source_location::current());
    lecturas_encendido = reloj.lecturas - lecturas_apagado;
  });
  EXPECT_EQ(lecturas_apagado, 0);
  EXPECT_EQ(lecturas_encendido, 2);
  ASSERT_EQ(lineas.size(), 1u);
  EXPECT_THAT(lineas[0], ::testing::HasSubstr("UI 100 ms"));
}

TEST(Vigia, FirstSlowViewIsNotRecorded) {
  const auto lineas = en_hilo_nuevo([](RelojFalso& reloj) {
    AppLenta app{&reloj};
    // 250 gets the first-view line and stays out of the record. So 20 counts as the first (1000 /
    // 20 = 50 fps) and 25 as the worst of 2, not 3.
    for (int ms : {250, 20, 25}) EXPECT_EQ(detail::aplicar_view_con(16.6, app, ms), 7);
    // The overlay keeps its own record, so 30 gets the full first report, not a "peor de" line.
    EXPECT_EQ(detail::aplicar_view_overlay_con(16.6, app, 30), 8);
  });
  ASSERT_EQ(lineas.size(), 4u);
  EXPECT_EQ(lineas[0],
            "fendrix: el primer view() tardó 250.0 ms — incluye cachés frías (fuentes), así que todavía no dice "
            "nada sobre el régimen. Si se repite, se avisa de nuevo");
  EXPECT_EQ(lineas[1],
            "fendrix: view() tardó 20.0 ms y corre en CADA cuadro — si la ventana repinta en continuo, eso es un "
            "techo de 50 fps; el trabajo pesado se precomputa en `update` o va a un worker (ver "
            "COMPUTO-FUERA-DEL-HILO-UI.md)");
  EXPECT_EQ(lineas[2], "fendrix: view() tardó 25.0 ms (techo 40 fps) — peor de 2 cuadros");
  EXPECT_THAT(lineas[3], ::testing::StartsWith("fendrix: view_overlay() tardó 30.0 ms y corre en CADA cuadro"));
}

TEST(Vigia, SiteLabels) {
  EXPECT_EQ(nombre_corto("/w/fendrix/fendrix-ui/src/eventloop/secondary"), "src/eventloop/secondary");
  // With the directory name twice in the path, the cut falls after the last one.
  EXPECT_EQ(nombre_corto("a/fendrix-ui/b/fendrix-ui/c.cpp"), "c.cpp");
  EXPECT_EQ(nombre_corto("/otro/sitio.cpp"), "/otro/sitio.cpp");
  Vigia v;
  EXPECT_THAT(v.registrar("/otro/sitio.cpp:3", 150.0, 100.0), ::testing::Optional(::testing::HasSubstr("(/otro/sitio.cpp:3)")));
}

}  // namespace
}  // namespace fendrix_ui::eventloop::vigia
