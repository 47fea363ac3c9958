// The segmented control on the headless frame.
#include "fendrix_widget_segmented/segmented.hpp"

#include <gtest/gtest.h>

#include <array>

#include "fendrix_widget_testing/cuadro.hpp"

namespace fendrix_widget_segmented {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
using fendrix_widget_testing::Cuadro;

// Builds segmented controls, lays each out in a headless frame and checks the resulting nodes:
// their boxes, colours, semantics and the message a click returns. Node 0 is the row and the
// segments follow in label order, so label i sits at node i + 1 in the labelled form. The compact
// form puts an icon node after each segment, which changes that stride. The palette's five colours
// all differ, so a swapped field shows up as a failed comparison.
const SegmentedPalette kPaleta{Color::rgba8(22, 26, 36), Color::rgba8(110, 140, 220), Color::rgba8(255, 255, 255),
                               Color::rgba8(214, 222, 232), Color::rgba8(36, 44, 60)};
constexpr std::array<std::string_view, 3> kEtiquetas{"Día", "Noche", "Auto"};

TEST(Segmented, SegmentsShareTheRow) {
  const Cuadro<int> c(segmented_view<int>(kEtiquetas, 1, [](std::size_t i) { return int(i) + 10; }, kPaleta), 300, 40);
  const auto& nodos = c.base().m.nodes;
  // One row plus three segments; a fatal check, because the loop below indexes nodes 1 to 3.
  ASSERT_EQ(nodos.size(), 4u);
  EXPECT_EQ(*c.rect_de(0), (fl::Rect{0, 0, 300, 28}));
  EXPECT_EQ(nodos[0].background, kPaleta.bg);
  EXPECT_EQ(nodos[0].corner_radius, 4.0);
  // (300 − 2 · 2 − 2 · 2) / 3 each, laid out to whole pixels.
  EXPECT_EQ(c.rect_de(1)->w + c.rect_de(2)->w + c.rect_de(3)->w, 292.0f);
  // Height 24 is the row's 28 less its 2 px padding above and below. A width may be off by up to 1
  // px from 97.33, since whole pixels cannot split 292 evenly.
  for (std::size_t i = 1; i <= 3; ++i) {
    const auto r = *c.rect_de(i);
    EXPECT_NEAR(r.w, 292.0f / 3.0f, 1.0) << i;
    EXPECT_EQ(r.h, 24.0f) << i;
    const bool elegido = i == 2;
    EXPECT_EQ(nodos[i].semantics->role, fc::Role::Tab);
    EXPECT_EQ(*nodos[i].semantics->label, kEtiquetas[i - 1]);
    EXPECT_EQ(nodos[i].semantics->selected, elegido);
    EXPECT_EQ(nodos[i].text->color, elegido ? kPaleta.fg_selected : kPaleta.fg);
    EXPECT_EQ(nodos[i].text->size, 11.5f);
    EXPECT_EQ(bool(nodos[i].painter), elegido) << "the gloss only when selected";
    EXPECT_EQ(nodos[i].background, elegido ? std::optional(kPaleta.bg_selected) : std::nullopt);
    EXPECT_EQ(nodos[i].hover_background, elegido ? std::nullopt : std::optional(kPaleta.bg_hover));
  }
  // The third segment spans roughly x 201 to 298, so x 250 falls in it and the pick gives 2 + 10 =
  // 12.
  EXPECT_EQ(c.clic(250, 14), std::optional(12)) << "the third segment";
}

TEST(Segmented, EdgesAndTheSharedPick) {
  // With no labels the row still keeps its fixed height and its background.
  const Cuadro<int> vacio(segmented_view<int>({}, 0, [](std::size_t) { return 0; }, kPaleta), 300, 40);
  ASSERT_EQ(vacio.base().m.nodes.size(), 1u);
  EXPECT_EQ(vacio.rect_de(0)->h, 28.0f);
  EXPECT_EQ(vacio.base().m.nodes[0].background, kPaleta.bg);

  // Index 3 is one past the last label: no segment is selected, and each keeps its hover fill.
  const Cuadro<int> fuera(segmented_view<int>(kEtiquetas, 3, [](std::size_t i) { return int(i); }, kPaleta), 300, 40);
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(fuera.base().m.nodes[i].semantics->selected, false) << i;
    EXPECT_EQ(fuera.base().m.nodes[i].hover_background, kPaleta.bg_hover) << i;
  }

  std::vector<std::size_t> llamadas;
  // The callable writes to llamadas by reference, so the vector has to outlive it.
  const auto compartida = fc::share<int(std::size_t)>([&](std::size_t i) {
    llamadas.push_back(i);
    return int(i) * 7;
  });
  const Cuadro<int> a(segmented_view<int>(kEtiquetas, 0, compartida, kPaleta), 300, 40);
  const Cuadro<int> b(segmented_view<int>(kEtiquetas, 0, [](std::size_t i) { return int(i) * 7; }, kPaleta), 300, 40);
  EXPECT_EQ(llamadas, (std::vector<std::size_t>{0, 1, 2})) << "called for every label while building";
  // Both overloads must store equal messages: 0, 7 and 14.
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(a.base().m.nodes[i].on_click, b.base().m.nodes[i].on_click) << i;
}

// The compact form: each segment shows its view (an icon), is named by its
// label for a screen reader and as a tool tip, and clicks as the labelled one.
TEST(Segmented, CompactSegmentsNamedByTheirLabels) {
  std::vector<fc::View<int>> iconos;
  for (int i = 0; i < 3; ++i) {
    fc::View<int> icono;
    icono.style.size = {fl::Dimension::length(12.0f), fl::Dimension::length(12.0f)};
    iconos.push_back(std::move(icono));
  }
  const Cuadro<int> c(
      segmented_view_with<int>(kEtiquetas, std::move(iconos), 2, [](std::size_t i) { return int(i) + 10; }, kPaleta),
      120, 40);
  const auto& nodos = c.base().m.nodes;
  // The row plus a segment and an icon for each of three labels: 1 + 3 · 2 = 7.
  ASSERT_EQ(nodos.size(), 7u);
  for (std::size_t k = 0; k < 3; ++k) {
    // Segments sit at nodes 1, 3 and 5, each followed by its own icon at i + 1.
    const std::size_t i = 1 + 2 * k;
    ASSERT_TRUE(nodos[i].semantics);
    EXPECT_EQ(nodos[i].semantics->role, fc::Role::Tab);
    EXPECT_EQ(*nodos[i].semantics->label, kEtiquetas[k]);
    EXPECT_EQ(nodos[i].rare().tooltip, std::string(kEtiquetas[k]));
    EXPECT_EQ(nodos[i].semantics->selected, k == 2);
    EXPECT_FALSE(nodos[i].text) << "no text on screen";
    const auto r = *c.rect_de(i);
    // The centre of the segment lies over the icon, so this also shows that a click there yields
    // the segment's message.
    EXPECT_EQ(c.clic(r.x + r.w / 2, r.y + r.h / 2), std::optional<int>(int(k) + 10));
    const auto icono = *c.rect_de(i + 1);
    EXPECT_GE(icono.x, r.x);
    EXPECT_LE(icono.x + icono.w, r.x + r.w) << "the icon inside its segment";
  }
}

}  // namespace
}  // namespace fendrix_widget_segmented
