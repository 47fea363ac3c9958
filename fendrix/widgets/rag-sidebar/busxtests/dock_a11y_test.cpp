// The gallery's scene "dock" as an assistive technology sees it: the two
// rails' ten page tabs named by their teeth's labels, none selected while
// nothing is open, and a push button "Opciones de disposición" above each
// rail; once the left rail's "Análisis" is clicked, that tab selected, the
// drawer header's push buttons "Buscar" and "Opciones de disposición" and
// its title text "Análisis".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

// Its own namespace: the unity batch puts the scene tests' files together.
namespace {
namespace escena_dock {

using a11y_bus_test::eventually;
using a11y_bus_test::Obj;
using fendrix_widget_testing::x::EnVentana;

// Every node below `a`, depth first.
void todos(AtspiAccessible* a, std::vector<Obj>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    todos(c.get(), out);
    out.push_back(std::move(c));
  }
}

std::vector<Obj> nodos() {
  std::vector<Obj> out;
  if (Obj app = a11y_bus_test::find_app("velmor")) todos(app.get(), out);
  return out;
}

std::vector<std::string> nombres(const std::vector<Obj>& v, const std::string& rol) {
  std::vector<std::string> out;
  for (const Obj& o : v)
    if (a11y_bus_test::role_name_of(o.get()) == rol) out.push_back(a11y_bus_test::name_of(o.get()));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> marcadas(const std::vector<Obj>& v) {
  std::vector<std::string> out;
  for (const Obj& o : v)
    if (a11y_bus_test::role_name_of(o.get()) == "page tab" && a11y_bus_test::has_state(o.get(), ATSPI_STATE_SELECTED))
      out.push_back(a11y_bus_test::name_of(o.get()));
  return out;
}

// Both rails' labels, sorted as nombres() sorts.
std::vector<std::string> pestanas() {
  std::vector<std::string> v;
  for (int lado = 0; lado < 2; ++lado)
    for (const char* l : {"Biblioteca", "Principal", "Análisis", "Astronomía", "Sistema"}) v.emplace_back(l);
  std::sort(v.begin(), v.end());
  return v;
}

TEST(RagSidebarDockA11y, RailTabsDottedButtonsThenTheOpenDrawer) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"dock"});
  ASSERT_TRUE(v.lista());
  std::vector<Obj> todo;
  ASSERT_TRUE(eventually(
      [&] {
        todo = nodos();
        return nombres(todo, "page tab") == pestanas();
      },
      std::chrono::seconds(30)))
      << nombres(todo, "page tab").size() << " page tabs; " << v.salida();
  EXPECT_TRUE(marcadas(todo).empty());
  EXPECT_EQ(nombres(todo, "push button"),
            (std::vector<std::string>{"Opciones de disposición", "Opciones de disposición"}));

  // The left rail's third tooth.
  v.clic(20, 120);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "izquierda: Activate(2)");
  // The drawer's header, and the right rail's dotted button still there.
  const std::vector<std::string> botones = {"Buscar", "Opciones de disposición", "Opciones de disposición"};
  auto listo = [&] {
    return marcadas(todo) == std::vector<std::string>{"Análisis"} && nombres(todo, "page tab") == pestanas() &&
           nombres(todo, "push button") == botones;
  };
  EXPECT_TRUE(eventually(
      [&] {
        todo = nodos();
        return listo();
      },
      std::chrono::seconds(30)))
      << ::testing::PrintToString(nombres(todo, "page tab")) << " selected "
      << ::testing::PrintToString(marcadas(todo)) << " buttons " << ::testing::PrintToString(nombres(todo, "push button"));
  // The title: a node named "Análisis" that is not the tab.
  std::size_t titulos = 0;
  for (const Obj& o : todo)
    if (a11y_bus_test::name_of(o.get()) == "Análisis" && a11y_bus_test::role_name_of(o.get()) != "page tab") ++titulos;
  EXPECT_EQ(titulos, 1u);
}

}  // namespace escena_dock
}  // namespace
