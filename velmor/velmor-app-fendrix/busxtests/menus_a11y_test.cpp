// The chrome demo's open menus as an assistive technology sees them: each
// row a menu item named by its label (a marked one a check or radio menu
// item, its mark a state), the disabled one not enabled, and
// xdotool's clicks at an item's extents coming back as the demo's "msg …"
// lines. Each scene is captured and saved.
#include <array>
#include <string>
#include <vector>

#include "client.hpp"

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace menus_a11y_prueba {

using a11y_bus_test::eventually;
using a11y_bus_test::find_all;
using a11y_bus_test::extents;
using a11y_bus_test::find_node;
using a11y_bus_test::has_state;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using velmor_chrome_demo_x::Demo;

// The open menu's items, once the desktop shows the menu.
struct Menu {
  Obj cerrar;
  std::vector<Obj> items;
  std::vector<std::string> nombres() const {
    std::vector<std::string> out;
    for (const Obj& o : items) out.push_back(name_of(o.get()));
    return out;
  }
  const Obj* item(const std::string& nombre) const {
    for (const Obj& o : items)
      if (name_of(o.get()) == nombre) return &o;
    return nullptr;
  }
};

// The menu's entries in order, plain, check and radio ones alike.
void items_de(AtspiAccessible* a, std::vector<Obj>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    AtspiAccessible* raw = c.get();
    const std::string rol = a11y_bus_test::role_name_of(raw);
    if (rol == "menu item" || rol == "check menu item" || rol == "radio menu item") out.push_back(std::move(c));
    items_de(raw, out);
  }
}

Menu menu_abierto(const Demo& demo) {
  Menu m;
  EXPECT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    if (app) m.cerrar = find_node(app.get(), "push button", "Cerrar el menú");
    return bool(m.cerrar);
  })) << demo.h.output();
  if (m.cerrar) items_de(m.cerrar.get(), m.items);
  return m;
}

// A click at the middle of the item's extents.
void clic_en(Demo& demo, const Obj& item) {
  const auto [x, y, w, h] = extents(item.get());
  demo.clic(static_cast<float>(x + w / 2), static_cast<float>(y + h / 2));
}

// The frame once the menu's panel (its title row, clear of text) is painted,
// saved under the scene's name.
platform_gpu_testing::Screenshot foto(Demo& demo, const std::string& escena, float panel_x, float panel_y) {
  const auto th = velmor_chrome_demo::modelo(escena).theme;
  return demo.foto(escena, [&](const platform_gpu_testing::Screenshot& s) {
    return s.width > panel_x + 240 && velmor_chrome_demo_x::cerca(s.at(panel_x + 220, panel_y + 14), th.bg_panel, 14);
  });
}

class MenusA11y : public ::testing::Test {
 protected:
  void SetUp() override { a11y_bus_test::set_status("IsEnabled", true); }
};

TEST_F(MenusA11y, ArchivoItemsAndClicks) {
  Demo demo("menu-archivo");
  ASSERT_TRUE(demo.d);
  const Menu m = menu_abierto(demo);
  EXPECT_EQ(m.nombres(), (std::vector<std::string>{"Nueva carta (ejemplo)", "Guardar carta en biblioteca",
                                                   "Duplicar carta actual", "Recargar desde disco", "Imprimir hoja…",
                                                   "Eliminar selección"}));
  ASSERT_EQ(m.items.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(has_state(m.items[i].get(), ATSPI_STATE_ENABLED)) << i;
  EXPECT_FALSE(has_state(m.items[5].get(), ATSPI_STATE_ENABLED));
  foto(demo, "menu-archivo", 84, 30);

  clic_en(demo, m.items[4]);
  EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 38 0 5\n")) << demo.h.output();
  demo.clic(1000, 700);
  EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 42\n")) << demo.h.output();
}

TEST_F(MenusA11y, VistaInPrintMode) {
  Demo demo("menu-vista");
  ASSERT_TRUE(demo.d);
  const Menu m = menu_abierto(demo);
  // One choice of a group: a radio menu item whose mark is its state.
  const Obj* impresion = m.item("Modo impresión (B/N)");
  ASSERT_NE(impresion, nullptr) << ::testing::PrintToString(m.nombres());
  EXPECT_EQ(a11y_bus_test::role_name_of(impresion->get()), "radio menu item");
  EXPECT_TRUE(has_state(impresion->get(), ATSPI_STATE_CHECKED));
  const Obj* oscuro = m.item("Tema oscuro");
  ASSERT_NE(oscuro, nullptr);
  EXPECT_FALSE(has_state(oscuro->get(), ATSPI_STATE_CHECKED));
  EXPECT_EQ(m.items.size(), 18u);  // 21 entries, 3 of them separators
  foto(demo, "menu-vista", 252, 30);
  clic_en(demo, *impresion);
  EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 38 2 20\n")) << demo.h.output();
}

TEST_F(MenusA11y, ChartAndTreeContextMenus) {
  struct Caso {
    std::string escena;
    std::vector<std::string> nombres;
    std::string pulsar, mensaje;
    float x, y;
  };
  for (const Caso& c : std::vector<Caso>{
           {"ctx-rueda",
            {"Aspectos menores", "Etiquetas de coordenadas", "Dial 3D", "Cruz ascensional", "Duplicar carta"},
            "Duplicar carta",
            "msg 44 5\n",
            500,
            300},
           {"ctx-arbol", {"Nueva carta", "Renombrar", "Cortar", "Eliminar contacto"}, "Cortar", "msg 47 3\n",
            232 * 0.45f, 26 + 75}}) {
    SCOPED_TRACE(c.escena);
    Demo demo(c.escena);
    ASSERT_TRUE(demo.d);
    const Menu m = menu_abierto(demo);
    EXPECT_EQ(m.nombres(), c.nombres);
    foto(demo, c.escena, c.x, c.y);
    const Obj* item = m.item(c.pulsar);
    ASSERT_NE(item, nullptr);
    clic_en(demo, *item);
    EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, c.mensaje)) << demo.h.output();
    demo.clic(1100, 800);
    EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 45\n")) << demo.h.output();
  }
}

// In a 640 × 480 window "Ayuda", whose title sits at x 504, still opens
// wholly inside the window.
TEST_F(MenusA11y, AyudaInsideASmallWindow) {
  Demo demo("menu-ayuda-chica");
  ASSERT_TRUE(demo.d);
  demo.xdo({"windowsize", "--sync", std::to_string(demo.w), "640", "480"});
  ASSERT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 13 640 480\n")) << demo.h.output();
  std::array<int, 4> e{};
  const bool dentro = eventually([&] {
    const Menu m = menu_abierto(demo);
    if (m.items.size() != 1) return false;
    atspi_accessible_clear_cache(m.items[0].get());
    e = extents(m.items[0].get());
    return e[0] >= 0 && e[1] >= 0 && e[0] + e[2] <= 640 && e[1] + e[3] <= 480 && e[2] > 0;
  });
  EXPECT_TRUE(dentro) << e[0] << " " << e[1] << " " << e[2] << " " << e[3] << "\n" << demo.h.output();
  foto(demo, "menu-ayuda-chica", 640 - 268 - 4, 30);
}

}  // namespace menus_a11y_prueba
