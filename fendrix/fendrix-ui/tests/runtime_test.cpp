/*
 * Runs the runtime through whole lifecycles on a fake backend: each test queues resumes, suspends,
 * calls and events at scripted times, then correr plays them, and the checks read the backend's
 * records and Corrida's log. Together they fix the order in which the window, GPU stack and model
 * are made and released, and how messages from jobs and user events reach the model. The state is
 * released by the time correr returns, so tests that look into it copy values out from a scheduled
 * call.
 */
#include "fendrix_ui/runtime.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "fendrix_hal/aviso_testing.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using namespace std::chrono_literals;
using kit::Corrida;
using Kind = platform_window::FakeRecord::Kind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Cuts each line at its epoch stamp, which differs on every run. A line without the stamp is kept
// whole, since find then gives npos and substr takes everything.
std::vector<std::string> sin_epoch(const std::vector<std::string>& lineas) {
  std::vector<std::string> out;
  for (const std::string& l : lineas) out.push_back(l.substr(0, l.find(" epoch_ms=")));
  return out;
}

TEST(Runtime, FirstResumeBuildsTheWindowHiddenThenShownBeforeInit) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  bool visible_en_init = false;
  // Sampled inside init, because a check after the run could not tell whether the window was shown
  // before or after it.
  c.app.al_init = [&](Handle<int>&) { visible_en_init = c.backend->window(1)->is_visible(); };
  fendrix_hal::aviso::CapturaAvisos captura;
  ::setenv("FENDRIX_TIMING", "", 1);
  c.correr([](auto& rt) { rt.al_redibujar([](auto&) {}); });  // the lifecycle alone, no frame
  ::unsetenv("FENDRIX_TIMING");

  const auto& recs = c.backend->records();
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(recs[0].kind, Kind::CreateWindow);
  EXPECT_EQ(recs[0].title, "velmor · canvas (fendrix)");
  EXPECT_EQ(recs[0].size, (platform_window::PhysicalSize{1200, 860}));
  EXPECT_FALSE(recs[0].visible);
  // Accessibility is set up while the window is still hidden; showing the window first would turn
  // this into visible=1.
  EXPECT_THAT(c.log->con("crea a11y"), ElementsAre("crea a11y visible=0"));
  EXPECT_TRUE(visible_en_init);
  EXPECT_EQ(c.cuantos(Kind::RequestRedraw), 1u);
  EXPECT_THAT(sin_epoch(captura.lineas()),
              ElementsAre("[fendrix-timing] run:entrada", "[fendrix-timing] resumed:entrada",
                          "[fendrix-timing] resumed:antes-de-Hal", "[fendrix-timing] resumed:Hal-listo",
                          "[fendrix-timing] resumed:renderer-listo"));
}

TEST(Runtime, ResumeWhileRunningDoesNothing) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.backend->resume_at(c.t(5));
  c.correr();
  EXPECT_EQ(c.cuantos(Kind::CreateWindow), 1u);
  EXPECT_EQ(c.log->con("init").size(), 1u);
  EXPECT_EQ(c.log->con("crea hal").size(), 1u);
}

TEST(Runtime, SuspendParksTheModelAndResumeBuildsANewStackAroundIt) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) { c.rt->dispatch_model(5); });
  c.backend->suspend_at(c.t(2));
  // Posted while suspended: dropped before the parked model could see it.
  c.backend->call_at(c.t(3), [&](auto&) { c.rt->handle.post(100); });
  c.backend->resume_at(c.t(4));
  int valor = -1;
  platform_window::WindowId id = 0;
  // Reads the model and the window id while the second stack is alive; both are gone once the run
  // ends.
  c.backend->call_at(c.t(5), [&](auto&) {
    valor = c.rt->state->model->valor;
    id = c.rt->state->window->id();
  });
  c.correr();
  EXPECT_EQ(c.log->con("init").size(), 1u);
  // The 100 posted during the suspension leaves no update, neither at once nor after the resume.
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 5"));
  EXPECT_EQ(valor, 5);
  // The second resume made a new window, hence id 2, while the model was created once and kept its
  // value 5.
  EXPECT_EQ(id, 2u);
  EXPECT_THAT(c.log->con("crea hal"), ElementsAre("crea hal#1", "crea hal#2"));
  EXPECT_THAT(c.log->con("crea surface"), ElementsAre("crea surface#1", "crea surface#2"));
  EXPECT_EQ(c.log->con("crea modelo").size(), 1u);
}

TEST(Runtime, StateIsReleasedInTheTableOrder) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.correr();
  // ElementsAre matches the full sequence, so swapping two parts of the state, or adding one that
  // logs its release, fails here.
  EXPECT_THAT(c.log->con("suelta"), ElementsAre("suelta hal#1", "suelta surface#1", "suelta renderer", "suelta overlay",
                                                "suelta blur", "suelta filtro", "suelta modelo",
                                                "suelta a11y visible=0"));
}

TEST(Runtime, SlowInitIsReportedAgainstTheUpdateThreshold) {
  struct Caso {
    std::chrono::milliseconds dura;
    double umbral;
    std::vector<std::string> lineas;
  };
  // 150 ms against a threshold of 100 gives the notice and 99 ms does not. A threshold of 0 turns
  // the report off, so even ten seconds stay silent.
  const Caso casos[] = {
      {150ms, 100.0,
       {"fendrix: init tardó 150 ms antes del primer cuadro — corre DENTRO de `resumed`, con la ventana ya creada, así "
        "que eso es la ventana congelada (ver COMPUTO-FUERA-DEL-HILO-UI.md)"}},
      {10'000ms, 0.0, {}},
      {99ms, 100.0, {}},
  };
  for (const Caso& caso : casos) {
    Corrida c;
    c.backend->resume_at(c.t(0));
    // Moves the fake clock instead of sleeping, so init appears to last exactly the scripted time.
    c.app.al_init = [&](Handle<int>&) { c.reloj.extra += caso.dura; };
    fendrix_hal::aviso::CapturaAvisos captura;
    c.correr([&](auto& rt) { rt.umbral_update = caso.umbral; });
    EXPECT_EQ(captura.lineas(), caso.lineas) << caso.dura.count() << " ms against " << caso.umbral;
  }
}

TEST(Runtime, MessagesFromAWorkerArriveInOrderEachWithInvalidationAndRedraw) {
  platform_window::FakeBackend::Options o;
  // The messages come from a real thread while no scripted event is left, so the loop needs real
  // time to wait for them.
  o.idle_real_wait = 2000ms;
  Corrida c(o);
  c.backend->resume_at(c.t(0));
  c.app.al_init = [](Handle<int>& h) {
    // The job holds its own copy of the handle. It posts 1 itself and its return value is
    // delivered as a second message, so 2 must come after 1.
    h.spawn([h] {
      h.post(1);
      return 2;
    });
  };
  std::vector<std::string> tras_update;
  c.app.al_update = [&](int msg) {
    // The last message ends the loop, so the test does not sit out the whole wait.
    if (msg == 2) c.rt->handle.post_evento(UserEvent<int>{UserEvent<int>::Exit{}});
  };
  c.correr();
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 1", "update 2"));
  EXPECT_EQ(c.cuantos(Kind::RequestRedraw), 3u);  // the resume's, then one per message
}

TEST(Runtime, InvalidationMovesTheCachedTreesToTheSpareSlots) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  bool sin_cache = false;
  std::size_t nodos_reciclados = 0, layout_reciclado = 0;
  c.backend->call_at(c.t(1), [&](auto&) {
    auto& st = *c.rt->state;
    // A made-up cache with three nodes and one rectangle, sizes that can be recognised in the
    // spare slots afterwards.
    RenderCache<int> cache;
    cache.montado.nodes.resize(3);
    cache.layout.insert(fendrix_layout::NodeId{}, fendrix_layout::Rect{});
    cache.overlay.emplace();
    st.cache_render = std::move(cache);
    c.rt->dispatch_model(1);
    sin_cache = !st.cache_render.has_value();
    // Taken right after the dispatch, in the same call, so no frame comes in between. An empty
    // slot counts as 0 and fails the check below instead of being dereferenced.
    nodos_reciclados = st.montado_reciclado ? st.montado_reciclado->nodes.size() : 0;
    layout_reciclado = st.layout_reciclado ? st.layout_reciclado->size() : 0;
  });
  c.correr();
  EXPECT_TRUE(sin_cache);
  EXPECT_EQ(nodos_reciclados, 3u);
  EXPECT_EQ(layout_reciclado, 1u);
}

TEST(Runtime, UserEventsOtherThanMessages) {
  Corrida c;
  c.backend->resume_at(c.t(0));
  std::future<std::optional<std::filesystem::path>> elegido;
  c.backend->call_at(c.t(1), [&](auto&) {
    using E = UserEvent<int>;
    const Handle<int>& h = c.rt->handle;
    h.post_evento(E{E::Minimize{true}});
    h.post_evento(E{E::Minimize{false}});
    h.post_evento(E{E::Fullscreen{true}});
    h.post_evento(E{E::Wake{}});
    h.post_evento(E{E::Text{"x"}});
    E pick{E::PickFile{}};
    // The future has to be taken before pick is moved into the queue.
    elegido = std::get<E::PickFile>(pick.que).respuesta.get_future();
    h.post_evento(std::move(pick));
    h.post_evento(E{E::Exit{}});
    h.post_evento(E{E::Minimize{true}});  // after Exit: never delivered
  });
  c.correr();
  std::vector<std::int64_t> minimizado, completa;
  for (const auto& r : c.backend->records()) {
    if (r.kind == Kind::SetMinimized) minimizado.push_back(r.value);
    if (r.kind == Kind::SetFullscreen) completa.push_back(r.value);
  }
  // The request posted after Exit would show up as a third value, 1.
  EXPECT_THAT(minimizado, ElementsAre(1, 0));
  EXPECT_THAT(completa, ElementsAre(1));
  EXPECT_EQ(c.cuantos(Kind::CreateWindow), 1u);
  EXPECT_EQ(c.cuantos(Kind::Exit), 1u);
  ASSERT_TRUE(elegido.valid());
  // The request is answered with no path. A promise dropped without an answer would make get()
  // throw instead.
  EXPECT_EQ(elegido.get(), std::nullopt);
  EXPECT_TRUE(c.log->con("update").empty());
}

TEST(Runtime, WindowEventsAreHandledWhileAJobSleeps) {
  platform_window::FakeBackend::Options o;
  o.idle_real_wait = 3000ms;
  Corrida c(o);
  c.backend->resume_at(c.t(0));
  c.app.al_init = [](Handle<int>& h) {
    h.spawn([] {
      // A real sleep on the worker thread, while the redraw is scripted at 10 ms of the fake
      // clock; a loop that waited for the job would log the update first.
      std::this_thread::sleep_for(300ms);
      return 9;
    });
  };
  c.backend->window_event_at(c.t(10), 1, platform_window::RedrawRequested{});
  c.app.al_update = [&](int) { c.rt->handle.post_evento(UserEvent<int>{UserEvent<int>::Exit{}}); };
  fendrix_hal::aviso::CapturaAvisos captura;
  c.correr([&](auto& rt) { rt.al_redibujar([&](auto&) { c.log->anotar("redraw"); }); });
  // Both searches run on this one copy, which is what makes the iterator comparison below valid.
  const auto lineas = c.log->lineas();
  const auto redraw = std::find(lineas.begin(), lineas.end(), "redraw");
  const auto update = std::find(lineas.begin(), lineas.end(), "update 9");
  ASSERT_NE(redraw, lineas.end());
  ASSERT_NE(update, lineas.end());
  EXPECT_LT(redraw, update);
  for (const std::string& l : captura.lineas()) EXPECT_THAT(l, ::testing::Not(HasSubstr("update bloqueó")));
}

}  // namespace
}  // namespace fendrix_ui
