// The gallery's scene "controles" as an assistive technology sees it.
#include <gtest/gtest.h>

#include "client.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using a11y_bus_test::eventually;
using a11y_bus_test::find_node;
using a11y_bus_test::has_state;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using fendrix_widget_testing::x::EnVentana;

TEST(ControlesA11y, TabsSwitchesBadgeAndSlider) {
  // Set before the gallery's window is created, so the accessibility status is already on when the
  // scene comes up.
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"controles"});
  ASSERT_TRUE(v.lista());
  Obj frame;
  // Polls for up to 30 s. The frame counts as found only once it holds a slider, so the searches
  // below don't run on a tree that is still empty. It is declared outside the lambda because they
  // all start from it.
  ASSERT_TRUE(eventually(
      [&] {
        Obj app = a11y_bus_test::find_app("velmor");
        if (app) frame = find_node(app.get(), "frame");
        return frame && find_node(frame.get(), "slider");
      },
      std::chrono::seconds(30)))
      << v.salida();

  std::vector<Obj> pestanas;
  a11y_bus_test::find_all(frame.get(), "page tab", pestanas);
  // Fatal on a mismatch, since the loop indexes three entries.
  ASSERT_EQ(pestanas.size(), 3u);
  const char* nombres[] = {"Uno", "Dos", "Tres"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(name_of(pestanas[i].get()), nombres[i]);
    // Only the second tab is selected, and selection must not show up as the checked state too.
    EXPECT_EQ(has_state(pestanas[i].get(), ATSPI_STATE_SELECTED), i == 1) << i;
    EXPECT_FALSE(has_state(pestanas[i].get(), ATSPI_STATE_CHECKED)) << i;
  }

  std::vector<Obj> botones;
  a11y_bus_test::find_all(frame.get(), "push button", botones);
  ASSERT_EQ(botones.size(), 3u) << "the three switches";
  EXPECT_FALSE(has_state(botones[0].get(), ATSPI_STATE_CHECKED)) << "p = 0";
  // The switch reports pressed from 0.5 upwards, so the halfway position already counts as on.
  EXPECT_TRUE(has_state(botones[1].get(), ATSPI_STATE_CHECKED)) << "p = 0.5";
  EXPECT_TRUE(has_state(botones[2].get(), ATSPI_STATE_CHECKED)) << "p = 1";

  std::vector<Obj> estados;
  a11y_bus_test::find_all(frame.get(), "status bar", estados);
  ASSERT_EQ(estados.size(), 4u) << "the count pills; the dots have no role";
  EXPECT_EQ(name_of(estados[3].get()), "100") << "the full count behind \"99+\"";

  Obj deslizador = find_node(frame.get(), "slider", "Rotación");
  ASSERT_TRUE(deslizador);
  // The interface comes back as a reference the caller owns, released at the end of the test.
  AtspiValue* valor = atspi_accessible_get_value_iface(deslizador.get());
  ASSERT_TRUE(valor);
  // The text is what format_value makes of 90; the number is read separately through the same
  // interface.
  EXPECT_EQ(a11y_bus_test::take(atspi_value_get_text(valor, nullptr)), "90.0");
  EXPECT_EQ(atspi_value_get_current_value(valor, nullptr), 90.0);
  g_object_unref(valor);
}

}  // namespace
