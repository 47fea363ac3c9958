// The gallery's scene "rail" as an assistive technology sees it: each rail's
// five tabs are page tabs named by their labels, each selectable and only the
// active one (tab 1) selected; none reads as checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using a11y_bus_test::eventually;
using a11y_bus_test::Obj;
using fendrix_widget_testing::x::EnVentana;

void page_tabs(AtspiAccessible* a, std::vector<Obj>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    if (a11y_bus_test::role_name_of(c.get()) == "page tab") {
      out.push_back(std::move(c));
    } else {
      page_tabs(c.get(), out);
    }
  }
}

TEST(DockRailA11y, PageTabsNamedByTheirLabelsOnlyTheActiveSelected) {
  a11y_bus_test::set_status("IsEnabled", true);
  EnVentana v({"rail"});
  ASSERT_TRUE(v.lista());
  std::vector<Obj> tabs;
  ASSERT_TRUE(eventually(
      [&] {
        tabs.clear();
        if (Obj app = a11y_bus_test::find_app("velmor")) page_tabs(app.get(), tabs);
        return tabs.size() == 10;
      },
      std::chrono::seconds(30)))
      << tabs.size() << " page tabs; " << v.salida();
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const std::size_t id = i % 5;
    EXPECT_EQ(a11y_bus_test::name_of(tabs[i].get()), "Pestaña " + std::to_string(id));
    EXPECT_EQ(a11y_bus_test::has_state(tabs[i].get(), ATSPI_STATE_SELECTED), id == 1) << i;
    EXPECT_TRUE(a11y_bus_test::has_state(tabs[i].get(), ATSPI_STATE_SELECTABLE)) << i;
    EXPECT_FALSE(a11y_bus_test::has_state(tabs[i].get(), ATSPI_STATE_CHECKED)) << i;
  }
}

}  // namespace
