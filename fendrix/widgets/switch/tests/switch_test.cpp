// The switch on the headless frame.
#include "fendrix_widget_switch/switch.hpp"

#include <gtest/gtest.h>

#include "fendrix_widget_testing/cuadro.hpp"

namespace fendrix_widget_switch {
namespace {

namespace fl = fendrix_layout;
using fendrix_widget_testing::Cuadro;

// Off and on differ in every component, alpha included, so one left out of the blend would show.
const SwitchPalette kPaleta{Color{0.2f, 0.2f, 0.2f, 0.4f}, Color{0.6f, 1.0f, 0.0f, 1.0f}, Color::rgba8(240, 240, 245)};

TEST(Switch, KnobPressedStateAndTrackColour) {
  struct Caso {
    float p;
    float left;
    bool pressed;
  };
  // The knob's left is 2 + 18p: 11 at 0.5 and 10.82 at 0.49, either side of the pressed threshold.
  // -1 and 2 are held to the ends, 2 and 20.
  for (const Caso& k : {Caso{0.5f, 11, true}, Caso{0.49f, 10.82f, false}, Caso{-1, 2, false}, Caso{2, 20, true}}) {
    const Cuadro<int> c(switch_view<int>(k.p, 5, kPaleta), 100, 40);
    const auto& nodos = c.base().m.nodes;
    EXPECT_EQ(*c.rect_de(0), (fl::Rect{0, 0, 40, 22}));
    EXPECT_EQ(nodos[0].semantics->role, fendrix_compositor::Role::Button);
    EXPECT_EQ(nodos[0].semantics->pressed, k.pressed) << k.p;
    EXPECT_NEAR(c.rect_de(1)->x, k.left, 0.5) << k.p;  // laid out to whole pixels
    EXPECT_EQ(c.rect_de(1)->y, 2.0f);
    EXPECT_EQ(c.rect_de(1)->w, 18.0f);
    EXPECT_EQ(nodos[1].corner_radius, 9.0);
    EXPECT_EQ(nodos[1].background, kPaleta.knob);
    // x 30 is bare track in the first three cases and on the knob in the last; both must send the
    // message.
    EXPECT_EQ(c.clic(30, 11), std::optional(5));
  }
  // A quarter of the way: red 0.2 + 0.25 · 0.4 = 0.3, while blue falls from 0.2 to 0.15.
  const Color q = mezcla_pista(kPaleta, 0.25f);
  EXPECT_FLOAT_EQ(q.r, 0.3f);
  EXPECT_FLOAT_EQ(q.g, 0.4f);
  EXPECT_FLOAT_EQ(q.b, 0.15f);
  EXPECT_FLOAT_EQ(q.a, 0.55f) << "alpha included";
  EXPECT_EQ(Cuadro<int>(switch_view<int>(0.25f, 5, kPaleta), 100, 40).base().m.nodes[0].background, q);
}

}  // namespace
}  // namespace fendrix_widget_switch
