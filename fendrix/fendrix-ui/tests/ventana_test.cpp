/*
 * Checks how window events become pointer, hover, drag and resize behaviour. Two tests call pure
 * helpers for touch, pinch and rotation; the others run a Corrida, queue events at set times and
 * compare the ordered log of updates with the messages their views carry. The positions depend on
 * each view's sizes and padding, so a change of layout changes which target a move hits. Tests of
 * drags and pending presses write that state directly inside a step and then send the one event
 * under test.
 */
#include "fendrix_ui/eventloop/ventana.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_compositor::View;
using kit::Corrida;
using platform_window::TouchPhase;
using platform_window::WindowEvent;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fl = fendrix_layout;

WindowEvent mover(double x, double y) { return platform_window::CursorMoved{x, y}; }
WindowEvent boton(platform_window::ElementState s) {
  return platform_window::MouseInput{s, {platform_window::MouseButton::Kind::Left, 0}};
}

// The first finger down owns the pointer until it ends or is cancelled; others are ignored
// meanwhile. Finger 2, still down when finger 1 is cancelled, does not take over: its end produces
// nothing, and it drives the pointer after a new start. A start or an end first moves the pointer
// to the finger, so the button changes at the right place.
TEST(Ventana, OneFingerDrivesThePointer) {
  using platform_window::ElementState;
  using platform_window::Touch;
  struct Paso {
    Touch toque;
    std::vector<WindowEvent> esperado;
  };
  const Paso pasos[] = {
      {{TouchPhase::Moved, 1, 1, 1}, {}},  // nothing down yet
      {{TouchPhase::Started, 10, 20, 1}, {mover(10, 20), boton(ElementState::Pressed)}},
      {{TouchPhase::Started, 50, 50, 2}, {}},  // a second finger
      {{TouchPhase::Moved, 60, 50, 2}, {}},
      {{TouchPhase::Moved, 12, 22, 1}, {mover(12, 22)}},
      {{TouchPhase::Cancelled, 30, 40, 1}, {mover(30, 40), boton(ElementState::Released)}},
      {{TouchPhase::Ended, 60, 50, 2}, {}},
      {{TouchPhase::Started, 5, 5, 2}, {mover(5, 5), boton(ElementState::Pressed)}},
  };
  // Holds the id of the driving finger from one call to the next, so the steps form a single
  // sequence and cannot be reordered or run alone.
  std::optional<std::uint64_t> activo;
  for (std::size_t i = 0; i < std::size(pasos); ++i)
    EXPECT_EQ(eventloop::input::emular_toque(activo, pasos[i].toque), pasos[i].esperado) << "step " << i;
}

// The first number is the phase: 0 start, 1 move, 2 end or cancel. Deltas count during moves
// alone; start and end give the neutral value, 1 for a scale and 0 for an angle.
TEST(Ventana, PinchAndRotationPhases) {
  using eventloop::input::fase_pinch;
  using eventloop::input::fase_rotacion;
  using P = std::pair<std::uint8_t, float>;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(fase_pinch(TouchPhase::Started, 0.7), P(0, 1.0f));
  // A pinch delta becomes a factor by adding 1: 0.25 gives 1.25.
  EXPECT_EQ(fase_pinch(TouchPhase::Moved, 0.25), P(1, 1.25f));
  // A value that is not finite is replaced by the neutral one, here and for the infinite rotation
  // below, so it cannot spoil a scale or angle the application accumulates.
  EXPECT_EQ(fase_pinch(TouchPhase::Moved, nan), P(1, 1.0f));
  EXPECT_EQ(fase_pinch(TouchPhase::Ended, 0.25), P(2, 1.0f));
  EXPECT_EQ(fase_pinch(TouchPhase::Cancelled, 0.25), P(2, 1.0f));
  EXPECT_EQ(fase_rotacion(TouchPhase::Started, 90.0f), P(0, 0.0f));
  // Degrees become radians: 90 gives π/2, compared with a small tolerance because the conversion
  // rounds.
  EXPECT_FLOAT_EQ(fase_rotacion(TouchPhase::Moved, 90.0f).second, 1.5707963f);
  EXPECT_EQ(fase_rotacion(TouchPhase::Moved, std::numeric_limits<float>::infinity()), P(1, 0.0f));
  EXPECT_EQ(fase_rotacion(TouchPhase::Ended, 90.0f), P(2, 0.0f));
}

// Two 100 × 100 hover targets side by side, 10 px from the corner (the
// first frame's hover test at (0, 0) finds neither): A (enter 11, leave 12, pointer
// cursor) and B (enter 21, leave 22, text cursor, a pointer-move handler).
struct DosBlancos {
  std::vector<std::array<float, 4>> movidos;
  void montar(Corrida& c) {
    // The view captures this object, which therefore has to stay alive and in place until the run
    // ends.
    c.app.vista = [this] {
      // The leave message is the enter message plus one, so 11 pairs with 12 and 21 with 22.
      auto blanco = [](int entrar, fendrix_compositor::Cursor cursor) {
        View<int> v = View<int>{}.on_pointer_enter(entrar).on_pointer_leave(entrar + 1).cursor(cursor);
        v.hover_background = platform_vector_scene::Color{1, 0, 0, 1};
        v.style.size = {fl::Dimension::length(100.0f), fl::Dimension::length(100.0f)};
        return v;
      };
      View<int> b = blanco(21, fendrix_compositor::Cursor::Text);
      b.raro().on_pointer_move = fendrix_compositor::share<std::optional<int>(float, float, float, float)>(
          [this](float x, float y, float w, float h) {
            movidos.push_back({x, y, w, h});
            return std::optional<int>(30);
          });
      View<int> raiz;
      raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
      raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(10.0f));
      raiz.children.push_back(blanco(11, fendrix_compositor::Cursor::Pointer));
      raiz.children.push_back(std::move(b));
      return raiz;
    };
  }
};

// Keeps the log lines about messages and sizes, in their original order, and drops the rest, so
// other logged activity does not affect the comparisons.
std::vector<std::string> updates(const Corrida& c) {
  std::vector<std::string> out;
  for (const std::string& l : c.log->lineas())
    if (l.starts_with("update") || l.starts_with("on_resize") || l.starts_with("resize")) out.push_back(l);
  return out;
}

// Crossing from A to B sends A's leave before B's enter. The pointer leaving the window sends no
// 22, and coming back inside B sends no second 21, so the hover outlasts CursorLeft.
TEST(Ventana, HoverCursorAndPointerMove) {
  Corrida c;
  DosBlancos d;
  d.montar(c);
  c.backend->resume_at(c.t(0));
  auto evento = [&](int ms, WindowEvent e) { c.backend->window_event_at(c.t(ms), 1, std::move(e)); };
  evento(5, mover(20, 20));    // onto A
  evento(10, mover(30, 30));   // inside A
  evento(15, mover(160, 20));  // A to B
  evento(20, platform_window::CursorLeft{});
  evento(25, mover(170, 30));  // inside B: only its pointer-move handler
  c.correr();
  EXPECT_THAT(updates(c), ElementsAre("update 11", "update 12", "update 21", "update 30"));
  // The cursor is set on a change of target alone: 1 for A, 2 for B. Moves inside a target and
  // leaving the window add no record.
  std::vector<std::int64_t> cursores;
  for (const auto& r : c.backend->records())
    if (r.kind == platform_window::FakeRecord::Kind::SetCursor) cursores.push_back(r.value);
  EXPECT_THAT(cursores, ElementsAre(1, 2));
  // Coordinates are relative to the target: B starts at x = 10 + 100 = 110 and y = 10, so (170,
  // 30) becomes (60, 20), followed by B's size. The move that entered B at 15 ms did not reach the
  // handler.
  EXPECT_THAT(d.movidos, ElementsAre(std::array<float, 4>{60, 20, 100, 100}));
}

// The same targets in the overlay layer: a frame drawn while the pointer
// rests on A keeps A as the node under the pointer, so a move inside A sends
// no second enter and leaving A for no target sends its leave.
TEST(Ventana, HoverInTheOverlayLayerSurvivesAFrame) {
  Corrida c;
  DosBlancos d;
  d.montar(c);
  // Copied to the overlay before the main view is replaced; in the reverse order both layers would
  // be empty.
  c.app.vista_overlay = c.app.vista;
  c.app.vista = [] { return View<int>{}; };
  c.backend->resume_at(c.t(0));
  auto evento = [&](int ms, WindowEvent e) { c.backend->window_event_at(c.t(ms), 1, std::move(e)); };
  evento(5, mover(20, 20));   // onto A; its enter message draws a frame
  evento(60, mover(30, 30));  // inside A
  evento(120, mover(5, 5));   // off both
  c.correr();
  EXPECT_THAT(updates(c), ElementsAre("update 11", "update 12"));
}

// A container with enter and leave messages and no hover colour (a sidebar)
// around the hover target A: it hears the pointer cross its own edge, and
// the hover moving onto and off A inside it sends it nothing.
TEST(Ventana, AContainerHearsThePointerCrossItsEdgeNotItsChildren) {
  Corrida c;
  // The container covers 10 to 110 on both axes and its padding of 20 puts A at 30 to 80. That is
  // why (15, 15) and (20, 20) hit the container alone and (40, 40) hits A as well.
  c.app.vista = [] {
    View<int> a = View<int>{}.on_pointer_enter(11).on_pointer_leave(12);
    a.hover_background = platform_vector_scene::Color{1, 0, 0, 1};
    a.style.size = {fl::Dimension::length(50.0f), fl::Dimension::length(50.0f)};
    View<int> caja = View<int>{}.on_pointer_enter(41).on_pointer_leave(42);
    caja.style.size = {fl::Dimension::length(100.0f), fl::Dimension::length(100.0f)};
    caja.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(20.0f));
    caja.children.push_back(std::move(a));
    View<int> raiz;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(10.0f));
    raiz.children.push_back(std::move(caja));
    return raiz;
  };
  c.backend->resume_at(c.t(0));
  auto evento = [&](int ms, WindowEvent e) { c.backend->window_event_at(c.t(ms), 1, std::move(e)); };
  evento(5, mover(15, 15));    // into the container's padding
  evento(60, mover(40, 40));   // onto A, inside the container
  evento(120, mover(35, 35));  // still on A
  evento(180, mover(20, 20));  // off A, still inside the container
  evento(240, mover(5, 5));    // out of the container
  evento(300, mover(50, 50));  // straight onto A from outside
  c.correr();
  // The last move enters both at once, and the container's 41 comes before A's 11.
  EXPECT_THAT(updates(c), ElementsAre("update 41", "update 11", "update 12", "update 42", "update 41", "update 11"));
}

// Distances are measured from the origin of the press. A move of 6 keeps both pending; exactly 8
// cancels the click but not the long press, which needs more than 8, as 8.01 shows. Moving a
// comparison from "greater" to "greater or equal" would fail the middle row.
TEST(Ventana, PressSlop) {
  struct Caso {
    double x;
    bool larga, toque;
  };
  const Caso casos[] = {{6.0, true, true}, {8.0, true, false}, {8.01, false, false}};
  for (const Caso& caso : casos) {
    Corrida c;
    c.backend->resume_at(c.t(0));
    bool larga = false, toque = false;
    c.backend->call_at(c.t(5), [&](auto&) {
      auto& st = *c.rt->state;
      st.pulsacion_larga.emplace().origen_x = 100;
      st.toque_pendiente.emplace().origen_x = 100;
      eventloop::input::mover_puntero(*c.rt, 100 + caso.x, 0);
      // Read inside the step, straight after the move, so that later passes of the run cannot
      // change the answer.
      larga = st.pulsacion_larga.has_value();
      toque = st.toque_pendiente.has_value();
    });
    c.correr();
    EXPECT_EQ(larga, caso.larga) << caso.x;
    EXPECT_EQ(toque, caso.toque) << caso.x;
  }
}

TEST(Ventana, ResizeFocusLossAndDroppedFile) {
  Corrida c;
  std::vector<std::array<float, 5>> fin;
  int soltados = 0;
  c.app.vista = [&] {
    View<int> raiz;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    // Counts calls of the root's drop handler. Neither the file dropped at 5 ms nor the drag cut
    // off by the focus loss may reach it, so the count stays 0 and message 50 is absent.
    raiz.raro().on_drop = fendrix_compositor::share<std::optional<int>(std::uint64_t)>([&](std::uint64_t) {
      ++soltados;
      return std::optional<int>(50);
    });
    return raiz;
  };
  c.backend->resume_at(c.t(0));
  c.backend->window_event_at(c.t(5), 1, platform_window::DroppedFile{"/tmp/carta.json"});
  // A zero width checks the lower limit: the surface is resized to 1x500, while the application is
  // told the real 0x500.
  c.backend->window_event_at(c.t(10), 1, platform_window::Resized{0, 500});
  c.backend->call_at(c.t(15), [&](auto&) {
    auto& a = c.rt->state->arrastre.emplace();
    a.dato = 7;
    // A drag in progress is planted by hand. The two numbers stored after the handler, 3 and 4,
    // come back as its last two arguments.
    a.manejador.que = typename DragHandlerKind<int>::DraggableAt{
        fendrix_compositor::share<std::optional<int>(fendrix_compositor::DragPhase, float, float, float, float)>(
            [&](fendrix_compositor::DragPhase f, float dx, float dy, float x, float y) {
              fin.push_back({float(f), dx, dy, x, y});
              return std::optional<int>(40);
            }),
        3.0f, 4.0f};
  });
  c.backend->window_event_at(c.t(20), 1, platform_window::Focused{false});
  bool arrastre_despues = true;
  // Looks after the focus loss at 20 ms; the drag must be gone by then, or later moves would go on
  // feeding it.
  c.backend->call_at(c.t(25), [&](auto&) { arrastre_despues = c.rt->state->arrastre.has_value(); });
  c.correr();
  EXPECT_THAT(updates(c), ElementsAre("resize 1x500", "on_resize 0x500", "update 0", "update 40"));
  // Losing the focus calls the handler once, with phase 1 and no further movement, and its message
  // 40 is applied like one from an ordinary drag.
  EXPECT_THAT(fin, ElementsAre(std::array<float, 5>{1, 0, 0, 3, 4}));
  EXPECT_EQ(soltados, 0);
  EXPECT_FALSE(arrastre_despues);
}

}  // namespace
}  // namespace fendrix_ui
