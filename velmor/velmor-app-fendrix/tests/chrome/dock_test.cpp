// The dock sidebars' choices read from the model, their views laid out
// headless at 1200 × 860, and the widget's messages turned into the
// application's.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/chrome/dock.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "volka_localize/localize.hpp"

namespace dock_prueba {

namespace dk = velmor_app_fendrix::chrome::dock;
namespace mdl = velmor_app_fendrix::model;
namespace rst = fendrix_widget_rag_sidebar::state;
using fendrix_widget_testing::Busca;
using mdl::DockItem;
using mdl::Msg;
using DockCuadro = fendrix_widget_testing::Cuadro<Msg>;

// The lookups below use es-PE texts such as "Dientes", so a locale that fails to load stops the
// test before its body runs. gtest builds a new fixture for each test, so changes to m never reach
// the next one.
class Dock : public testing::Test {
 protected:
  mdl::Model m;
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

TEST_F(Dock, ASideWithNothingOrHiddenHasNoView) {
  EXPECT_TRUE(dk::dock_sidebar(0, m, m.theme));
  EXPECT_TRUE(dk::dock_sidebar(1, m, m.theme));
  // The sides lose their view by different routes: side 0 through an empty item list, side 1
  // through tools_open with its list left alone.
  m.dock_left.clear();
  m.tools_open = false;
  EXPECT_FALSE(dk::dock_sidebar(0, m, m.theme));
  EXPECT_FALSE(dk::dock_sidebar(1, m, m.theme));
}

TEST_F(Dock, TeethInItemOrderAndTheStoredListsFirstAsActive) {
  m.dock_right = {DockItem::Sistema, DockItem::Principal};
  // With no active item stored, the drawer falls back to the first entry of the stored list,
  // Sistema, while the teeth follow the items' own order, which puts Principal first. Sorting the
  // stored list would change which drawer opens.
  m.dock_active_right = mdl::kDockNinguno;
  EXPECT_EQ(dk::dock_teeth(1, m), (std::vector<DockItem>{DockItem::Principal, DockItem::Sistema}));
  EXPECT_EQ(dk::dock_effective(1, m), DockItem::Sistema);
  // The rail shows them in that order, the drawer is Sistema's.
  const DockCuadro c(*dk::dock_sidebar(1, m, m.theme), 1200, 860);
  const auto p = c.rect(Busca::etiqueta("Principal")), s = c.rect(Busca::etiqueta("Sistema"));
  ASSERT_TRUE(p && s);
  EXPECT_LT(p->y, s->y);

  // An item moved to the other side no longer counts on this one.
  m.dock_left = {DockItem::Arbol, DockItem::Analisis};
  m.dock_right = {DockItem::Principal, DockItem::Sistema};
  // Analisis is in the left list, so the right side's stored choice is stale and gives way to the
  // first item of its own list.
  m.dock_active_right = DockItem::Analisis;
  EXPECT_EQ(dk::dock_effective(1, m), DockItem::Principal);
}

TEST_F(Dock, WhichDrawersShow) {
  struct Caso {
    float ancho;
    std::uint8_t drawer;
    bool delegado, izquierda, derecha;
  };
  // At 920 both sides are open with no drawer chosen; at 919.9 a side is open only when `drawer`
  // names it. With delegate_sidebar set, width 1200 no longer opens both: drawer 1 leaves side 0
  // closed. The delegated row must stay last, because the checks after the loop use the model it
  // leaves.
  for (const Caso& c : std::vector<Caso>{{920.0f, mdl::kSinCajon, false, true, true},
                                         {919.9f, 0, false, true, false},
                                         {919.9f, mdl::kSinCajon, false, false, false},
                                         {1200.0f, 1, false, true, true},  // wide: `drawer` has no effect
                                         {1200.0f, 1, true, false, true}}) {
    m.window_size = {c.ancho, 860.0f};
    m.drawer = c.drawer;
    m.delegate_sidebar = c.delegado;
    EXPECT_EQ(dk::dock_drawer_open(0, m), c.izquierda) << c.ancho << " " << int(c.drawer);
    EXPECT_EQ(dk::dock_drawer_open(1, m), c.derecha) << c.ancho << " " << int(c.drawer);
  }
  // Delegated: a closed side yields nothing, an open one only its drawer,
  // as wide as its state says.
  EXPECT_FALSE(dk::dock_sidebar(0, m, m.theme));
  const auto cajon = dk::dock_sidebar(1, m, m.theme);
  ASSERT_TRUE(cajon);
  EXPECT_EQ(cajon->style.size.width, fendrix_layout::Dimension::length(m.right_sidebar.width));
}

TEST_F(Dock, TheWidgetsMessagesBecomeTheApplications) {
  const auto click = [](const Msg& msg) -> std::optional<std::pair<int, int>> {
    const auto* d = std::get_if<mdl::msg::DockClick>(&msg);
    if (!d) return std::nullopt;
    return std::pair{static_cast<int>(d->item), static_cast<int>(d->rail)};
  };
  EXPECT_EQ(click(dk::dock_msg(1, rst::Activate{7})), (std::pair{0, 1}));
  EXPECT_EQ(click(dk::dock_msg(0, rst::Activate{3})), (std::pair{3, 0}));
  const Msg s = dk::dock_msg(1, rst::ResizeBy{12.0f});
  const auto* sb = std::get_if<mdl::msg::Sidebar>(&s);
  ASSERT_TRUE(sb);
  EXPECT_EQ(sb->rail, 1);
  EXPECT_TRUE(std::holds_alternative<rst::ResizeBy>(sb->ev));

  // A tooth dropped on the right rail.
  const DockCuadro c(*dk::dock_sidebar(1, m, m.theme), 1200, 860);
  std::optional<Msg> soltado;
  // The first drop handler in tree order is called by hand with 0, and that number must come back
  // as the item moved.
  for (const auto& n : c.base().m.nodes)
    if (n.rare().on_drop && !soltado) soltado = (*n.rare().on_drop)(0);
  ASSERT_TRUE(soltado);
  const auto* mv = std::get_if<mdl::msg::DockMoveTo>(&*soltado);
  ASSERT_TRUE(mv);
  EXPECT_EQ(mv->rail, 1);
  EXPECT_EQ(mv->item, 0u);
}

TEST_F(Dock, TheLayoutPopupOfOneSide) {
  EXPECT_FALSE(dk::dock_multiselect_overlay(m));
  struct Caso {
    bool izquierda, derecha;
    std::uint8_t rail;
  };
  m.left_sidebar.width = 200.0f;
  // The first row opens both menus and expects rail 0, so the left one wins when both flags are
  // set.
  for (const Caso& c : std::vector<Caso>{{true, true, 0}, {false, true, 1}}) {
    m.left_sidebar.layout_menu_open = c.izquierda;
    m.right_sidebar.layout_menu_open = c.derecha;
    auto v = dk::dock_multiselect_overlay(m);
    ASSERT_TRUE(v);
    const DockCuadro cuadro(std::move(*v), 1200, 860);
    // Index 2 is the popup's box in tree order; a node added before it in the overlay would shift
    // this lookup.
    const auto caja = cuadro.rect_de(2);
    ASSERT_TRUE(caja);
    EXPECT_EQ(caja->y, 48.0f);
    if (c.rail == 0)
      EXPECT_EQ(caja->x, 2.0f);
    else
      EXPECT_EQ(caja->x + caja->w, 1200.0f - 48.0f);
    EXPECT_TRUE(cuadro.nodo(Busca::texto("Dientes")));
    EXPECT_FALSE(cuadro.nodo(Busca::texto("Fondo")));
    // The backdrop closes this side's popup.
    const auto msg = cuadro.clic(600.0f, 800.0f);
    ASSERT_TRUE(msg);
    const auto* sb = std::get_if<mdl::msg::Sidebar>(&*msg);
    ASSERT_TRUE(sb);
    EXPECT_EQ(sb->rail, c.rail);
    EXPECT_TRUE(std::holds_alternative<rst::ToggleLayoutMenu>(sb->ev));
  }
}

}  // namespace dock_prueba
