// The demo program as an assistive technology sees it: its own session bus
// with the accessibility bus, its own X server, libatspi as the client and
// the server's tools (xdotool, xwininfo) as the oracle for the window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <regex>

#include "client.hpp"
#include "demo/lanzador.hpp"

namespace fendrix_ui::demo {
namespace {

using a11y_bus_test::children;
using a11y_bus_test::do_action;
using a11y_bus_test::eventually;
using a11y_bus_test::extents;
using a11y_bus_test::find_node;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using a11y_bus_test::role_name_of;
using lanzador::buscar_ventana;
using lanzador::Child;
using lanzador::lanzar;
using lanzador::wait_exit;
using lanzador::wait_for_output;
using namespace std::chrono_literals;
using platform_window_testing::run_command;

// The window's top-left on the screen as xwininfo reports it.
std::array<int, 2> posicion_x(std::uint64_t w) {
  const std::string info = run_command({"xwininfo", "-id", std::to_string(w)}).output;
  std::smatch x, y;
  const std::regex rx("Absolute upper-left X: +(-?[0-9]+)"), ry("Absolute upper-left Y: +(-?[0-9]+)");
  if (!std::regex_search(info, x, rx) || !std::regex_search(info, y, ry)) return {-1, -1};
  return {std::stoi(x[1]), std::stoi(y[1])};
}

// What libatspi's listeners received: (event type, source name, detail 1,
// text), copied out of the callback.
struct Oido {
  std::string tipo, fuente;
  int detalle = 0;
  std::string texto;
  friend bool operator==(const Oido&, const Oido&) = default;
};
std::vector<Oido> g_oidos;
void al_oir(AtspiEvent* e, void*) {
  std::string texto = G_VALUE_HOLDS_STRING(&e->any_data) ? g_value_get_string(&e->any_data) : "";
  g_oidos.push_back({e->type ? e->type : "", name_of(e->source), e->detail1, std::move(texto)});
  g_boxed_free(ATSPI_TYPE_EVENT, e);
}
bool oido(const std::string& tipo, const std::function<bool(const Oido&)>& que) {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  return std::any_of(g_oidos.begin(), g_oidos.end(), [&](const Oido& o) { return o.tipo == tipo && que(o); });
}

// The demo's "[demo-a11y] vistas=V arboles=N" lines, one a frame: entry
// V - 1 holds the trees built before frame V began.
std::vector<int> arboles_antes_de(const Child& h) {
  const std::string s = h.output();
  const std::regex re("\\[demo-a11y\\] vistas=([0-9]+) arboles=([0-9]+)");
  std::vector<int> out;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
    const auto v = static_cast<std::size_t>(std::stoi((*it)[1]));
    if (v > out.size()) out.resize(v, -1);
    out[v - 1] = std::stoi((*it)[2]);
  }
  return out;
}

TEST(DemoA11y, TheDesktopSeesTheWindowAndItsWidgetsAndActsOnThem) {
  Child h = lanzar({"FENDRIX_DEMO_A11Y="});
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  // Away from the screen's corner, so that screen and window extents differ.
  run_command({"xdotool", "windowmove", "--sync", std::to_string(*w), "130", "70"});
  a11y_bus_test::set_status("IsEnabled", true);

  // The application appears when the bridge embeds it; its frame with the first tree.
  Obj frame;
  ASSERT_TRUE(eventually([&] {
    Obj app = a11y_bus_test::find_app("velmor");
    auto frames = app ? children(app.get()) : std::vector<Obj>{};
    if (frames.size() == 1) frame = std::move(frames[0]);
    return bool(frame);
  })) << h.output();
  EXPECT_EQ(name_of(frame.get()), "velmor · canvas (fendrix)");
  EXPECT_EQ(role_name_of(frame.get()), "frame");
  EXPECT_EQ(extents(frame.get(), ATSPI_COORD_TYPE_WINDOW), (std::array<int, 4>{0, 0, 1200, 860}));
  const auto [x, y] = posicion_x(*w);
  EXPECT_NE(x, 0);
  EXPECT_EQ(extents(frame.get(), ATSPI_COORD_TYPE_SCREEN), (std::array<int, 4>{x, y, 1200, 860}));

  Obj boton = find_node(frame.get(), "push button", "Nueva carta");
  Obj etiqueta = find_node(frame.get(), "label", "Sol en Aries");
  ASSERT_TRUE(boton);
  ASSERT_TRUE(etiqueta);

  Obj campo = find_node(frame.get(), "entry");
  ASSERT_TRUE(campo);
  AtspiText* texto = atspi_accessible_get_text_iface(campo.get());
  ASSERT_TRUE(texto);
  EXPECT_EQ(atspi_text_get_character_count(texto, nullptr), 10);
  EXPECT_EQ(a11y_bus_test::take(atspi_text_get_text(texto, 0, -1, nullptr)), "hola ñandú");
  g_object_unref(texto);
  Obj deslizador = find_node(frame.get(), "slider");
  ASSERT_TRUE(deslizador);
  AtspiValue* valor = atspi_accessible_get_value_iface(deslizador.get());
  ASSERT_TRUE(valor);
  EXPECT_EQ(atspi_value_get_current_value(valor, nullptr), 0.25);
  g_object_unref(valor);

  // A click through the bridge reaches update; the next frame renames the label.
  AtspiEventListener* oyente = atspi_event_listener_new(al_oir, nullptr, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(oyente, "object:property-change:accessible-name", nullptr));
  ASSERT_TRUE(do_action(boton.get(), "click"));
  EXPECT_TRUE(eventually([] {
    return oido("object:property-change:accessible-name", [](const Oido& o) { return o.texto == "Sol en Aries · 1"; });
  })) << h.output();
  atspi_accessible_clear_cache(etiqueta.get());
  EXPECT_EQ(name_of(etiqueta.get()), "Sol en Aries · 1");
  g_object_unref(oyente);

  // Switched off: the application leaves the desktop, and frames build no
  // tree. A frame whose line comes after the desktop lost the application
  // began after the switch-off; the line of the frame after it holds every
  // tree of the frames before, the line two frames later what those two built.
  a11y_bus_test::set_status("IsEnabled", false);
  ASSERT_TRUE(eventually([] { return !a11y_bus_test::find_app("velmor"); }));
  const std::size_t ya = arboles_antes_de(h).size();
  for (std::size_t v = ya + 1; v <= ya + 3; ++v) {
    // Each new size brings a frame; the next comes only when it has begun.
    run_command({"xdotool", "windowsize", std::to_string(*w), std::to_string(900 + v % 2), "700"});
    ASSERT_TRUE(eventually([&] { return arboles_antes_de(h).size() >= v; }, 60s)) << h.output();
  }
  const std::vector<int> arboles = arboles_antes_de(h);
  EXPECT_GT(arboles[ya], 0) << h.output();
  EXPECT_EQ(arboles[ya + 2], arboles[ya]) << h.output();

  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  ::unlink(h.output_path.c_str());
}

// Tab moves the runtime's focus to the button; the next tree says so.
TEST(DemoA11y, TabFocusesTheButton) {
  a11y_bus_test::set_status("IsEnabled", true);
  Child h = lanzar({});
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  Obj boton;
  ASSERT_TRUE(eventually([&] {
    Obj app = a11y_bus_test::find_app("velmor");
    if (app) boton = find_node(app.get(), "push button", "Nueva carta");
    return bool(boton);
  })) << h.output();
  EXPECT_FALSE(a11y_bus_test::has_state(boton.get(), ATSPI_STATE_FOCUSED));

  AtspiEventListener* oyente = atspi_event_listener_new(al_oir, nullptr, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(oyente, "object:state-changed:focused", nullptr));
  run_command({"xdotool", "windowfocus", "--sync", std::to_string(*w)});
  run_command({"xdotool", "key", "Tab"});
  EXPECT_TRUE(eventually([] {
    return oido("object:state-changed:focused",
                [](const Oido& o) { return o.fuente == "Nueva carta" && o.detalle == 1; });
  })) << h.output();
  atspi_accessible_clear_cache(boton.get());
  EXPECT_TRUE(a11y_bus_test::has_state(boton.get(), ATSPI_STATE_FOCUSED));
  g_object_unref(oyente);

  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  ::unlink(h.output_path.c_str());
}

// The subtree under `a`, depth first, as (object path, role, name): the
// path carries the node's id.
std::vector<std::array<std::string, 3>> arbol_de(AtspiAccessible* a) {
  std::vector<std::array<std::string, 3>> out;
  const std::function<void(AtspiAccessible*)> visitar = [&](AtspiAccessible* n) {
    out.push_back({ATSPI_OBJECT(n)->path ? ATSPI_OBJECT(n)->path : "", role_name_of(n), name_of(n)});
    for (auto& c : children(n))
      if (c) visitar(c.get());
  };
  visitar(a);
  return out;
}

// The overlay's panel, opened by the main tree's "Panel": its buttons reach
// the desktop after the main tree, act, and leave with it; the main tree's
// nodes stay as they were throughout.
TEST(DemoA11y, TheOverlaysPanelReachesTheDesktopAndLeavesIt) {
  a11y_bus_test::set_status("IsEnabled", true);
  Child h = lanzar({});
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  Obj frame, abrir;
  ASSERT_TRUE(eventually([&] {
    Obj app = a11y_bus_test::find_app("velmor");
    auto frames = app ? children(app.get()) : std::vector<Obj>{};
    if (frames.size() == 1 && (abrir = find_node(frames[0].get(), "push button", "Panel"))) frame = std::move(frames[0]);
    return bool(frame);
  })) << h.output();
  const auto principal = [&] {
    atspi_accessible_clear_cache(frame.get());
    auto hijos = children(frame.get());
    return hijos.empty() ? decltype(arbol_de(frame.get())){} : arbol_de(hijos[0].get());
  };
  const auto antes = principal();
  ASSERT_GT(antes.size(), 5u);

  AtspiEventListener* oyente = atspi_event_listener_new(al_oir, nullptr, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(oyente, "object:children-changed", nullptr));
  ASSERT_TRUE(do_action(abrir.get(), "click"));
  Obj panel, uno, dos;
  ASSERT_TRUE(eventually([&] {
    atspi_accessible_clear_cache(frame.get());
    auto hijos = children(frame.get());
    if (hijos.size() != 2 || !hijos[1]) return false;
    for (auto& c : children(hijos[1].get()))
      if (c && role_name_of(c.get()) == "panel") panel = std::move(c);
    if (!panel) return false;
    uno = find_node(panel.get(), "push button", "Uno");
    dos = find_node(panel.get(), "push button", "Dos");
    return uno && dos;
  })) << h.output();
  EXPECT_TRUE(a11y_bus_test::has_state(uno.get(), ATSPI_STATE_ENABLED));
  EXPECT_FALSE(a11y_bus_test::has_state(dos.get(), ATSPI_STATE_ENABLED));
  EXPECT_EQ(principal(), antes);

  ASSERT_TRUE(do_action(uno.get(), "click"));
  EXPECT_TRUE(wait_for_output(h, "demo: uno\n")) << h.output();

  // Closed: the window's second child goes, with the event that says so.
  g_oidos.clear();
  ASSERT_TRUE(do_action(abrir.get(), "click"));
  EXPECT_TRUE(eventually([] {
    return oido("object:children-changed:remove",
                [](const Oido& o) { return o.fuente == "velmor · canvas (fendrix)"; });
  })) << h.output();
  atspi_accessible_clear_cache(frame.get());
  EXPECT_EQ(children(frame.get()).size(), 1u);
  EXPECT_FALSE(find_node(frame.get(), "push button", "Uno"));
  EXPECT_EQ(principal(), antes);
  g_object_unref(oyente);

  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  ::unlink(h.output_path.c_str());
}

}  // namespace
}  // namespace fendrix_ui::demo
