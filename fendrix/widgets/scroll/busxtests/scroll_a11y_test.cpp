// The gallery's scene "scroll" as an assistive technology sees it, started
// at offset 300: the thumb spans 120–280 of the track, over its centre, so
// the track's click action (a click at the centre) has nothing to send.
#include <gtest/gtest.h>

#include "client.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using a11y_bus_test::do_action;
using a11y_bus_test::eventually;
using a11y_bus_test::find_node;
using a11y_bus_test::Obj;
using fendrix_widget_testing::x::EnVentana;

TEST(ScrollA11y, TheTrackIsASliderWhoseCentreClickSendsNothing) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"scroll", "300"});
  ASSERT_TRUE(v.lista());
  Obj pista;
  ASSERT_TRUE(eventually(
      [&] {
        Obj app = a11y_bus_test::find_app("velmor");
        if (app) pista = find_node(app.get(), "slider", "Barra de desplazamiento");
        return bool(pista);
      },
      std::chrono::seconds(30)))
      << v.salida();
  ASSERT_TRUE(do_action(pista.get(), "click"));
  // Still responsive: a wheel step after the action is the first thing logged.
  v.rueda(250, 300, 5);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro(), (std::vector<std::string>{"+48"})) << v.salida();
}

}  // namespace
