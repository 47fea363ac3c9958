// A library of 60 charts scrolled to its end through update, in a window of
// 1200 × 860 layout units and in a taller and wider one of 1800 × 1290: the
// last row lies inside the tree's pane, under its toolbar and above the
// status line.

#include <gtest/gtest.h>

#include <string>

#include "fendrix_widget_testing/cuadro.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/velmor.hpp"

namespace arbol_al_final_prueba {

namespace vm = velmor_app_fendrix::model;
namespace lib = velmor_app_fendrix::library;
namespace fwt = fendrix_widget_testing;

lib::NavNode nodo(std::string key, std::string label, std::optional<std::string> padre, std::size_t depth,
                  lib::NavKind kind) {
  lib::NavNode n;
  n.key = std::move(key);
  n.label = std::move(label);
  n.parent = std::move(padre);
  n.depth = depth;
  n.kind = kind;
  return n;
}

TEST(ArbolAlFinal, SixtyChartsScrolledToTheEndShowTheLastRowInThePane) {
  for (const auto& [ancho, alto] : {std::pair{1200.0f, 860.0f}, std::pair{1800.0f, 1290.0f}}) {
    SCOPED_TRACE(alto);
    vm::Model m;
    m.window_size = {ancho, alto};
    m.nav.push_back(nodo("g:cartas", "Cartas", std::nullopt, 0, lib::NavKind::Group));
    m.nav.push_back(nodo("c:ana", "Ana", "g:cartas", 1, lib::NavKind::Contact));
    for (int i = 1; i <= 60; ++i)
      m.nav.push_back(nodo("x:" + std::to_string(i), "Carta " + std::to_string(i), "c:ana", 2, lib::NavKind::Chart));
    m.expanded = {"g:cartas", "c:ana"};
    auto [h, buzon] = update_test::handle_con_buzon();
    update_test::enviar(m, vm::msg::NavScroll{1e6f}, h);
    ASSERT_GT(m.nav_scroll, 0.0f);

    const fwt::Cuadro<vm::Msg> c(velmor_app_fendrix::Velmor{}.view(m), ancho, alto);
    const auto ultima = c.rect(fwt::Busca::texto("Carta 60"));
    const auto barra = c.rect(fwt::Busca::etiqueta("Eliminar"));  // the toolbar's last button
    ASSERT_TRUE(ultima && barra);
    EXPECT_GE(ultima->y, barra->y + barra->h);
    EXPECT_LE(ultima->y + ultima->h, alto - 22.0f) << "above the status line";
    // And no further: the end of the scroll is the end of the rows.
    EXPECT_GT(ultima->y + ultima->h + 26.0f, alto - 22.0f);
  }
}

}  // namespace arbol_al_final_prueba
