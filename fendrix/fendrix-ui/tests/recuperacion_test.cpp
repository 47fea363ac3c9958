/*
 * Drives the event loop through scripted GPU failures and checks how it rebuilds its graphics
 * stack after a DeviceLost. con_perdida queues the loss, callbacks placed at given times script
 * further failures, updates and resizes, and correr plays the schedule. The tests then compare the
 * log, the captured notices and the attempt times with exact lists, so order and wording both
 * count. Everything is queued before correr, and the model is read from a callback because it is
 * released before correr returns.
 */
#include "fendrix_ui/eventloop/recuperacion.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fendrix_hal/aviso_testing.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_hal::SurfaceError;
using kit::Corrida;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Flow = platform_window::ControlFlow;

constexpr const char* kExito =
    "fendrix-ui: stack GPU reconstruido tras DeviceLost (device+surface+renderer+compositores+0 secundaria/s).";
constexpr const char* kSinAdaptador =
    "fendrix-ui: rebuild de device tras DeviceLost falló: no GPU adapter available; reintento al próximo frame";
constexpr const char* kPoliticaParada =
    "fendrix-hal: no pude reconstruir la GPU tras 10 intentos; espero a que cambie la ventana";

// The part of the log from the first line with this prefix to the end, as a copy of its own; empty
// when no line matches.
std::vector<std::string> desde(const Corrida& c, std::string_view primera) {
  const auto log = c.log->lineas();
  for (auto it = log.begin(); it != log.end(); ++it)
    if (it->starts_with(primera)) return {it, log.end()};
  return {};
}

// Milliseconds after the start of each rebuild attempt.
std::vector<long> intentos_ms(const Corrida& c) {
  std::vector<long> out;
  for (auto t : c.traits.recreadas)
    out.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(t - c.t(0)).count()));
  return out;
}

Corrida con_perdida() {
  Corrida c;
  // One queued error fails one acquire, so the frames after the rebuild acquire normally.
  c.traits.guion.acquires.push_back(SurfaceError(SurfaceError::Kind::DeviceLost));
  c.backend->resume_at(c.t(0));
  return c;
}

TEST(Recuperacion, OneLossRebuildsTheStackInOrderAndDrawsAFullFrame) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Corrida c = con_perdida();
  // Without the new huella the update's frame would show the scene already on screen and present
  // nothing.
  c.backend->call_at(c.t(5), [&](auto&) {
    c.traits.guion.huella = 43;  // the update changes the picture
    c.rt->dispatch_model(7);
  });
  int valor = 0;
  c.backend->call_at(c.t(20), [&](auto&) { valor = c.rt->state->model->valor; });
  c.correr();
  // The old surface's soltar_vk comes before the new HAL is made, yet the old objects are dropped
  // only once every replacement exists. The lines from "suelta hal#2" on are the teardown at the
  // end of the run.
  EXPECT_THAT(desde(c, "soltar_vk"),
              ElementsAre("soltar_vk surface#1", "recrear_hal 1200x860", "crea hal#2", "crea surface#2",
                          "crea renderer", "crea overlay", "suelta overlay", "crea blur", "suelta blur",
                          "crea filtro", "suelta filtro", "suelta surface#1", "suelta renderer", "suelta hal#1",
                          // the next frame is drawn in full, then the update's
                          "pintar 1", "acquire", "render negro", "present", "update 7", "pintar 1", "acquire",
                          "render negro", "present", "suelta hal#2", "suelta surface#2", "suelta renderer",
                          "suelta overlay", "suelta blur", "suelta filtro", "suelta modelo", "suelta a11y visible=0"));
  EXPECT_THAT(captura.lineas(), ElementsAre(kExito));
  EXPECT_EQ(valor, 7);
  // The rebuild replaces GPU objects only; the model made at startup lives on.
  EXPECT_EQ(c.log->con("crea modelo").size(), 1u);
}

TEST(Recuperacion, AFailedStepKeepsOrReleasesWhatTheStepMade) {
  struct Caso {
    const char* nombre;
    bool falla_contexto;
    std::string aviso;
    std::vector<std::string> log;
  };
  const std::vector<Caso> casos = {
      {"contexto", true, kSinAdaptador, {"soltar_vk surface#1", "recrear_hal 1200x860"}},
      {"renderer",
       false,
       "fendrix-ui: renderer vectorial no se reinicializó tras DeviceLost: sin memoria; reintento al próximo frame",
       {"soltar_vk surface#1", "recrear_hal 1200x860", "crea hal#2", "crea surface#2", "suelta surface#2",
        "suelta hal#2"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fendrix_hal::aviso::CapturaAvisos captura;
    Corrida c = con_perdida();
    // The failure has to arrive after the first stack is up and before the first rebuild attempt,
    // hence a callback at time 0.
    c.backend->call_at(c.t(0), [&](auto&) {
      if (caso.falla_contexto)
        c.traits.guion.recreaciones.push_back("no GPU adapter available");
      else
        c.traits.guion.fallo_renderer = "sin memoria";
    });
    // The first retry would come at 250 ms, so leaving at 100 ms shows exactly one attempt and one
    // notice.
    c.backend->exit_at(c.t(100));
    c.correr();
    auto log = desde(c, "soltar_vk");
    // Cuts off the teardown lines; the min keeps a short log from being padded with empty strings.
    log.resize(std::min(log.size(), caso.log.size()));
    EXPECT_EQ(log, caso.log);
    EXPECT_THAT(captura.lineas(), ElementsAre(caso.aviso));
    // Before the next attempt nothing is drawn and the old stack stays.
    EXPECT_EQ(c.log->con("present").size(), 0u);
    EXPECT_EQ(c.log->con("suelta hal#1").size(), 1u);  // only when the state goes
    EXPECT_EQ(c.log->con("crea overlay").size(), 1u);
  }
}

TEST(Recuperacion, FailedRebuildsBackOffStopAfterTenAndReArmOnResize) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Corrida c = con_perdida();
  // Unlike the recreaciones queue, which gives one failure per entry, fallo_recrear fails each
  // attempt until it is reset.
  c.backend->call_at(c.t(0), [&](auto&) { c.traits.guion.fallo_recrear = "no GPU adapter available"; });
  // Updates and resizes meanwhile are handled without touching the released surface.
  c.backend->call_at(c.t(500), [&](auto&) { c.rt->dispatch_model(1); });
  // Falls between the attempts at 1750 and 3750 ms and must not bring one forward.
  c.backend->window_event_at(c.t(2000), 1, platform_window::Resized{800, 600});
  c.backend->call_at(c.t(20000), [&](auto&) { c.rt->dispatch_model(2); });
  c.backend->call_at(c.t(60000), [&](auto&) { c.traits.guion.fallo_recrear.reset(); });
  // The size is the same as at 2000 ms: the event itself re-arms the attempts. The failure is
  // cleared by the callback queued just before it for the same instant.
  c.backend->window_event_at(c.t(60000), 1, platform_window::Resized{800, 600});
  c.correr();

  // The wait doubles from 250 ms up to 8000 ms: 0+250=250, +500=750, +1000=1750, and so on to
  // 15750, then steps of 8000 until the tenth attempt at 39750. The eleventh comes from the
  // resize.
  EXPECT_THAT(intentos_ms(c), ElementsAre(0, 250, 750, 1750, 3750, 7750, 15750, 23750, 31750, 39750, 60000));
  std::vector<std::string> avisos(10, kSinAdaptador);
  avisos.push_back(kPoliticaParada);
  avisos.push_back(kExito);
  EXPECT_THAT(captura.lineas(), ElementsAreArray(avisos));
  // "update 0": the application's answer to each resize.
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 1", "update 0", "update 2", "update 0"));

  // Between attempts the loop sleeps until the next one; it never polls.
  std::vector<long> esperas;
  for (const auto& r : c.backend->records()) {
    if (r.kind != platform_window::FakeRecord::Kind::SetControlFlow) continue;
    EXPECT_NE(r.flow.kind, Flow::Kind::Poll);
    if (r.flow.kind == Flow::Kind::WaitUntil)
      esperas.push_back(
          static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(r.flow.deadline - c.t(0)).count()));
  }
  // Nine deadlines for ten failures: the tenth sets none, so only an event can wake the loop.
  EXPECT_THAT(esperas, ElementsAre(250, 750, 1750, 3750, 7750, 15750, 23750, 31750, 39750));
  // After the rebuild at the resize the frames come again.
  EXPECT_THAT(desde(c, "suelta hal#1"), ::testing::Contains("present"));
}

TEST(Recuperacion, TheAdapterBackAfterThreeFailuresRebuildsAtTheFourthAttempt) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Corrida c = con_perdida();
  c.backend->call_at(c.t(0), [&](auto&) {
    // Three entries fail the attempts at 0, 250 and 750 ms; the one at 1750 finds the queue empty
    // and succeeds.
    for (int i = 0; i < 3; ++i) c.traits.guion.recreaciones.push_back("no GPU adapter available");
  });
  c.backend->call_at(c.t(3000), [&](auto&) {
    c.traits.guion.huella = 43;  // the update changes the picture
    c.rt->dispatch_model(1);
  });
  c.correr();
  EXPECT_THAT(intentos_ms(c), ElementsAre(0, 250, 750, 1750));
  EXPECT_THAT(captura.lineas(), ElementsAre(kSinAdaptador, kSinAdaptador, kSinAdaptador, kExito));
  EXPECT_EQ(c.log->con("present").size(), 2u);  // the full frame after the rebuild, then the update's
}

}  // namespace
}  // namespace fendrix_ui
