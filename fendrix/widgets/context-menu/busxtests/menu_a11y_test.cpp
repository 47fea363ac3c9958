// The gallery's scene "menu" as an assistive technology sees it: the
// overlay's root is the push button that closes the menu, the rows are menu
// items named by their labels (the checked one a check menu item), the
// disabled one not enabled.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using a11y_bus_test::do_action;
using a11y_bus_test::eventually;
using a11y_bus_test::find_node;
using a11y_bus_test::has_state;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using fendrix_widget_testing::x::EnVentana;

TEST(MenuA11y, CloseButtonAndMenuItems) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"menu"});
  ASSERT_TRUE(v.lista());
  Obj app;
  ASSERT_TRUE(eventually(
      [&] {
        app = a11y_bus_test::find_app("velmor");
        return app && find_node(app.get(), "push button", "Cerrar el menú");
      },
      std::chrono::seconds(30)))
      << v.salida();
  Obj cerrar = find_node(app.get(), "push button", "Cerrar el menú");
  // Plain rows and the check row alike, in order.
  std::vector<Obj> items;
  const std::function<void(AtspiAccessible*)> filas = [&](AtspiAccessible* a) {
    for (auto& c : a11y_bus_test::children(a)) {
      if (!c) continue;
      AtspiAccessible* raw = c.get();
      const std::string rol = a11y_bus_test::role_name_of(raw);
      if (rol == "menu item" || rol == "check menu item") items.push_back(std::move(c));
      filas(raw);
    }
  };
  filas(cerrar.get());
  std::vector<std::string> nombres;
  for (const Obj& o : items) nombres.push_back(name_of(o.get()));
  // The panel's rows (the separator is no item), then the submenu's.
  EXPECT_EQ(nombres, (std::vector<std::string>{"Abrir", "Imprimir", "Borrar", "Cuadrícula", "Exportar", "Guardar",
                                               "PNG", "SVG", "PDF"}));
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(a11y_bus_test::role_name_of(items[3].get()), "check menu item");
  EXPECT_TRUE(has_state(items[3].get(), ATSPI_STATE_CHECKED)) << "Cuadrícula is checked";
  EXPECT_FALSE(has_state(items[1].get(), ATSPI_STATE_ENABLED)) << "Imprimir is disabled";
  EXPECT_TRUE(has_state(items[0].get(), ATSPI_STATE_ENABLED));
  EXPECT_TRUE(has_state(items[5].get(), ATSPI_STATE_ENABLED));

  ASSERT_TRUE(do_action(items[5].get(), "click"));
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "on_pick(6)");
  ASSERT_TRUE(do_action(cerrar.get(), "click"));
  ASSERT_TRUE(v.esperar_registro(2)) << v.salida();
  EXPECT_EQ(v.registro().back(), "on_close");
}

}  // namespace
