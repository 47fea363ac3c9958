/*
 * Drives the runtime's pointer handling with timed mouse events and checks which messages reach
 * the application, and when. A `Paso` becomes a window event through `evento`; `Guion` schedules
 * the list on the fake back end, runs the loop and keeps each message with its millisecond. The
 * gesture table covers the limits of time and distance, while the later tests also read the
 * runtime's state from callbacks scheduled between two events. That state can be reached only
 * during the run, because `Corrida::rt` is null outside it.
 */
#include "fendrix_ui/eventloop/puntero.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fendrix_hal/aviso_testing.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_compositor::DragPhase;
using fendrix_compositor::share;
using fendrix_compositor::View;
using kit::Corrida;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace fl = fendrix_layout;

// Targets are 100 × 100, side by side from the window's corner: the first
// spans x 0–100, the second 100–200.
View<int> blanco() {
  View<int> v;
  v.style.size = {fl::Dimension::length(100.0f), fl::Dimension::length(100.0f)};
  return v;
}

template <class... V>
View<int> fila(V&&... hijos) {
  View<int> raiz;
  // Fills the window, so positions outside the targets still fall on the root, which has no
  // handlers.
  raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  (raiz.children.push_back(std::forward<V>(hijos)), ...);
  return raiz;
}

View<int> doble(int mensaje, bool exclusivo, std::optional<int> click) {
  View<int> v = blanco();
  v.raro().on_double_tap = mensaje;
  // Exclusive means that a single tap's click waits until a double tap is ruled out; otherwise the
  // click goes out at once.
  v.raro().double_tap_exclusive = exclusivo;
  v.on_click = click;
  return v;
}

View<int> larga(int mensaje, int click) {
  View<int> v = blanco();
  v.raro().on_long_press = mensaje;
  v.on_click = click;
  return v;
}

using Arrastre = std::optional<int>(DragPhase, float, float, float, float);

// A drop target: its spring message 11, its drop message 12 + the drag data.
View<int> destino() {
  View<int> v = blanco();
  v.raro().on_drag_rest = 11;
  // Adding the drag data to the message shows that the right data arrived: a source carrying 4
  // gives 16.
  v.raro().on_drop = share<std::optional<int>(std::uint64_t)>([](std::uint64_t d) { return std::optional<int>(12 + d); });
  return v;
}

// A draggable_at source: its click-at message 9, moves 30, the end 31.
View<int> fuente_at(std::optional<std::uint64_t> dato) {
  View<int> v = blanco();
  // Any phase other than a move answers 31, so the end of the drag can be told apart by its
  // number.
  v.raro().draggable_at = share<Arrastre>(
      [](DragPhase f, float, float, float, float) { return std::optional<int>(f == DragPhase::Move ? 30 : 31); });
  v.raro().on_click_at =
      share<std::optional<int>(float, float, float, float)>([](float, float, float, float) { return 9; });
  // Whether there is data decides when the click-at message goes out: without it at the press,
  // with it at the release.
  v.raro().drag_value = dato;
  return v;
}

enum class Que { Mover, Pulsar, Soltar, PulsarDer, SoltarDer, PulsarMedio, SoltarMedio };
struct Paso {
  int ms;
  Que que;
  // Matters for `Mover` alone; buttons act at the last position, so their steps leave the
  // coordinates out.
  double x = 0, y = 0;
};

platform_window::WindowEvent evento(const Paso& p) {
  using platform_window::ElementState;
  using B = platform_window::MouseButton::Kind;
  auto boton = [](ElementState s, B b) { return platform_window::MouseInput{s, {b, 0}}; };
  switch (p.que) {
    case Que::Mover: return platform_window::CursorMoved{p.x, p.y};
    case Que::Pulsar: return boton(ElementState::Pressed, B::Left);
    case Que::Soltar: return boton(ElementState::Released, B::Left);
    case Que::PulsarDer: return boton(ElementState::Pressed, B::Right);
    case Que::SoltarDer: return boton(ElementState::Released, B::Right);
    case Que::PulsarMedio: return boton(ElementState::Pressed, B::Middle);
    case Que::SoltarMedio: return boton(ElementState::Released, B::Middle);
  }
  // All the enumerators return above; this satisfies the compiler for a value outside the
  // enumeration.
  return platform_window::CursorLeft{};
}

// Each applied message as "message@ms" (the fake clock since the start).
struct Guion {
  Corrida c;
  std::vector<std::string> mensajes;
  int updates = 0;

  explicit Guion(std::function<View<int>()> vista) {
    c.app.vista = std::move(vista);
    // Captures `this`, so a `Guion` must stay where it was built until the run is over.
    c.app.al_update = [this](int m) {
      // Counts message 0 as well, which the list below leaves out, so a test can tell that no
      // update happened at all.
      ++updates;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(eventloop::ahora() - c.t(0)).count();
      // The kit answers a resize with message 0; leaving it out keeps the expected lists to what
      // the gestures send.
      if (m != 0) mensajes.push_back(std::to_string(m) + "@" + std::to_string(ms));
    };
  }
  void correr(const std::vector<Paso>& pasos) {
    // The resume comes 5 ms before time 0, so the window exists when the first event of a script
    // arrives.
    c.backend->resume_at(c.t(-5));
    for (const Paso& p : pasos) c.backend->window_event_at(c.t(p.ms), 1, evento(p));
    c.correr();
  }
};

struct Caso {
  const char* nombre;
  std::function<View<int>()> vista;
  std::vector<Paso> pasos;
  std::vector<std::string> esperado;
};

// `ms` is the time from press to press: with 400 the presses fall at 10 and 410. `dx` is the
// distance between the two taps, covered while the button is up.
std::vector<Paso> dos_toques(int ms, double dx) {
  return {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {20, Que::Soltar}, {30, Que::Mover, 50 + dx, 50},
          {10 + ms, Que::Pulsar},  {20 + ms, Que::Soltar}};
}

TEST(Puntero, Gestures) {
  auto solo_doble = [] { return fila(doble(7, false, std::nullopt)); };
  // Cases come in pairs around a limit. A double tap still counts at 400 ms and 16 px, and no
  // longer at 401 ms or 16.1 px. A long press fires 500 ms after the press, 10 + 500 = 510,
  // survives a move of 7 px and is lost at 9 px. An exclusive click is sent 400 ms after the
  // press, not the release: pressed at 10 and released at 50, it arrives at 410 with no event to
  // wake the loop.
  const Caso casos[] = {
      {"double tap at 400 ms and 16 px", solo_doble, dos_toques(400, 16.0), {"7@410"}},
      {"401 ms is too late", solo_doble, dos_toques(401, 16.0), {}},
      {"16.1 px is too far", solo_doble, dos_toques(400, 16.1), {}},
      {"a press elsewhere keeps the last tap; another target completes it",
       [] { return fila(doble(7, false, std::nullopt), doble(8, false, std::nullopt)); },
       {{0, Que::Mover, 95, 50},
        {10, Que::Pulsar},
        {20, Que::Soltar},
        {30, Que::Mover, 300, 300},
        {40, Que::Pulsar},
        {50, Que::Soltar},
        {60, Que::Mover, 105, 50},
        {70, Que::Pulsar}},
       {"8@70"}},
      {"exclusive: a single tap clicks at 400 ms, fired while idle",
       [] { return fila(doble(7, true, 1)); },
       {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {50, Que::Soltar}},
       {"1@410"}},
      {"exclusive: a double tap and no click", [] { return fila(doble(7, true, 1)); }, dos_toques(200, 0), {"7@210"}},
      {"non-exclusive: click, double tap, click",
       [] { return fila(doble(7, false, 1)); },
       dos_toques(200, 0),
       {"1@20", "7@210", "1@220"}},
      {"a long press moved 7 px fires and the click is gone",
       [] { return fila(larga(5, 1)); },
       {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {100, Que::Mover, 57, 50}, {700, Que::Soltar}},
       {"5@510"}},
      {"a long press moved 9 px is cancelled",
       [] { return fila(larga(5, 1)); },
       {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {100, Que::Mover, 59, 50}, {700, Que::Soltar}},
       {}},
      {"a long press released without moving also clicks",
       [] { return fila(larga(5, 1)); },
       {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {700, Que::Soltar}},
       {"5@510", "1@700"}},
      {"a press that takes the focus skips the long press, and clicks",
       [] {
         // Three handlers compete here. The press at 10 takes the focus, so no long press fires at
         // 510 and the release at 700 clicks. The press at 750 comes 740 ms after the first, too
         // late for a double tap, so only its click follows at 760.
         View<int> v = larga(5, 1);
         v.raro().on_double_tap = 7;
         v.raro().focus_key = 3;
         return fila(std::move(v));
       },
       {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {700, Que::Soltar}, {750, Que::Pulsar}, {760, Que::Soltar}},
       {"1@700", "1@760"}},
      // A tree's row takes the focus on its first press; that press is still
      // the first tap of a double tap.
      {"a press that takes the focus is a double tap's first tap",
       [] {
         // Presses at 10 and 210: the first takes the focus and is still remembered as a tap, so
         // the second completes the double tap. Both clicks go out too, since the target is not
         // exclusive.
         View<int> v = doble(7, false, 1);
         v.raro().focus_key = 3;
         return fila(std::move(v));
       },
       dos_toques(200, 0),
       {"1@20", "7@210", "1@220"}},
      {"draggable_at without drag data: its click at the press, then the drag",
       [] { return fila(fuente_at(std::nullopt)); },
       {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {20, Que::Mover, 60, 50}, {30, Que::Soltar}},
       {"9@10", "30@20", "31@30"}},
      {"with drag data: move, then held click, drop and end at the release",
       [] { return fila(fuente_at(4), destino()); },
       {{0, Que::Mover, 98, 50}, {10, Que::Pulsar}, {20, Que::Mover, 103, 50}, {30, Que::Soltar}},
       {"30@20", "9@30", "16@30", "31@30"}},
      {"a spring fires once at the first move after 550 ms; leaving restarts it",
       [] {
         // The drag reaches the target at 100. At 640 it has rested 540 ms, too little; at 660 it
         // has 560 and fires, and the move at 700 does not repeat it. Leaving at 800 and returning
         // at 900 restarts the wait, so 1460 fires again.
         View<int> f = blanco();
         f.raro().draggable = share<std::optional<int>(DragPhase, float, float)>(
             [](DragPhase, float, float) { return std::optional<int>(); });
         // Zero is real data, not the absence of it: the drop still happens and sends 12 + 0.
         f.raro().drag_value = 0;
         return fila(std::move(f), destino());
       },
       {{0, Que::Mover, 50, 50},
        {10, Que::Pulsar},
        {100, Que::Mover, 150, 50},
        {640, Que::Mover, 151, 50},
        {660, Que::Mover, 152, 50},
        {700, Que::Mover, 153, 50},
        {800, Que::Mover, 50, 50},
        {900, Que::Mover, 150, 50},
        {1000, Que::Mover, 151, 50},
        {1460, Que::Mover, 152, 50},
        {1500, Que::Soltar}},
       {"11@660", "11@1460", "12@1500"}},
      {"a released exclusive click is cancelled by a 6.1 px move",
       [] { return fila(doble(7, true, 1)); },
       {{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {50, Que::Soltar}, {100, Que::Mover, 56.1, 50}},
       {}},
      {"right at the release, middle at the press",
       [] {
         // The last right press moves 7 px before its release and sends nothing, while the first,
         // which stays put, sends 50 at its release. The middle button answers already at the
         // press, at 30.
         View<int> v = blanco();
         v.raro().on_right_click = 50;
         v.raro().on_middle_click = 60;
         return fila(std::move(v));
       },
       {{0, Que::Mover, 50, 50},
        {10, Que::PulsarDer},
        {20, Que::SoltarDer},
        {30, Que::PulsarMedio},
        {40, Que::SoltarMedio},
        {50, Que::PulsarDer},
        {60, Que::Mover, 57, 50},
        {70, Que::SoltarDer}},
       {"50@20", "60@30"}},
  };
  for (const Caso& caso : casos) {
    // A new run for each case, so no tap, focus or drag carries over from the one before.
    Guion g(caso.vista);
    g.correr(caso.pasos);
    EXPECT_THAT(g.mensajes, ElementsAreArray(caso.esperado)) << caso.nombre;
  }
}

// Position handlers that answer nothing: no message, no held click, no
// pending right click; a drag handler beside one still drags.
TEST(Puntero, PositionHandlersAnsweringNothingSendNothing) {
  using Posicion = std::optional<int>(float, float, float, float);
  // The handler exists but returns an empty optional, which is not the same as having no handler:
  // it still takes precedence over the plain click beside it.
  auto nada = [] { return share<Posicion>([](float, float, float, float) { return std::optional<int>(); }); };
  struct CasoNada {
    const char* nombre;
    std::function<void(View<int>&)> poner;
    std::vector<std::string> esperado;
  };
  const CasoNada casos[] = {
      {"on_click_at", [&](View<int>& v) { v.raro().on_click_at = nada(); }, {}},
      {"on_click_at over an on_click", [&](View<int>& v) {
         v.on_click = 1;
         v.raro().on_click_at = nada();
       }, {}},
      {"on_click_screen", [&](View<int>& v) { v.raro().on_click_screen = nada(); }, {}},
      {"on_right_click_at", [&](View<int>& v) { v.raro().on_right_click_at = nada(); }, {}},
      {"on_right_click_screen over an on_right_click", [&](View<int>& v) {
         v.raro().on_right_click = 50;
         v.raro().on_right_click_screen = nada();
       }, {}},
      {"draggable_at beside it: only the drag", [&](View<int>& v) {
         // Replaces the whole view, so the empty click handler has to be set afterwards or 9 would
         // be sent.
         v = fuente_at(std::nullopt);
         v.raro().on_click_at = nada();
       }, {"30@30", "31@40"}},
  };
  for (const CasoNada& caso : casos) {
    Guion g([&] {
      View<int> v = blanco();
      caso.poner(v);
      return fila(std::move(v));
    });
    // Start as true so that the checks below fail if the probe never runs.
    bool pendiente = true, derecho = true;
    // At 15 both buttons are down: after the presses at 10 and before the right release at 20, the
    // moment when a held click or a pending right click would be visible.
    g.c.backend->call_at(g.c.t(15), [&](auto&) {
      pendiente = g.c.rt->state->toque_pendiente.has_value();
      derecho = g.c.rt->state->toque_derecho.has_value();
    });
    g.correr({{0, Que::Mover, 50, 50}, {10, Que::Pulsar}, {10, Que::PulsarDer}, {20, Que::SoltarDer},
              {30, Que::Mover, 60, 50}, {40, Que::Soltar}});
    EXPECT_FALSE(pendiente) << caso.nombre;
    EXPECT_FALSE(derecho) << caso.nombre;
    EXPECT_THAT(g.mensajes, ElementsAreArray(caso.esperado)) << caso.nombre;
    // Catches an update with message 0, which `mensajes` would hide.
    EXPECT_EQ(g.updates, static_cast<int>(caso.esperado.size())) << caso.nombre;
  }
}

TEST(Puntero, ReleaseVelocity) {
  struct Caso {
    int soltar_ms;
    std::array<float, 2> v;
  };
  // The last two moves are 10 px and 50 ms apart, which is 200 px/s. Released 50 ms after the last
  // move, the drag keeps that velocity; released 140 ms after it, the pointer counts as resting
  // and the velocity is 0.
  for (const Caso caso : {Caso{110, {200, 0}}, Caso{200, {0, 0}}}) {
    std::vector<std::array<float, 5>> fases;
    Guion g([&] {
      View<int> v = blanco();
      v.raro().draggable_screen = share<Arrastre>([&](DragPhase f, float dx, float dy, float vx, float vy) {
        // Stores the phase as a number, 0 for a move and 1 for the end, so that one array compares
        // everything. Moves report the distance since the previous event and no velocity; the end
        // reports velocity and no distance.
        fases.push_back({float(f), dx, dy, vx, vy});
        return std::optional<int>();
      });
      return fila(std::move(v));
    });
    g.correr({{0, Que::Mover, 50, 50},
              {10, Que::Pulsar},
              {10, Que::Mover, 60, 50},
              {60, Que::Mover, 70, 50},
              {caso.soltar_ms, Que::Soltar}});
    EXPECT_THAT(fases, ElementsAre(std::array<float, 5>{0, 10, 0, 0, 0}, std::array<float, 5>{0, 10, 0, 0, 0},
                                   std::array<float, 5>{1, 0, 0, caso.v[0], caso.v[1]}))
        << caso.soltar_ms;
  }
}

TEST(Puntero, ScreenClickEndsThePressAndFocusSkipsTheRipple) {
  // A screen-rectangle click: no focus, no drag, its message at the release.
  std::array<float, 4> rect{};
  Guion g([&] {
    // Brings along drag data, a drag handler and a click-at handler, so the test shows that the
    // screen click wins over all of them.
    View<int> v = fuente_at(4);
    v.raro().focus_key = 3;
    v.raro().on_click_screen = share<std::optional<int>(float, float, float, float)>([&](float x, float y, float w, float h) {
      rect = {x, y, w, h};
      return 40;
    });
    return fila(blanco(), std::move(v));
  });
  // True at the start, so a probe that never ran would not pass for a correct result.
  bool foco = true, arrastre = true;
  g.c.backend->call_at(g.c.t(15), [&](auto&) {
    foco = g.c.rt->state->foco.has_value();
    arrastre = g.c.rt->state->arrastre.has_value();
  });
  g.correr({{0, Que::Mover, 150, 50}, {10, Que::Pulsar}, {20, Que::Soltar}});
  EXPECT_FALSE(foco);
  EXPECT_FALSE(arrastre);
  // The target is second in the row, so its rectangle starts at x 100.
  EXPECT_EQ(rect, (std::array<float, 4>{100, 0, 100, 100}));
  EXPECT_THAT(g.mensajes, ElementsAre("40@20"));

  // The press that takes the focus starts no ripple; the next one does (a
  // ripple of no duration, so that no frame loop follows it).
  Guion r([] {
    View<int> v = blanco();
    v.raro().focus_key = 3;
    v.raro().ripple = fendrix_compositor::RippleSpec{{1, 1, 1, 1}, 1, std::chrono::nanoseconds(0)};
    return fila(std::move(v));
  });
  std::vector<std::size_t> ondas;
  // Schedules a probe that counts the live ripples. It is queued right after the press of the same
  // millisecond, so it sees the state that press left.
  auto contar = [&](int ms) {
    r.c.backend->call_at(r.c.t(ms), [&](auto&) { ondas.push_back(r.c.rt->state->ripples->splashes.size()); });
  };
  // Repeats the steps of `Guion::correr` by hand, because the probes have to be queued between the
  // events.
  r.c.backend->resume_at(r.c.t(-5));
  for (const Paso& p : {Paso{0, Que::Mover, 50, 50}, Paso{10, Que::Pulsar}, Paso{20, Que::Soltar}, Paso{30, Que::Pulsar}}) {
    r.c.backend->window_event_at(r.c.t(p.ms), 1, evento(p));
    if (p.que == Que::Pulsar) contar(p.ms);
  }
  r.c.correr();
  // The first press takes the focus and leaves no ripple; the second finds the focus already there
  // and starts one.
  EXPECT_THAT(ondas, ElementsAre(0u, 1u));
}

TEST(Puntero, FilesCarriedOutOfTheWindowOncePerDrag) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Guion g([] {
    View<int> v = blanco();
    v.raro().draggable = share<std::optional<int>(DragPhase, float, float)>(
        [](DragPhase, float, float) { return std::optional<int>(); });
    v.raro().drag_value = 1;
    // The files travel in the payload; its two paths give the "2 archivo(s)" in the expected
    // lines.
    v.raro().drag_payload = std::make_shared<const fendrix_compositor::CargaArrastre>(
        fendrix_compositor::CargaArrastre{"archivo", {"/tmp/a.txt", "/tmp/b.txt"}, 0});
    return fila(std::move(v));
  });
  // Two drags. The first has two moves outside the window, at x -5 and -9, but hands its files
  // over once. The release at 40 ends it, so the second drag, leaving through the top at y -1, can
  // hand them over again.
  g.correr({{0, Que::Mover, 50, 50},
            {10, Que::Pulsar},
            {20, Que::Mover, -5, 50},
            {30, Que::Mover, -9, 50},
            {40, Que::Soltar},
            {50, Que::Mover, 50, 50},
            {60, Que::Pulsar},
            {70, Que::Mover, 50, -1}});
  std::vector<std::string> lineas;
  // Keeps only the notices with this prefix, so others captured during the run do not disturb the
  // comparison.
  for (const std::string& l : captura.lineas())
    if (l.starts_with("fendrix: ")) lineas.push_back(l);
  EXPECT_THAT(lineas, ElementsAre("fendrix: arrastre entregado al compositor — 2 archivo(s)",
                                  "fendrix: …pero no hay puente (¿X11?), se queda adentro",
                                  "fendrix: arrastre entregado al compositor — 2 archivo(s)",
                                  "fendrix: …pero no hay puente (¿X11?), se queda adentro"));
}

}  // namespace
}  // namespace fendrix_ui
