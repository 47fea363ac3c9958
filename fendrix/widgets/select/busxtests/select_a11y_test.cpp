// The gallery's scene "select" as an assistive technology sees it: each
// row a push button named by its label, the selected ones checked.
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

// Opens the scene in a window, finds its rows through the accessibility bus, compares names and
// checked states, then activates one row and reads the pick from the log. Accessibility is enabled
// before the window opens.
TEST(SelectA11y, RowsArePushButtonsTheSelectedChecked) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"select"});
  ASSERT_TRUE(v.lista());
  Obj app;
  // The tree appears asynchronously, so the lookup repeats until the "Lima" row exists, for up to
  // 30 seconds.
  ASSERT_TRUE(eventually(
      [&] {
        app = a11y_bus_test::find_app("velmor");
        return app && find_node(app.get(), "push button", "Lima");
      },
      std::chrono::seconds(30)))
      << v.salida();
  std::vector<Obj> botones;
  a11y_bus_test::find_all(app.get(), "push button", botones);
  // Fatal, since the code below indexes up to twelve buttons.
  ASSERT_EQ(botones.size(), 12u);
  const char* kNombres[] = {"Lima",     "Limache", "Limbani",  "Limoncocha", "Limón",  "Limburgo",
                            "Limerick", "Limoges", "Limassol", "Limpopo",    "Limuru", "Limbe"};
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(name_of(botones[i].get()), kNombres[i]) << i;
    EXPECT_EQ(has_state(botones[i].get(), ATSPI_STATE_CHECKED), i == 2 || i == 5) << i;
  }
  ASSERT_TRUE(do_action(botones[4].get(), "click"));
  // Wait for the entry first: back() on an empty log would be undefined.
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "on_pick(4)");
}

}  // namespace
