// Badges laid out on the headless frame and read back from the scene.
#include "fendrix_widget_badge/badge.hpp"

#include <gtest/gtest.h>

#include "fendrix_widget_testing/cuadro.hpp"

namespace fendrix_widget_badge {
namespace {

namespace fc = fendrix_compositor;
namespace vs = platform_vector_scene;
using fendrix_widget_testing::Cuadro;
using V = fc::View<int>;
using fc::Color;

// Puts the badge in a row aligned to the start, so that the row does not stretch its height. The
// row is node 0 and the badge node 1, the index that the tests read.
V en_fila(V badge) {
  V fila = V{}.with_children({});
  fila.style.align_items = fendrix_layout::AlignItems::Start;
  fila.children.push_back(std::move(badge));
  return fila;
}

TEST(CountBadge, TextWidthAndLabel) {
  struct Caso {
    std::uint32_t count;
    const char* text;
    float width;
  };
  // 99 and 100 sit on either side of the switch to "99+": two characters give 6.5 · 2 + 10 = 23,
  // three give 29.5, and a larger count adds no more width.
  for (const Caso& c : {Caso{0, "0", 16.5f}, Caso{9, "9", 16.5f}, Caso{99, "99", 23}, Caso{100, "99+", 29.5f},
                        Caso{4'000'000, "99+", 29.5f}}) {
    V badge = count_badge_view<int>(c.count, BadgeTone::Info);
    // The style is read here because the badge is moved into the row below.
    EXPECT_EQ(badge.style.size.width.value, c.width) << c.count;  // laid out to whole pixels
    EXPECT_EQ(badge.style.padding.left.value + badge.style.padding.right.value, 10.0f) << "inside the border box";
    const Cuadro<int> f(en_fila(std::move(badge)), 200, 100);
    const auto& n = f.base().m.nodes[1];
    EXPECT_EQ(n.text->text, c.text) << c.count;
    // A half-pixel width such as 16.5 is laid out as a whole number, so the result may differ by
    // up to 0.5.
    EXPECT_NEAR(f.rect_de(1)->w, c.width, 0.5) << c.count;
    EXPECT_EQ(f.rect_de(1)->h, 16.0f) << c.count;
    EXPECT_EQ(n.semantics->role, fc::Role::Status);
    // The label keeps the full number even where the pill shows "99+".
    EXPECT_EQ(*n.semantics->label, std::to_string(c.count));
    EXPECT_EQ(n.background, tone_color(BadgeTone::Info));
    EXPECT_EQ(n.corner_radius, 8.0);
  }
}

TEST(DotBadge, SizeColourAndHighlight) {
  const Cuadro<int> f(en_fila(dot_badge_view<int>(BadgeTone::Danger)), 200, 100);
  const auto& n = f.base().m.nodes[1];
  EXPECT_EQ(*f.rect_de(1), (fendrix_layout::Rect{0, 0, 8, 8}));
  EXPECT_EQ(n.corner_radius, 4.0);
  EXPECT_FALSE(n.semantics) << "no role";
  EXPECT_EQ(n.background, Color::rgba8(220, 80, 80));
  // The last fill is the highlight circle.
  const auto cs = f.comandos();
  ASSERT_FALSE(cs.empty());
  const auto& brillo = cs.back();
  const auto caja = brillo.path.bounding_box();
  EXPECT_NEAR((caja.x0 + caja.x1) / 2, 4, 1e-9);
  // On the 8-pixel dot the centre is 0.33 · 8 = 2.64 down, from the 0.33 passed to
  // paint_highlight, and the radius 1.44 is 0.18 · 8.
  EXPECT_NEAR((caja.y0 + caja.y1) / 2, 2.64, 1e-6);
  EXPECT_NEAR(caja.width() / 2, 1.44, 1e-6);
  EXPECT_EQ(std::get<vs::Color>(*brillo.brush), (vs::Color{1, 1, 1, 90.0f / 255.0f}));
}

TEST(BadgeTone, NumbersAndColours) {
  EXPECT_EQ(badge_tone(0), BadgeTone::Info);
  EXPECT_EQ(badge_tone(4), BadgeTone::Neutral);
  // 5 is the first number past Neutral and 255 the largest a byte holds.
  EXPECT_EQ(badge_tone(5), std::nullopt);
  EXPECT_EQ(badge_tone(255), std::nullopt);
  EXPECT_EQ(tone_color(BadgeTone::Success), Color::rgba8(70, 180, 110));
  EXPECT_EQ(tone_color(BadgeTone::Warning), Color::rgba8(220, 160, 40));
  EXPECT_EQ(tone_color(BadgeTone::Neutral), Color::rgba8(120, 130, 150));
}

}  // namespace
}  // namespace fendrix_widget_badge
