// The chrome demo's library scenes as an assistive technology and a pointer
// meet them: the tree's items named in order with their expanded states, the
// toolbar's icon buttons named, xdotool's clicks at an item's extents coming
// back as the demo's "msg …" lines; and in a window narrower than both
// drawers, the centre running from rail to rail. Each scene is captured and
// saved.
#include <array>
#include <string>
#include <vector>

#include "client.hpp"

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace biblioteca_a11y_prueba {

using a11y_bus_test::eventually;
using a11y_bus_test::find_all;
using a11y_bus_test::extents;
using a11y_bus_test::find_node;
using a11y_bus_test::has_state;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using velmor_chrome_demo_x::cerca;
using velmor_chrome_demo_x::Demo;
namespace cd = velmor_chrome_demo;

void clic_en(Demo& demo, const Obj& o, int boton = 1) {
  const auto [x, y, w, h] = extents(o.get());
  demo.clic(static_cast<float>(x + w / 2), static_cast<float>(y + h / 2), boton);
}

// The tree once the desktop shows it with all six rows.
struct Arbol {
  Obj arbol;
  std::vector<Obj> items;
  std::vector<std::string> nombres() const {
    std::vector<std::string> out;
    for (const Obj& o : items) out.push_back(name_of(o.get()));
    return out;
  }
};

Arbol arbol_de(const Demo& demo) {
  Arbol a;
  EXPECT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    if (!app) return false;
    a.arbol = find_node(app.get(), "tree");
    a.items.clear();
    if (a.arbol) find_all(a.arbol.get(), "tree item", a.items);
    return a.items.size() == 6;
  })) << demo.h.output();
  return a;
}

// A push button of the application by its name.
Obj boton(const std::string& nombre) {
  Obj b;
  eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    if (app) b = find_node(app.get(), "push button", nombre);
    return bool(b);
  });
  return b;
}

class BibliotecaA11y : public ::testing::Test {
 protected:
  void SetUp() override { a11y_bus_test::set_status("IsEnabled", true); }
};

TEST_F(BibliotecaA11y, TreeItemsToolbarAndClicks) {
  Demo demo("biblioteca");
  ASSERT_TRUE(demo.d);
  const auto th = cd::modelo("biblioteca").theme;
  // Both drawers painted: the tree's panel left of the centre, the tools'
  // right of it (the 40-px rails at the window's edges).
  const auto dos = [&](const platform_gpu_testing::Screenshot& s) {
    return s.width >= 1200 && cerca(s.at(150, 400), th.bg_panel, 6) && cerca(s.at(1000, 700), th.bg_panel, 6);
  };
  EXPECT_TRUE(dos(demo.foto("biblioteca", dos))) << "both drawers painted";

  const Arbol a = arbol_de(demo);
  ASSERT_EQ(a.nombres(), (std::vector<std::string>{"Cartas", "Ana", "Ana natal", "Ana tránsito", "Beto", "Beto natal"}));
  for (std::size_t i : {0u, 1u, 4u}) EXPECT_TRUE(has_state(a.items[i].get(), ATSPI_STATE_EXPANDED)) << i;
  for (std::size_t i : {2u, 3u, 5u}) {
    EXPECT_FALSE(has_state(a.items[i].get(), ATSPI_STATE_EXPANDED)) << i;
    EXPECT_FALSE(has_state(a.items[i].get(), ATSPI_STATE_EXPANDABLE)) << i;
  }
  EXPECT_TRUE(boton("Plegar Cartas")) << "the root group's toggle";
  for (const char* nombre : {"Renombrar", "Cortar", "Pegar", "Eliminar"}) {
    const Obj b = boton(nombre);
    ASSERT_TRUE(b) << nombre;
    // Nothing is selected or cut: each of them has nothing to act on.
    EXPECT_FALSE(has_state(b.get(), ATSPI_STATE_ENABLED)) << nombre;
  }

  clic_en(demo, a.items[3]);
  EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 16 h:2\n")) << demo.h.output();
  clic_en(demo, a.items[1], 3);
  EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 46 c:ana\n")) << demo.h.output();

  // The muted "carta" says nothing; "grupo", clicked after it, is heard, so
  // the first click had its turn.
  const Obj carta = boton("carta");
  const Obj grupo = boton("grupo");
  ASSERT_TRUE(carta && grupo);
  EXPECT_FALSE(has_state(carta.get(), ATSPI_STATE_ENABLED));
  const std::size_t antes = demo.h.output().size();
  clic_en(demo, carta);
  clic_en(demo, grupo);
  EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 18\n")) << demo.h.output();
  EXPECT_THAT(velmor_chrome_demo_x::salida_desde(demo, antes), ::testing::Not(::testing::HasSubstr("msg 68")));
}

// At 900 wide neither drawer shows; the centre's background meets each rail.
TEST_F(BibliotecaA11y, NarrowWindowClosesBothDrawers) {
  Demo demo("angosta");
  ASSERT_TRUE(demo.d);
  arbol_de(demo);
  demo.xdo({"windowsize", "--sync", std::to_string(demo.w), "900", "860"});
  ASSERT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 13 900 860\n")) << demo.h.output();
  EXPECT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    return app && !find_node(app.get(), "tree");
  })) << "the tree's drawer closed";

  const auto th = cd::modelo("angosta").theme;
  const int y = 460;
  const auto s = demo.foto("angosta", [&](const platform_gpu_testing::Screenshot& f) {
    return f.width == 900 && cerca(f.at(42, y), th.bg_app) && cerca(f.at(857, y), th.bg_app);
  });
  ASSERT_EQ(s.width, 900u);
  EXPECT_TRUE(cerca(s.at(42, y), th.bg_app)) << "the centre next to the left rail";
  EXPECT_TRUE(cerca(s.at(857, y), th.bg_app)) << "the centre next to the right rail";
  EXPECT_FALSE(cerca(s.at(20, y), th.bg_app)) << "the left rail";
  EXPECT_FALSE(cerca(s.at(880, y), th.bg_app)) << "the right rail";
}

}  // namespace biblioteca_a11y_prueba
