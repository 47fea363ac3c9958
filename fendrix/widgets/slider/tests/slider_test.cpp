// The slider's value functions against the worked values of its design,
// its row on the headless frame, its drag as the runtime delivers it.
#include "fendrix_widget_slider/slider.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "fendrix_widget_testing/cuadro.hpp"

namespace fendrix_widget_slider {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
namespace vs = platform_vector_scene;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;

TEST(SliderValues, FormatPositionsAndSteps) {
  // The pairs sit around the format limits: 999.96 is still below 1000, so it keeps one decimal
  // and rounds to "1000.0".
  const std::pair<float, const char*> textos[] = {{9.999f, "+10.00"}, {10, "10.0"},   {999.96f, "1000.0"},
                                                  {-12.34f, "-12.3"}, {1000, "1000"}, {0.25f, "+0.25"}};
  for (const auto& [v, t] : textos) EXPECT_EQ(format_value(v), t) << v;
  EXPECT_EQ(value_at_x(-5, 120, 0, 360), (std::pair<float, float>{0, 0}));
  EXPECT_EQ(value_at_x(200, 120, 0, 360), (std::pair<float, float>{360, 1}));
  // The quotient is about 0.84, small enough that the clamp leaves it alone and the divisor shows.
  EXPECT_EQ(value_at_x(1e-7f, 0, 0, 360).second, 1e-7f / EPS) << "a zero width divides by EPS";
  // Start and movement are both pixels: 30 + 30 = 60, the middle of the track, value 180.
  EXPECT_EQ(valor_de_gesto(30, 30, 120, 0, 360), value_at_x(60, 120, 0, 360));
  // 9 + 5 = 14, held to 10 once the bounds are sorted.
  EXPECT_EQ(step_value(9, 10, 0, 5, 1), 10.0f) << "bounds in reverse order";
  // The NaN takes the other bound's value, so both are 20 and the 14 is raised to it.
  EXPECT_EQ(step_value(9, std::numeric_limits<float>::quiet_NaN(), 20, 5, 1), 20.0f) << "a NaN bound gives way";
  // A negative count steps down: 9 - 15 = -6, held to 0.
  EXPECT_EQ(step_value(9, 0, 20, 5, -3), 0.0f);
  EXPECT_EQ(fraccion(-5, 0, 360), 0.0f);
  EXPECT_EQ(fraccion(400, 0, 360), 1.0f);
  EXPECT_EQ(fraccion(5, 5, 5), 0.0f) << "min = max, at it";
  EXPECT_EQ(fraccion(6, 5, 5), 1.0f) << "min = max, above it";
}

fc::View<float> vista(float value, const SliderPalette& p = {}) {
  // The callback returns the change itself, so the messages a drag yields are its changes in value
  // units.
  return slider_view<float>("Rotación", value, 0, 360, p, [](float d) { return d; });
}

TEST(SliderView, RowTrackPartAndAccessibility) {
  const Cuadro<float> c(vista(90), 400, 40);
  const auto fila = c.nodo(Busca::rol(fc::Role::Slider));
  ASSERT_TRUE(fila);
  EXPECT_EQ(*fila->nodo->semantics->label, "Rotación");
  EXPECT_EQ(*fila->nodo->semantics->value, "90.0");
  EXPECT_EQ(fila->rect.h, 26.0f);
  const auto pista = c.nodo(Busca::texto("Rotación"));
  ASSERT_TRUE(pista);
  EXPECT_EQ(pista->nodo->text->align, fendrix_text::TextAlign::Start);
  EXPECT_EQ(pista->nodo->text->size, 12.0f);
  // Row: caption cell (80) and its text, track, its part, value cell and text.
  const auto& nodos = c.base().m.nodes;
  // Nodes are numbered parent first, then children in order: the row is 0, the caption cell 1, its
  // text 2, the track 3.
  const auto track = *c.rect_de(3), part = *c.rect_de(4);
  // x is the 80 caption cell plus the gap of 8; y centres 12 in the row's 26.
  EXPECT_EQ(track, (fl::Rect{88, 7, 120, 12}));
  EXPECT_EQ(nodos[3].hover_background, SliderPalette{}.track_hover);
  // 90 of 360 is a quarter of the 120 track.
  EXPECT_EQ(part, (fl::Rect{88, 7, 30, 12}));
  EXPECT_EQ(nodos[4].background, SliderPalette{}.fill);
  EXPECT_EQ(nodos[6].text->text, "90.0");
  EXPECT_EQ(nodos[6].text->align, fendrix_text::TextAlign::End);
  EXPECT_EQ(c.rect_de(5)->w, 56.0f);

  // The fraction is clamped before it becomes a percentage width, so the part can't turn negative
  // or outgrow the track.
  EXPECT_EQ(Cuadro<float>(vista(-10), 400, 40).rect_de(4)->w, 0.0f) << "below min: empty";
  EXPECT_EQ(Cuadro<float>(vista(400), 400, 40).rect_de(4)->w, 120.0f) << "above max: full";
}

TEST(SliderView, GradientSpansTheWholeTrack) {
  SliderPalette p;
  p.fill_style = Gradient{{Color::rgba8(255, 0, 0), Color::rgba8(0, 255, 0), Color::rgba8(0, 0, 255), Color::rgba8(9, 9, 9)}};
  const Cuadro<float> c(vista(90, p), 400, 40);  // fraction 0.25
  const auto part = *c.rect_de(4);
  // In this style the colour comes from the painter alone; a background would mean that the Solid
  // branch had run too.
  EXPECT_FALSE(c.base().m.nodes[4].background);
  const auto cs = c.comandos();
  const vs::Gradient* g = nullptr;
  // Picks the fill out by its four stops, so a gradient with another number of stops is passed
  // over.
  for (const auto& k : cs)
    if (k.brush)
      if (const auto* q = std::get_if<vs::Gradient>(&*k.brush); q && q->stops.size() == 4) g = q;
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->p0.x, part.x, 1e-4);
  EXPECT_NEAR(g->p0.y, part.y, 1e-4);
  // 30 / 0.25 = 120: the axis ends at the track's right edge, well beyond the part being filled.
  EXPECT_NEAR(g->p1.x, part.x + part.w / 0.25, 1e-3);
  EXPECT_NEAR(g->p1.y, part.y + part.h, 1e-4);
  EXPECT_FLOAT_EQ(g->stops[1].offset, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(g->stops[2].offset, 2.0f / 3.0f);
  EXPECT_EQ(g->stops[3].color, Color::rgba8(9, 9, 9));
}

// Each move reports its own change; the release reports nothing and the
// next drag starts from 0 (three moves of 10 px are 90°, never 180°).
TEST(SliderView, DragReportsEachMovesChange) {
  // One view serves all four drags, so they share the handler's sum cell. They start at x 150, y
  // 13, inside the track's 88…208 by 7…19.
  const Cuadro<float> c(vista(90), 400, 40);
  // One pixel is worth 360 / 120 = 3 units, so 30 px report 90.
  EXPECT_EQ(c.arrastre(150, 13, {{30, 0}}), (std::vector<float>{90}));
  // The vertical movement of the later moves has no effect on the change.
  EXPECT_EQ(c.arrastre(150, 13, {{10, 0}, {10, 3}, {10, -2}}), (std::vector<float>{30, 30, 30}));
  EXPECT_EQ(c.arrastre(150, 13, {{10, 0}}), (std::vector<float>{30}));
  // Leftward moves report negative changes: -4 · 3 = -12.
  EXPECT_EQ(c.arrastre(150, 13, {{-4, 0}}), (std::vector<float>{-12}));
}

}  // namespace
}  // namespace fendrix_widget_slider
