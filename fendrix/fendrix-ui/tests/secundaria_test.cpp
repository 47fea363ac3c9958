/*
 * Drives the secondary windows through their whole life: opened, focused and closed by user
 * events, fed pointer, wheel and key input, and redrawn or rebuilt when the GPU fails. Each test
 * queues timed steps on the fake backend, runs them, and then reads the backend's records,
 * Corrida's log and the captured notices. Messages from a secondary window go to the same model
 * and update as those of the main one. Most tests replace the main window's drawing, so that
 * scripted GPU outcomes fall to the secondary window.
 */
#include "fendrix_ui/eventloop/secundaria.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "fendrix_hal/aviso_testing.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_compositor::DragPhase;
using fendrix_compositor::View;
using fendrix_hal::SurfaceError;
using kit::Corrida;
using platform_window::ElementState;
using platform_window::FakeRecord;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fl = fendrix_layout;
using namespace std::chrono_literals;

using Evento = UserEvent<int>;
// Ids follow the order of creation: the main window comes first, on resume, and the first one
// opened gets 2. Scripted events name their target by these numbers, so creating another window
// earlier in a test would misdirect them.
constexpr platform_window::WindowId kPrincipal = 1, kSegunda = 2;

// The key identifies the window in later requests: opening a key that is already open focuses its
// window, and closing refers to the same key.
Evento abrir(std::uint64_t clave) { return Evento{Evento::OpenWindow{clave, "Tránsitos", 400, 300}}; }

platform_window::WindowEvent boton(ElementState s) {
  return platform_window::MouseInput{s, {platform_window::MouseButton::Kind::Left, 0}};
}

std::size_t registros(const Corrida& c, FakeRecord::Kind k, platform_window::WindowId w) {
  std::size_t n = 0;
  for (const auto& r : c.backend->records()) n += r.kind == k && r.window == w ? 1 : 0;
  return n;
}

// The main window's frames stay out of the log's GPU lines: every acquire
// and present there is the secondary window's.
void sin_cuadro_principal(Corrida& c) {
  // The replacement handler is installed before the loop starts and only logs a line, so the main
  // window takes no outcome from the acquire script.
  c.correr([&](Corrida::Rt& rt) { rt.al_redibujar([&](Corrida::Rt&) { c.log->anotar("cuadro principal"); }); });
}

// A loop whose windows cannot be made.
class SinVentanas final : public platform_window::ActiveLoop {
 public:
  // Keeps a reference to the real loop, so it must not outlive the callback that received that
  // loop. Apart from window creation, calls are forwarded unchanged.
  explicit SinVentanas(platform_window::ActiveLoop& l) : l_(l) {}
  std::expected<std::shared_ptr<platform_window::Window>, std::string> create_window(
      const platform_window::WindowAttributes&) override {
    return std::unexpected(std::string("sin display"));
  }
  void set_control_flow(platform_window::ControlFlow f) override { l_.set_control_flow(f); }
  platform_window::ControlFlow control_flow() const override { return l_.control_flow(); }
  void exit() override { l_.exit(); }
  bool exiting() const override { return l_.exiting(); }
  platform_window::Instant now() const override { return l_.now(); }

 private:
  platform_window::ActiveLoop& l_;
};

TEST(Secundaria, OpenFocusCloseAndFailedOpenings) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Corrida c;
  std::vector<std::size_t> tam;
  auto anotar = [&] { tam.push_back(c.rt->secundarias.size()); };
  c.backend->call_at(c.t(0), [&](auto& loop) {
    // Handed straight to the runtime so that it is handled at once, before the resume at 1 ms
    // creates any state.
    c.rt->user_event(loop, abrir(7));  // no state yet: dropped
    anotar();
  });
  c.backend->resume_at(c.t(1));
  c.backend->call_at(c.t(2), [&](auto&) {
    c.rt->handle.post_evento(abrir(7));
    // The same key again: no second window is made, and the one already open gets the single Focus
    // record checked below.
    c.rt->handle.post_evento(abrir(7));
  });
  c.backend->call_at(c.t(3), [&](auto& loop) {
    anotar();
    // No window has key 9, so this request changes nothing.
    c.rt->handle.post_evento(Evento{Evento::CloseWindow{9}});
    SinVentanas sin(loop);
    c.rt->user_event(sin, abrir(8));
    // The failure is set for one direct call and cleared right after it. A posted event would be
    // handled only after this callback, when the script is already reset.
    c.traits.guion.fallo_surface = "sin swapchain";
    c.rt->user_event(loop, abrir(8));
    c.traits.guion.fallo_surface.reset();
  });
  c.backend->call_at(c.t(4), [&](auto&) {
    anotar();
    c.rt->handle.post_evento(Evento{Evento::CloseWindow{7}});
  });
  c.backend->call_at(c.t(5), [&](auto&) { anotar(); });
  c.backend->exit_at(c.t(6));
  c.correr();

  // The sizes in order: 0 before there is state, 1 after two openings of key 7, still 1 after both
  // failed openings of key 8, and 0 once key 7 is closed.
  EXPECT_THAT(tam, ElementsAre(0u, 1u, 1u, 0u));
  EXPECT_THAT(captura.lineas(), ElementsAre("open_window: no pude crear la ventana: sin display",
                                            "open_window: no pude crear la surface: sin swapchain"));
  std::vector<std::string> creadas;
  for (const auto& r : c.backend->records())
    if (r.kind == FakeRecord::Kind::CreateWindow)
      creadas.push_back(r.title + " " + std::to_string(r.size.width) + "x" + std::to_string(r.size.height) +
                        (r.visible ? " visible" : ""));
  // The third entry is the window whose surface failed: it was created and then dropped. The
  // opening through SinVentanas never reached the backend, so it has no entry.
  EXPECT_THAT(creadas, ElementsAre("velmor · canvas (fendrix) 1200x860", "Tránsitos 400x300 visible",
                                   "Tránsitos 400x300 visible"));
  EXPECT_EQ(registros(c, FakeRecord::Kind::Focus, kSegunda), 1u);
  EXPECT_EQ(registros(c, FakeRecord::Kind::DropWindow, 3), 1u);  // the one without a surface
  EXPECT_EQ(registros(c, FakeRecord::Kind::DropWindow, kSegunda), 1u);
}

// One 200 × 200 node filling the window's corner, with the handlers each
// case gives it; drag handlers log their calls.
struct CasoSecundaria {
  std::string nombre;
  std::function<View<int>(Corrida&)> nodo;
  std::vector<std::string> esperado;  // "update" and handler lines, in order
};

// Big enough to hold each pointer position the tests use, and its size is what on_click_at
// receives as width and height.
View<int> caja() {
  View<int> v;
  v.style.size = {fl::Dimension::length(200.0f), fl::Dimension::length(200.0f)};
  return v;
}

// Move is written as 0 and the end of the drag as 1; the expected lines below use these digits.
std::string fase(DragPhase f) { return f == DragPhase::Move ? "0" : "1"; }

TEST(Secundaria, PressMoveAndReleaseByPrecedence) {
  // The cases share one gesture: move to (10, 20), press, move to (15, 17), release. A drag
  // therefore reports a step of (5, -3) and then an end with (0, 0), and the draggable_at form
  // also repeats the press point (10, 20) in both calls.
  const std::vector<CasoSecundaria> casos = {
      {"click only: at the press, the release does nothing",
       [](Corrida&) { return caja().with_on_click(5); },
       {"update 5"}},
      {"draggable_at with on_click_at: the click, then the drag",
       [](Corrida& c) {
         return caja()
             .on_click_at([](float x, float y, float w, float h) { return int(x + y + w + h); })
             .draggable_at([&c](DragPhase f, float dx, float dy, float x0, float y0) -> std::optional<int> {
               c.log->anotar(fmt::format("arrastre {} {} {} {} {}", fase(f), dx, dy, x0, y0));
               // Different answers for the move and the end, so the log shows that each phase's
               // message was applied, and where.
               return f == DragPhase::Move ? 1 : 2;
             });
       },
       // press at (10, 20): 10 + 20 + 200 + 200
       {"update 430", "arrastre 0 5 -3 10 20", "update 1", "arrastre 1 0 0 10 20", "update 2"}},
      {"an on_click_at answering nothing: no update, and a draggable_at beside it still drags",
       [](Corrida& c) {
         return caja()
             .on_click_at([](float, float, float, float) { return std::optional<int>(); })
             .draggable_at([&c](DragPhase f, float, float, float, float) -> std::optional<int> {
               c.log->anotar(fmt::format("arrastre {}", fase(f)));
               return std::nullopt;
             });
       },
       {"arrastre 0", "arrastre 1"}},
      {"an on_click_at alone answering nothing: no update",
       [](Corrida&) { return caja().on_click_at([](float, float, float, float) { return std::optional<int>(); }); },
       {}},
      {"a drop target under the release gets the drag's value before the end",
       [](Corrida& c) {
         View<int> v = caja().draggable([&c](DragPhase f, float dx, float dy) -> std::optional<int> {
           c.log->anotar(fmt::format("arrastre {} {} {}", fase(f), dx, dy));
           return std::nullopt;
         });
         // The box is both the source and the drop target, because the release still falls inside
         // it. on_drop returns the value it is given, so "update 77" shows that the value arrived,
         // and its place in the list shows that it came before the drag's end.
         v.raro().drag_value = 77;
         v.raro().on_drop = fendrix_compositor::share<std::optional<int>(std::uint64_t)>(
             [](std::uint64_t d) -> std::optional<int> { return int(d); });
         return v;
       },
       {"arrastre 0 5 -3", "update 77", "arrastre 1 0 0"}},
      {"a pointer-move handler without a drag",
       [](Corrida&) {
         View<int> v = caja().with_on_click(5);
         // The message encodes the position: 100 * 10 + 20 = 1020 for the first move and 100 * 15
         // + 17 = 1517 for the second, with the click's 5 between them.
         v.raro().on_pointer_move = fendrix_compositor::share<std::optional<int>(float, float, float, float)>(
             [](float x, float y, float, float) -> std::optional<int> { return int(100 * x + y); });
         return v;
       },
       {"update 1020", "update 5", "update 1517"}},
  };
  for (const CasoSecundaria& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Corrida c;
    // The view is rebuilt by calling the case's function again, through references to caso and c
    // that stay valid for this round of the loop.
    c.app.vista_secundaria = [&] { return caso.nodo(c); };
    c.backend->resume_at(c.t(0));
    c.backend->call_at(c.t(1), [&](auto&) { c.rt->handle.post_evento(abrir(1)); });
    c.backend->window_event_at(c.t(2), kSegunda, platform_window::CursorMoved{10, 20});
    c.backend->window_event_at(c.t(3), kSegunda, boton(ElementState::Pressed));
    c.backend->window_event_at(c.t(4), kSegunda, platform_window::CursorMoved{15, 17});
    c.backend->window_event_at(c.t(5), kSegunda, boton(ElementState::Released));
    c.backend->exit_at(c.t(6));
    sin_cuadro_principal(c);
    std::vector<std::string> vistos;
    // Frames, surfaces and releases write to the same log, so only the lines a case can predict
    // are kept.
    for (const std::string& l : c.log->lineas())
      if (l.starts_with("update") || l.starts_with("arrastre")) vistos.push_back(l);
    EXPECT_EQ(vistos, caso.esperado);
  }
}

TEST(Secundaria, AWheelNoScrollAreaTakesGivesNoMessageAndNoOnWheel) {
  Corrida c;
  c.app.vista_secundaria = [] { return caja().with_on_click(5); };
  // If the runtime passed the unused wheel on to the app, as it does in the main window, this
  // would leave both an "on_wheel" line and an "update 3".
  c.app.al_rueda = [&](float, float, float, float, fendrix_entrada::Modifiers) -> std::optional<int> {
    c.log->anotar("on_wheel");
    return 3;
  };
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) { c.rt->handle.post_evento(abrir(1)); });
  c.backend->window_event_at(c.t(2), kSegunda, platform_window::CursorMoved{10, 20});
  c.backend->window_event_at(
      c.t(3), kSegunda, platform_window::MouseWheel{platform_window::LineDelta{0, -1}, platform_window::TouchPhase::Moved});
  c.backend->exit_at(c.t(4));
  sin_cuadro_principal(c);
  EXPECT_THAT(c.log->con("update"), IsEmpty());
  EXPECT_THAT(c.log->con("on_wheel"), IsEmpty());
}

// Ctrl+C here is only a key: no copy shortcut, and the modifiers are this window's.
TEST(Secundaria, KeysGoStraightToOnKeyWithTheWindowsModifiers) {
  Corrida c;
  c.app.al_tecla = [&](const fendrix_entrada::KeyEvent& k) -> std::optional<int> {
    c.log->anotar(fmt::format("tecla ctrl={} {}", k.modifiers.ctrl,
                              k.state == fendrix_entrada::KeyState::Pressed ? "abajo" : "arriba"));
    // Only the press answers with a message, so two key lines lead to a single update.
    return k.state == fendrix_entrada::KeyState::Pressed ? std::optional<int>(9) : std::nullopt;
  };
  platform_window::KeyEvent ce;
  ce.logical_key.value = platform_window::Key::Character{"c"};
  ce.text = "c";
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) { c.rt->handle.post_evento(abrir(1)); });
  // Sent to the second window alone; the key handler sees ctrl=true, so the modifiers are taken
  // from the window that has the key.
  c.backend->window_event_at(c.t(2), kSegunda, platform_window::ModifiersChanged{{false, true, false, false}});
  c.backend->window_event_at(c.t(3), kSegunda, platform_window::KeyboardInput{ce, false});
  ce.state = ElementState::Released;
  c.backend->window_event_at(c.t(4), kSegunda, platform_window::KeyboardInput{ce, false});
  c.backend->exit_at(c.t(5));
  sin_cuadro_principal(c);
  EXPECT_THAT(c.log->con("tecla"), ElementsAre("tecla ctrl=true abajo", "tecla ctrl=true arriba"));
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 9"));
  EXPECT_THAT(c.log->con("portapapeles"), IsEmpty());
}

TEST(Secundaria, ClosingDropsADragWithoutItsEndAndOnlyTheMainWindowEndsTheLoop) {
  Corrida c;
  c.app.vista_secundaria = [&] {
    return caja().draggable([&](DragPhase f, float, float) -> std::optional<int> {
      c.log->anotar("arrastre " + fase(f));
      return std::nullopt;
    });
  };
  std::vector<std::size_t> tam;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) {
    c.rt->handle.post_evento(abrir(1));
    // This becomes window 3 and is never closed, which shows that an open secondary window does
    // not keep the loop alive.
    c.rt->handle.post_evento(abrir(2));
  });
  c.backend->window_event_at(c.t(2), kSegunda, platform_window::CursorMoved{10, 20});
  c.backend->window_event_at(c.t(3), kSegunda, boton(ElementState::Pressed));
  // The move after the press starts the drag and gives the one "arrastre 0". Closing the window at
  // 5 ms then discards the drag, so no "arrastre 1" follows.
  c.backend->window_event_at(c.t(4), kSegunda, platform_window::CursorMoved{12, 20});
  c.backend->window_event_at(c.t(5), kSegunda, platform_window::CloseRequested{});
  c.backend->call_at(c.t(6), [&](auto&) { tam.push_back(c.rt->secundarias.size()); });
  c.backend->window_event_at(c.t(7), kPrincipal, platform_window::CloseRequested{});
  // Runs only if the loop outlives the main window's close at 7 ms; the 99 would then appear in
  // tam.
  c.backend->call_at(c.t(8), [&](auto&) { tam.push_back(99); });
  c.correr();
  EXPECT_THAT(c.log->con("arrastre"), ElementsAre("arrastre 0"));
  EXPECT_THAT(tam, ElementsAre(1u));  // the loop ended with the main window, the third window still open
  EXPECT_EQ(registros(c, FakeRecord::Kind::DropWindow, kSegunda), 1u);
}

// The first frame of a new window under each outcome of its acquisition
// and render: what is logged after the acquire, the window's own redraw
// requests, the notices.
TEST(Secundaria, FailedAcquisitionsAndRendersOfItsFrame) {
  struct Caso {
    const char* nombre;
    // An empty value scripts a successful acquire, which is how the render error case gets as far
    // as drawing.
    std::optional<SurfaceError> acquire;
    std::optional<std::string> render;
    std::vector<std::string> despues;
    // Every case counts the request made on opening; the timeout adds a second one to draw again
    // after reconfiguring.
    std::size_t redibujos;
    std::vector<std::string> avisos;
  };
  const std::vector<Caso> casos = {
      {"occluded: skipped", SurfaceError(SurfaceError::Kind::Occluded), {}, {}, 1, {}},
      {"timeout: reconfigured, drawn again", SurfaceError(SurfaceError::Kind::Timeout), {},
       {"resize 400x300", "acquire", "pintar 1", "render negro", "encoder fendrix-ui-sec-gpu", "present"}, 2, {}},
      {"render error: written, still presented", {}, "x",
       {"pintar 1", "render negro", "encoder fendrix-ui-sec-gpu", "present"}, 1, {"render secundario error: x"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fendrix_hal::aviso::CapturaAvisos captura;
    Corrida c;
    c.backend->resume_at(c.t(0));
    c.backend->call_at(c.t(1), [&](auto&) {
      c.rt->handle.post_evento(abrir(1));
      // Scripted in the same step as the opening, ahead of the window's first frame, so that frame
      // is the one that takes this outcome.
      c.traits.guion.acquires.push_back(caso.acquire);
      if (caso.render) c.traits.guion.renders.push_back(caso.render);
    });
    c.backend->exit_at(c.t(5));
    sin_cuadro_principal(c);
    const auto log = c.log->lineas();
    auto desde = std::find(log.begin(), log.end(), "acquire");
    ASSERT_NE(desde, log.end());
    std::vector<std::string> despues(desde + 1, log.end());
    // Lines from the end of the run follow the frame, so the log is cut to the length the case
    // expects. A log that is too short keeps its own length and fails the comparison.
    despues.resize(std::min(despues.size(), caso.despues.size()));
    EXPECT_EQ(despues, caso.despues);
    EXPECT_EQ(registros(c, FakeRecord::Kind::RequestRedraw, kSegunda), caso.redibujos);
    EXPECT_EQ(captura.lineas(), caso.avisos);
  }
}

constexpr const char* kUnaSecundaria =
    "fendrix-ui: stack GPU reconstruido tras DeviceLost (device+surface+renderer+compositores+1 secundaria/s).";

TEST(Secundaria, ALostDeviceInASecondaryWindowRebuildsTheStackOnce) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) {
    c.rt->handle.post_evento(abrir(1));
    // The very first acquire of the new window loses the device, so the rebuild has to cover a
    // window that has not yet shown a frame.
    c.traits.guion.acquires.push_back(SurfaceError(SurfaceError::Kind::DeviceLost));
  });
  c.backend->exit_at(c.t(5));
  sin_cuadro_principal(c);
  EXPECT_THAT(captura.lineas(), ElementsAre(kUnaSecundaria));
  // The secondary's surface#2 is replaced by surface#4 on the new device (#3 is the main window's).
  const auto log = c.log->lineas();
  auto desde = std::find(log.begin(), log.end(), "recrear_hal 1200x860");
  ASSERT_NE(desde, log.end());
  // The listed lines must all appear after the rebuild began, in any order and among others.
  EXPECT_THAT(std::vector<std::string>(desde, log.end()),
              ::testing::IsSupersetOf({"crea surface#4", "suelta surface#2", "acquire", "encoder fendrix-ui-sec-gpu",
                                       "present"}));
  // The device is shared by both windows, so a loss seen by one of them leads to a single rebuild.
  EXPECT_EQ(c.log->con("recrear_hal").size(), 1u);
}

TEST(Secundaria, WhileRebuildsFailTheWindowAsksForNoRedrawOfItsOwn) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) { c.rt->handle.post_evento(abrir(1)); });
  c.backend->call_at(c.t(2), [&](auto&) {
    c.traits.guion.fallo_recrear = "no GPU adapter available";
    // Only one loss is scripted. The later attempts go straight to rebuilding without acquiring,
    // which is why the whole run counts three acquires.
    c.traits.guion.acquires.push_back(SurfaceError(SurfaceError::Kind::DeviceLost));
    c.rt->secundarias[0].ventana->request_redraw();
  });
  // Falls between the third and fourth attempts. The waits double from 250 to 500 to 1000 ms, so
  // the attempts come at 2, 252, 752 and 1752 ms, and only the last one finds the failure cleared.
  c.backend->call_at(c.t(1000), [&](auto&) { c.traits.guion.fallo_recrear.reset(); });
  c.backend->exit_at(c.t(2000));
  std::size_t redibujos_sec = 0;
  // Counted at 1500 ms, while rebuilding is still failing; the successful attempt at 1752 ms adds
  // the third request checked below.
  c.backend->call_at(c.t(1500), [&](auto&) { redibujos_sec = registros(c, FakeRecord::Kind::RequestRedraw, kSegunda); });
  sin_cuadro_principal(c);
  // Attempts at 2, 252, 752 ms fail; the one at 1752 ms succeeds and redraws the window once.
  EXPECT_EQ(c.log->con("recrear_hal").size(), 4u);
  EXPECT_EQ(redibujos_sec, 2u);  // the opening's and the test's own
  // The main window is asked once at the loss, then once at each back-off instant.
  std::vector<long> principal;
  // The time bounds leave out the requests of the start, before 2 ms, and those around the
  // successful rebuild, after 1500 ms.
  for (const auto& r : c.backend->records())
    if (r.kind == FakeRecord::Kind::RequestRedraw && r.window == kPrincipal && r.at >= c.t(2) && r.at < c.t(1500))
      principal.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(r.at - c.t(0)).count()));
  EXPECT_THAT(principal, ElementsAre(2, 252, 752));
  EXPECT_EQ(registros(c, FakeRecord::Kind::RequestRedraw, kSegunda), 3u);
  EXPECT_EQ(c.log->con("acquire").size(), 3u);  // first frame, the lost one, the one after the rebuild
  EXPECT_EQ(captura.lineas().back(), kUnaSecundaria);
}

}  // namespace
}  // namespace fendrix_ui
