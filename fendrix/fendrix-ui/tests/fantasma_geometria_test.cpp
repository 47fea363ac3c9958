/*
 * Tests two separate pieces: the small box drawn beside the pointer during a drag, with its
 * placement and contents, and the record of measured rectangles published from a frame. The
 * geometry half uses hand-made mounted trees, and its record and counter are shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include "fendrix_ui/fantasma.hpp"
#include "fendrix_ui/geometria.hpp"

namespace fendrix_ui {
namespace {

TEST(Fantasma, BoxPlacement) {
  using fantasma::Caja;
  struct Caso {
    float px, py, contenido;
    Caja esperada;
  };
  // The width is the content plus 20, held between 64 and 260, and the box sits 14 from the
  // pointer. At x = 780 the right edge would be 780 + 14 + 64 = 858, past 800, so it flips to 780
  // - 14 - 64 = 702. If flipping gives a negative position, as on the 50 by 30 surface, it stops
  // at 0.
  const Caso casos[] = {
      {100, 100, 40, {114, 114, 64, 26}},   // 60 raised to the minimum
      {780, 100, 40, {702, 114, 64, 26}},   // flipped left of the pointer
      {20, 590, 40, {34, 550, 64, 26}},     // flipped above
      {790, 595, 40, {712, 555, 64, 26}},   // both
      {700, 590, 1000, {426, 550, 260, 26}},  // the widest box, flipped on both axes
      {100, 100, 100, {114, 114, 120, 26}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(fantasma::caja(c.px, c.py, c.contenido, 800, 600), c.esperada) << c.px << "," << c.py << " " << c.contenido;
  // Near the top-left corner of a surface too small for the box either way.
  EXPECT_EQ(fantasma::caja(5, 5, 40, 50, 30), (Caja{0, 0, 64, 26}));
}

TEST(Fantasma, BadgeOnlyForSeveralItems) {
  const fantasma::Caja c{114, 114, 64, 26};
  const auto uno = fantasma::vista<int>({"carta.vlm", 1}, c);
  ASSERT_EQ(uno.children.size(), 1u);
  // The root holds one box, whose children are the label and, for more than one item, a badge with
  // the count in a child of its own.
  ASSERT_EQ(uno.children[0].children.size(), 1u);
  EXPECT_EQ(uno.children[0].children[0].text->text, "carta.vlm");
  const auto tres = fantasma::vista<int>({"cartas", 3}, c);
  ASSERT_EQ(tres.children[0].children.size(), 2u);
  EXPECT_EQ(tres.children[0].children[1].children[0].text->text, "3");
  EXPECT_EQ(tres.children[0].background, fendrix_compositor::Color::rgba8(24, 24, 28, 236));
  EXPECT_GT(fantasma::ancho_contenido({"cartas", 3}), fantasma::ancho_contenido({"cartas", 1}) + 18.0f);
}

// The tree just hands out node ids; the rectangles go straight into the layout, 10 wide and side
// by side, so the node at index 1 starts at x = 10.
fendrix_compositor::render::montaje::Mounted<int> montado(std::initializer_list<std::optional<std::uint64_t>> claves,
                                                         fendrix_layout::ComputedLayout& layout) {
  fendrix_compositor::render::montaje::Mounted<int> m;
  fendrix_layout::LayoutTree tree;
  float x = 0;
  for (const auto& clave : claves) {
    auto& nodo = m.nodes.emplace_back();
    nodo.layout_node = *tree.leaf({});
    if (clave) nodo.rare_mut().geometry_key = *clave;
    layout.insert(nodo.layout_node, {x, 0, 10, 10});
    x += 10;
  }
  return m;
}

TEST(Geometria, PublicationFromFrames) {
  fendrix_layout::ComputedLayout l0, l1, l2;
  // A frame without keys publishes nothing as long as no record exists. The counter is expected at
  // 0, so nothing in the same process may publish before this test.
  geometria::publicar_de(montado({std::nullopt, std::nullopt}, l0), l0);
  EXPECT_EQ(geometria::CUADRO.load(), 0u);
  EXPECT_EQ(geometria::geometria(), nullptr);

  geometria::publicar_de(montado({std::nullopt, 7, 7}, l1), l1);
  const auto primero = geometria::geometria();
  ASSERT_NE(primero, nullptr);
  EXPECT_EQ(primero->cuadro, 1u);
  ASSERT_EQ(primero->medidos.size(), 2u);
  EXPECT_EQ(primero->medidos[0].indice, 1u);
  EXPECT_EQ(primero->rect(7)->x, 10.0f);  // the first of the two with key 7
  EXPECT_EQ(primero->rect(8), std::nullopt);

  // Once a record exists, a frame without keys publishes an empty one, so new readers don't go on
  // using old rectangles.
  geometria::publicar_de(montado({std::nullopt}, l2), l2);
  const auto segundo = geometria::geometria();
  EXPECT_EQ(segundo->cuadro, 2u);
  EXPECT_TRUE(segundo->medidos.empty());
  // The reader that kept the first record still sees it unchanged.
  EXPECT_EQ(primero->cuadro, 1u);
  EXPECT_EQ(primero->medidos.size(), 2u);
}

}  // namespace
}  // namespace fendrix_ui
