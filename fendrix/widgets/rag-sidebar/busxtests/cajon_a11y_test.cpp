// The gallery's scene "cajon" as an assistive technology sees it: push
// buttons "Buscar" and "Opciones de disposición"; after "Buscar" is pressed,
// "Cerrar el buscador" (checked) and an entry; the popup's segments are page
// tabs, one selected per group of two and none checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using a11y_bus_test::eventually;
using a11y_bus_test::Obj;
using fendrix_widget_testing::x::EnVentana;

void con_rol(AtspiAccessible* a, const std::string& rol, std::vector<Obj>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    const bool es = a11y_bus_test::role_name_of(c.get()) == rol;
    con_rol(c.get(), rol, out);
    if (es) out.push_back(std::move(c));
  }
}

std::vector<Obj> buscar(const std::string& rol) {
  std::vector<Obj> out;
  if (Obj app = a11y_bus_test::find_app("velmor")) con_rol(app.get(), rol, out);
  return out;
}

bool hay(const std::vector<Obj>& v, const std::string& nombre) {
  for (const Obj& o : v)
    if (a11y_bus_test::name_of(o.get()) == nombre) return true;
  return false;
}

TEST(RagSidebarA11y, ButtonsEntryAndPopupTabs) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"cajon"});
  ASSERT_TRUE(v.lista());
  std::vector<Obj> botones;
  ASSERT_TRUE(eventually(
      [&] {
        botones = buscar("push button");
        return hay(botones, "Buscar") && hay(botones, "Opciones de disposición");
      },
      std::chrono::seconds(30)))
      << botones.size() << " push buttons; " << v.salida();

  std::vector<Obj> tabs;
  ASSERT_TRUE(eventually(
      [&] {
        tabs = buscar("page tab");
        return tabs.size() == 8;
      },
      std::chrono::seconds(30)))
      << tabs.size() << " page tabs";
  // One selected per group: the labels of the default state's options.
  std::vector<std::string> marcadas;
  for (const Obj& t : tabs) {
    if (a11y_bus_test::has_state(t.get(), ATSPI_STATE_SELECTED)) marcadas.push_back(a11y_bus_test::name_of(t.get()));
    EXPECT_FALSE(a11y_bus_test::has_state(t.get(), ATSPI_STATE_CHECKED)) << a11y_bus_test::name_of(t.get());
  }
  std::sort(marcadas.begin(), marcadas.end());
  EXPECT_EQ(marcadas, (std::vector<std::string>{"Adentro", "Fijo", "Nunca", "Un paso"}));

  v.clic(247, 19);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  std::vector<Obj> cerrar;
  ASSERT_TRUE(eventually(
      [&] {
        cerrar = buscar("push button");
        return hay(cerrar, "Cerrar el buscador");
      },
      std::chrono::seconds(30)));
  for (const Obj& b : cerrar) {
    if (a11y_bus_test::name_of(b.get()) == "Cerrar el buscador") {
      EXPECT_TRUE(a11y_bus_test::has_state(b.get(), ATSPI_STATE_CHECKED));
    }
  }
  EXPECT_TRUE(eventually([&] { return !buscar("entry").empty(); }, std::chrono::seconds(30))) << "the open box";
}

}  // namespace
