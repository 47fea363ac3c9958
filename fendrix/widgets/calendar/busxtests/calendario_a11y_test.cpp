// The gallery's scene "calendario-rango" as an assistive technology sees
// it: March 2024, the range 12–18, limits 10 March 2024 to 30 June 2025.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using a11y_bus_test::eventually;
using a11y_bus_test::find_node;
using a11y_bus_test::has_state;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using fendrix_widget_testing::x::EnVentana;

TEST(CalendarioA11y, TableOfWeeksDayButtonsHeadingsAndArrows) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"calendario-rango"});
  ASSERT_TRUE(v.lista());
  Obj tabla;
  // The window's tree reaches the bus some time after the start, so the application and its table
  // are looked up afresh until both are there or 30 seconds pass.
  ASSERT_TRUE(eventually(
      [&] {
        Obj app = a11y_bus_test::find_app("velmor");
        if (app) tabla = find_node(app.get(), "table", "Días del mes");
        return bool(tabla);
      },
      std::chrono::seconds(30)))
      << v.salida();

  const std::vector<Obj> filas = a11y_bus_test::children(tabla.get());
  // The grid has 42 cells whatever the month, so there are six rows even if one holds no day.
  ASSERT_EQ(filas.size(), 6u);
  for (const Obj& f : filas) EXPECT_EQ(a11y_bus_test::role_name_of(f.get()), "table row");

  std::vector<Obj> dias;
  a11y_bus_test::find_all(tabla.get(), "push button", dias);
  ASSERT_EQ(dias.size(), 31u) << "the empty cells have no role";
  for (int d = 1; d <= 31; ++d) {
    // The buttons are expected in grid order, so day d is at index d − 1.
    const Obj& b = dias[std::size_t(d - 1)];
    EXPECT_EQ(name_of(b.get()), std::to_string(d) + " de marzo de 2024");
    // The lower limit disables 1 to 9; the upper one falls in 2025 and disables nothing here.
    EXPECT_EQ(has_state(b.get(), ATSPI_STATE_ENABLED), d >= 10) << d;
    // The two ends and the days between them all count as checked.
    EXPECT_EQ(has_state(b.get(), ATSPI_STATE_CHECKED), d >= 12 && d <= 18) << d;
  }
  const Obj frame = find_node(a11y_bus_test::find_app("velmor").get(), "frame");
  ASSERT_TRUE(frame);
  // With the year row on, month and year are separate headings rather than one "marzo 2024".
  EXPECT_TRUE(find_node(frame.get(), "heading", "marzo"));
  EXPECT_TRUE(find_node(frame.get(), "heading", "2024"));
  struct Flecha {
    const char* nombre;
    bool activa;
  };
  // An arrow is active when its target month has a day within the limits: April 2024 and March
  // 2025 do, while February 2024, March 2023, March 2014 and March 2034 do not.
  for (const Flecha& f : {Flecha{"Mes anterior", false}, {"Mes siguiente", true}, {"Año anterior", false},
                          {"Año siguiente", true}, {"Diez años atrás", false}, {"Diez años adelante", false}}) {
    const Obj b = find_node(frame.get(), "push button", f.nombre);
    ASSERT_TRUE(b) << f.nombre;
    EXPECT_EQ(has_state(b.get(), ATSPI_STATE_ENABLED), f.activa) << f.nombre;
  }
}

}  // namespace
