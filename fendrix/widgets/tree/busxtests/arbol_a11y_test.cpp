// The gallery's scene "arbol" as an assistive technology sees it.
#include <gtest/gtest.h>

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

// Runs one window through two states of the same tree, expanded and then collapsed. The second
// half depends on the click made in the first, so the order of the steps matters.
TEST(ArbolA11y, TreeItemsStatesAndTogglesFollowTheModel) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"arbol"});
  ASSERT_TRUE(v.lista());
  Obj app;
  // The window and its accessible tree appear some time after launch, so the lookup is repeated
  // for up to 30 seconds; app is assigned inside the poll and keeps the last result.
  ASSERT_TRUE(eventually(
      [&] {
        app = a11y_bus_test::find_app("velmor");
        return app && find_node(app.get(), "tree");
      },
      std::chrono::seconds(30)))
      << v.salida();
  Obj arbol = find_node(app.get(), "tree");
  std::vector<Obj> items;
  a11y_bus_test::find_all(arbol.get(), "tree item", items);
  ASSERT_GE(items.size(), 10u);
  EXPECT_EQ(name_of(items[0].get()), "Nodo 0");
  EXPECT_EQ(name_of(items[4].get()), "Nodo 4");
  EXPECT_TRUE(has_state(items[2].get(), ATSPI_STATE_SELECTED)) << "node 2 is selected";
  EXPECT_FALSE(has_state(items[2].get(), ATSPI_STATE_CHECKED));
  EXPECT_FALSE(has_state(items[1].get(), ATSPI_STATE_SELECTED));
  EXPECT_TRUE(has_state(items[1].get(), ATSPI_STATE_FOCUSABLE));
  EXPECT_TRUE(has_state(items[0].get(), ATSPI_STATE_EXPANDABLE));
  EXPECT_TRUE(has_state(items[0].get(), ATSPI_STATE_EXPANDED));
  EXPECT_FALSE(has_state(items[3].get(), ATSPI_STATE_EXPANDABLE)) << "node 3 is a leaf";

  // The toggle is named "Plegar " or "Desplegar " plus the row's label, so finding it by this name
  // also shows that the row is expanded.
  Obj plegar = find_node(arbol.get(), "push button", "Plegar Nodo 0");
  ASSERT_TRUE(plegar);
  ASSERT_TRUE(do_action(plegar.get(), "click"));
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "plegar Nodo 0");
  // The next tree: the toggle renamed, node 0 collapsed, its branch gone.
  Obj desplegar;
  ASSERT_TRUE(eventually([&] {
    // libatspi caches what it has read; without clearing it, each retry could see the old children
    // and never find the renamed toggle.
    atspi_accessible_clear_cache(arbol.get());
    desplegar = find_node(arbol.get(), "push button", "Desplegar Nodo 0");
    return bool(desplegar);
  })) << v.salida();
  std::vector<Obj> despues;
  a11y_bus_test::find_all(arbol.get(), "tree item", despues);
  ASSERT_GE(despues.size(), 2u);
  EXPECT_TRUE(has_state(despues[0].get(), ATSPI_STATE_COLLAPSED));
  // Nodo 10 now comes straight after node 0, where Nodo 1 stood before.
  EXPECT_EQ(name_of(despues[1].get()), "Nodo 10");
}

}  // namespace
