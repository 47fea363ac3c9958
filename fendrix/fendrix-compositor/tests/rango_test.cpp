// Painting a node range: layers, fills, geometry and text read back from the
// recorded scene, and pixels through the CPU rasteriser with hand-worked
// values.

#include "fendrix_compositor/render/rango.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "fendrix_text/typesetter.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "support/arbol.hpp"

namespace fendrix_compositor::render {
namespace {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;
using prueba::boxed;
using prueba::Laid;
using prueba::raster;
using prueba::typesetter;
using prueba::V;
using prueba::with_child;

// Records the nodes from `start` up to, but not including, `end` into a new scene; without an end
// the range runs to the last node. `hovered` and `drop` are node indices. Laid puts a root at
// index 0, so the first view given to it is node 1.
vs::Scene paint_nodes(const Laid& l, std::optional<std::size_t> hovered = std::nullopt,
                      std::optional<std::size_t> drop = std::nullopt, std::size_t start = 0,
                      std::optional<std::size_t> end = std::nullopt) {
  vs::Scene s;
  rango::paint_range(s, l.m, l.layout, typesetter(), hovered, drop, start, end.value_or(l.m.nodes.size()),
                     geo::Affine::identity());
  return s;
}

// The commands keep the order in which they were painted, so an index into the result is a
// position in the paint order among commands of that kind.
std::vector<vs::Command> commands_of(const vs::Scene& s, vs::CommandKind kind) {
  std::vector<vs::Command> out;
  for (vs::Command& c : vs::decode(s.encoding())) {
    if (c.kind == kind) out.push_back(std::move(c));
  }
  return out;
}

// The bounding box of a fill as drawn (its path under its transform).
geo::Rect drawn_box(const vs::Command& c) { return c.transform.transform_rect_bbox(c.path.bounding_box()); }

// Every byte is 200, alpha included. The tests look at where the image is drawn and what clips it,
// not at its colours.
vs::ImageBrush solid_image(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4, 200);
  return vs::ImageBrush{
      vs::ImageData{vs::Blob::from_vector(px), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, w, h},
      vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Low, 1.0f};
}

// `inner` wrapped in `depth` boxes of 40 × 40, each set up by `decorate`.
template <class F>
V nest_in(V inner, int depth, F decorate) {
  // Each turn wraps the result so far, so the last box made is the outermost one. A depth of 0
  // gives `inner` back alone.
  for (int i = 0; i < depth; ++i) inner = with_child(decorate(boxed(0, 0, 40, 40)), std::move(inner));
  return inner;
}

V half_alpha(V v) { return std::move(v).with_alpha(0.5f); }
V clipping_box(V v) {
  v.clip_children = true;
  return v;
}

constexpr vs::Color kRangoRed{1, 0, 0, 1}, kRangoBlue{0, 0, 1, 1}, kRangoGreen{0, 1, 0, 1}, kRangoBlack{0, 0, 0, 1};

TEST(PaintRange, LayerBudgetsAndMasks) {
  // Five nested opacity nodes under a budget of 4: four layers.
  EXPECT_EQ(
      commands_of(paint_nodes(Laid(nest_in(boxed(0, 0, 40, 40), 5, half_alpha))), vs::CommandKind::PushLayer).size(),
      4u);
  // Four nested clipping_box nodes: three clips, and the image inside the
  // fourth is drawn without its rounded clip.
  const Laid clipped(nest_in(boxed(0, 0, 40, 40).image(solid_image(4, 4)), 4, clipping_box));
  EXPECT_EQ(commands_of(paint_nodes(clipped), vs::CommandKind::PushLayer).size(), 3u);
  // The image's own clip counts against the same limit as the clips of its parents. Under one
  // clipping parent there is room for both, which makes two layers; under four the limit of three
  // is already used up.
  const Laid one_clip(nest_in(boxed(0, 0, 40, 40).image(solid_image(4, 4)), 1, clipping_box));
  EXPECT_EQ(commands_of(paint_nodes(one_clip), vs::CommandKind::PushLayer).size(), 2u) << "child clip and image clip";
  // A mask under a full budget still opens its content layer.
  V masked = boxed(0, 0, 40, 40);
  masked.raro().mask = solid_image(2, 2);
  const vs::Scene s = paint_nodes(Laid(nest_in(std::move(masked), 4, half_alpha)));
  // Four layers come from the half-transparent parents, and the fifth is the mask's content layer,
  // opened although the budget is spent.
  EXPECT_EQ(commands_of(s, vs::CommandKind::PushLayer).size(), 5u);
  EXPECT_EQ(commands_of(s, vs::CommandKind::PushLuminanceMask).size(), 1u);
  // The luminance mask is closed by a PopLayer as well, so the pops are 5 + 1.
  EXPECT_EQ(commands_of(s, vs::CommandKind::PopLayer).size(), 6u) << "every layer closed";
}

TEST(PaintRange, OverLayerSubtrees) {
  V over = boxed(0, 0, 50, 50);
  over.over_layer = true;
  over.background = kRangoRed;
  V inner = boxed(5, 5, 10, 10);
  inner.background = kRangoBlue;
  std::vector<V> kids;
  // The nodes are root 0, `over` 1, `inner` 2 and the green box 3. The whole range passes over 1
  // and 2, while the range from 1 to 3 paints just those two and stops before the green box.
  kids.push_back(with_child(std::move(over), std::move(inner)));
  kids.push_back(boxed(100, 0, 10, 10));
  kids.back().background = kRangoGreen;
  const Laid l(std::move(kids));
  auto colours = [](const vs::Scene& s) {
    // std::get throws when a fill holds something other than a plain colour, so an unexpected
    // gradient or image fails the test here.
    std::vector<vs::Color> out;
    for (const auto& c : commands_of(s, vs::CommandKind::Fill)) out.push_back(std::get<vs::Color>(*c.brush));
    return out;
  };
  EXPECT_EQ(colours(paint_nodes(l)), (std::vector<vs::Color>{kRangoGreen})) << "skipped with its subtree";
  EXPECT_EQ(colours(paint_nodes(l, {}, {}, 1, 3)), (std::vector<vs::Color>{kRangoRed, kRangoBlue}))
      << "a range that starts there";
}

TEST(PaintRange, FillChoice) {
  const vs::Gradient g = vs::Gradient::linear({0, 0}, {1, 1}, {{0, kRangoRed}, {1, kRangoBlue}});
  // The gradient is set in each case. The last two flags say whether the view also has a
  // background colour and a hover colour.
  struct Case {
    bool hovered, drop, absolute, with_background, with_hover;
    const char* expect;  // "background", "hover", "gradient"
  };
  // A hovered node gives up its gradient even when it has no hover colour, and then shows its
  // background. When it is neither hovered nor a drop target, the gradient wins over the
  // background. A drop target takes the hover colour just as a hovered node would.
  const Case cases[] = {
      {true, false, false, true, false, "background"},
      {false, false, false, true, false, "gradient"},
      {false, true, false, false, true, "hover"},
      {false, false, true, true, false, "gradient"},
  };
  for (const Case& c : cases) {
    V v = boxed(20, 30, 100, 50);
    v.raro().gradient = g;
    v.raro().gradient_absolute = c.absolute;
    if (c.with_background) v.background = kRangoGreen;
    if (c.with_hover) v.hover_background = kRangoRed;
    const Laid l(std::move(v));
    // Both indices are 1 because the view sits behind the root. An empty optional means that no
    // node is hovered or being dropped on.
    const auto fills = commands_of(paint_nodes(l, c.hovered ? std::optional<std::size_t>(1) : std::nullopt,
                                               c.drop ? std::optional<std::size_t>(1) : std::nullopt),
                                   vs::CommandKind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    const vs::Brush& b = *fills[0].brush;
    if (std::string(c.expect) == "gradient") {
      ASSERT_TRUE(std::holds_alternative<vs::Gradient>(b));
      // The gradient's far corner (1, 1): the node's far corner in the unit
      // box, the layout pixel (1, 1) when absolute.
      const geo::Point far = fills[0].brush_transform.value_or(geo::Affine::identity()) * geo::Point{1, 1};
      // The node lies at (20, 30) and measures 100 × 50, so the unit corner lands on (20 + 100, 30
      // + 50) = (120, 80).
      EXPECT_EQ(far.x, c.absolute ? 1 : 120);
      EXPECT_EQ(far.y, c.absolute ? 1 : 80);
    } else {
      EXPECT_EQ(std::get<vs::Color>(b), std::string(c.expect) == "hover" ? kRangoRed : kRangoGreen);
    }
  }
}

TEST(PaintRange, StickyShiftsAndFractions) {
  // Sticky top 0, 40 px above its clipping_box parent's top: it and its child
  // move down by 40.
  V port = clipping_box(boxed(0, 100, 300, 150));
  V stuck = boxed(0, -40, 50, 20);
  // By its layout the node would start at 100 − 40 = 60. Its clipping parent starts at 100, so
  // sticking to the top adds 40. The child lies at offset 0 inside it and is carried along to 100
  // too.
  stuck.raro().sticky = Sticky{0.0f, std::nullopt, std::nullopt, std::nullopt};
  stuck.background = kRangoRed;
  V grand = boxed(0, 0, 5, 5);
  grand.background = kRangoBlue;
  std::vector<V> kids;
  kids.push_back(with_child(std::move(port), with_child(std::move(stuck), std::move(grand))));
  // Without a clipping_box ancestor, bottom and right never apply.
  V far = boxed(350, 250, 100, 100);
  far.raro().sticky = Sticky{std::nullopt, 0.0f, 0.0f, std::nullopt};
  far.background = kRangoGreen;
  kids.push_back(std::move(far));
  // translate_fraction (0.5, 0) on 100 × 20: its subtree moves 50 px.
  V slid = boxed(0, 0, 100, 20);
  // The fraction is taken of the node's own size: 0.5 × 100 = 50 px across and nothing down. The
  // child at offset 0 is therefore drawn at x = 50.
  slid.raro().translate_fraction = std::array<double, 2>{0.5, 0.0};
  V slid_child = boxed(0, 0, 10, 10);
  slid_child.background = kRangoBlack;
  kids.push_back(with_child(std::move(slid), std::move(slid_child)));
  const Laid l(std::move(kids));
  const auto fills = commands_of(paint_nodes(l), vs::CommandKind::Fill);
  // `port` and `slid` have no background and record no fill. That leaves the sticky node, its
  // child, the far box and the slid child, in that order.
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(drawn_box(fills[0]).y0, 100) << "sticky node";
  EXPECT_EQ(drawn_box(fills[1]).y0, 100) << "its child";
  EXPECT_EQ(drawn_box(fills[2]).y0, 250) << "no far edges without a viewport";
  EXPECT_EQ(drawn_box(fills[3]).x0, 50);
}

// A painter draws in layout coordinates; under a scaled parent its drawing
// is scaled with the parent's fill, and a range's base offset still leaves
// it where it always was.
TEST(PaintRange, PaintersTakeTheirNodesTransform) {
  // The painter fills the rectangle it is given under the identity, so a scale found in the
  // recorded fill was put there by paint_range.
  const auto pintor = [](vs::Scene& s, fendrix_text::Typesetter&, PaintRect r) {
    s.fill(vs::Fill::NonZero, geo::Affine::identity(), vs::Brush{kRangoRed}, std::nullopt,
           geo::Rect{r.x, r.y, double(r.x) + r.w, double(r.y) + r.h});
  };
  V escalado = boxed(100, 50, 200, 100);
  escalado.raro().transform = geo::Affine::scale(0.5, 0.5);
  // With an origin of zeros the scale works from the node's top left corner, and (100, 50) stays
  // where it is.
  escalado.raro().transform_origin = std::array<double, 4>{0, 0, 0, 0};
  V hijo = boxed(20, 10, 100, 40);
  hijo = std::move(hijo).paint_with(pintor);
  const Laid l(with_child(std::move(escalado), std::move(hijo)));
  const auto fills = commands_of(paint_nodes(l), vs::CommandKind::Fill);
  ASSERT_EQ(fills.size(), 1u);
  const geo::Rect caja = drawn_box(fills[0]);
  // The child covers (120, 60) to (220, 100) in layout. Its distances from (100, 50) are halved:
  // 20 becomes 10 and 10 becomes 5 for the near corner, 120 becomes 60 and 50 becomes 25 for the
  // far one, giving (110, 55) to (160, 75).
  EXPECT_DOUBLE_EQ(caja.x0, 110);
  EXPECT_DOUBLE_EQ(caja.y0, 55);
  EXPECT_DOUBLE_EQ(caja.x1, 160);
  EXPECT_DOUBLE_EQ(caja.y1, 75);

  V plano = boxed(30, 40, 50, 20);
  plano = std::move(plano).paint_with(pintor);
  const Laid sin(std::move(plano));
  vs::Scene s;
  // The base offset of (−10, −10) must not reach the painter's drawing. If it did, the left edge
  // would be at 20 instead of 30.
  rango::paint_range(s, sin.m, sin.layout, typesetter(), std::nullopt, std::nullopt, 0, sin.m.nodes.size(),
                     geo::Affine::translate(-10, -10));
  const auto propios = commands_of(s, vs::CommandKind::Fill);
  ASSERT_EQ(propios.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn_box(propios[0]).x0, 30) << "no transform of its own: drawn as given";
}

TEST(PaintRange, EllipseRadiusKeywords) {
  using rango::detail::ellipse_radius;
  // Box 100 × 60, centre (20, 10): horizontal distances 20 and 80, vertical 10 and 50.
  struct Case {
    // 0 takes the radius from the lengths given. 1 and 2 take the nearest and the farthest side
    // over both axes, so rx and ry agree. 3 and 7 choose per axis: 20 and 10 for the nearest
    // sides, 80 and 50 for the farthest.
    float keyword;
    double rx, ry;
  };
  // The second half of the table covers numbers that are no keyword. Fractions are cut towards
  // zero, so 1.9 acts as 1 and −0.5 as 0; NaN acts as 0, and a huge value gives the same radii as
  // 7.
  const Case cases[] = {{0, 15, 15},   {1, 10, 10},    {2, 80, 80},     {3, 20, 10},    {7, 80, 50},
                        {NAN, 15, 15}, {1.9f, 10, 10}, {-0.5f, 15, 15}, {1e30f, 80, 50}};
  for (const Case& c : cases) {
    const ClipRadius r{5, 10, 0, 0, c.keyword};
    // The last argument chooses the axis, false for the horizontal radius and true for the
    // vertical one.
    EXPECT_EQ(ellipse_radius(r, 100, 60, 20, 10, false), c.rx) << c.keyword;
    EXPECT_EQ(ellipse_radius(r, 100, 60, 20, 10, true), c.ry) << c.keyword;
  }
  const ClipRadius diag{0, 0, 0, 100, 0};
  // A box of 30 × 40 has a diagonal of 50. The fourth number, 100, gives the whole of that
  // diagonal divided by √2, about 35.36.
  EXPECT_NEAR(ellipse_radius(diag, 30, 40, 0, 0, false), 50 / std::sqrt(2.0), 1e-12);
}

TEST(PaintRange, ChildClipShapes) {
  // The box has no image and no children, so a layer found here is its child clip. `setup` changes
  // the rare fields before the view is laid out.
  auto clip_of = [](auto setup) {
    V v = clipping_box(boxed(10, 20, 100, 60));
    setup(v.raro());
    return commands_of(paint_nodes(Laid(std::move(v))), vs::CommandKind::PushLayer);
  };
  // Keyword 1 on a 100 × 60 box centred at (50, 30): a circle of radius 30.
  const auto circle = clip_of([](ViewRare<int>& r) {
    r.clip_ellipse = ClipEllipse{{50, 0, 30, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}};
  });
  ASSERT_EQ(circle.size(), 1u);
  const geo::Rect c = circle[0].path.bounding_box();
  // The centre (50, 30) in the box is (60, 50) on the page. The nearest side is 30 away, so the
  // circle spans 30 to 90 across and 20 to 80 down. The edges of the curved path are compared with
  // a small tolerance.
  EXPECT_NEAR(c.x0, 30, 1e-3);
  EXPECT_NEAR(c.x1, 90, 1e-3);
  EXPECT_NEAR(c.y0, 20, 1e-3);
  EXPECT_NEAR(c.y1, 80, 1e-3);
  // The view still asks for its children to be clipped, yet an unreadable path opens no layer at
  // all; it does not fall back to the box.
  EXPECT_TRUE(clip_of([](ViewRare<int>& r) { r.clip_path = "M 0 0 L"; }).empty()) << "unparsable: no clip";
  const auto path = clip_of([](ViewRare<int>& r) {
    r.clip_path = "M0 0 H10 V5 Z";
    // The first number is the inset from the top and the last the one from the left. The path's
    // origin moves to (10 + 2, 20 + 1) = (12, 21), and its 10 × 5 extent then ends at (22, 26).
    r.clip_box_inset = std::array<float, 4>{1, 0, 0, 2};
  });
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0].path.bounding_box(), (geo::Rect{12, 21, 22, 26})) << "moved to the reference box";
  // The insets run top, right, bottom, left. The box from (10, 20) to (110, 80) becomes 10 + 4, 20
  // + 1, 110 − 2 and 80 − 3.
  const auto inset = clip_of([](ViewRare<int>& r) { r.clip_inset = std::array<float, 4>{1, 2, 3, 4}; });
  EXPECT_EQ(inset[0].path.bounding_box(), (geo::Rect{14, 21, 108, 77}));
}

TEST(PaintRange, ImageFit) {
  struct Case {
    ImageFit fit;
    geo::Rect drawn;
    std::size_t layers;
  };
  // The image is 200 × 100 in a node of 100 × 100 at (10, 10). Contain halves it to 100 × 50 and
  // centres it, with 25 px above and below. Cover needs no scaling and overhangs by 50 px on each
  // side, which is also what None gives. Fill stretches it to the node. An unset fit acts as
  // Contain.
  const Case cases[] = {
      {kNoImageFit, {10, 35, 110, 85}, 1},       {ImageFit::Contain, {10, 35, 110, 85}, 1},
      {ImageFit::Cover, {-40, 10, 160, 110}, 1}, {ImageFit::Fill, {10, 10, 110, 110}, 1},
      {ImageFit::None, {-40, 10, 160, 110}, 1},
  };
  for (const Case& c : cases) {
    V v = boxed(10, 10, 100, 100).image(solid_image(200, 100));
    v.corner_radius = 8;
    v.raro().image_fit = c.fit;
    const vs::Scene s = paint_nodes(Laid(std::move(v)));
    const auto fills = commands_of(s, vs::CommandKind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<vs::ImageBrush>(*fills[0].brush));
    EXPECT_EQ(drawn_box(fills[0]), c.drawn) << int(c.fit);
    const auto clip = commands_of(s, vs::CommandKind::PushLayer);
    ASSERT_EQ(clip.size(), c.layers);
    // The clip is the node's outline, not the image's, and it is what cuts the overhang of Cover
    // and None.
    EXPECT_EQ(clip[0].path.bounding_box(), (geo::Rect{10, 10, 110, 110})) << "the node's rounded outline";
  }
}

// Baselines of a text node's glyphs, absolute.
std::vector<float> baselines(const vs::Scene& s) {
  std::vector<float> ys;
  for (const auto& c : commands_of(s, vs::CommandKind::GlyphRun)) {
    // A glyph's y is relative to its run, so the run's vertical translation is added. Scale and
    // rotation are not taken into account, which limits this helper to nodes without a transform.
    for (const vs::Glyph& g : c.glyphs) ys.push_back(c.glyph_run->transform.translation[1] + g.y);
  }
  return ys;
}

TEST(PaintRange, TextPlacement) {
  auto text_node = [](float w, float h, fendrix_text::TextAlign align) {
    return Laid(boxed(0, 0, w, h).text_aligned("Hola mundo", 16, kRangoBlack, align));
  };
  const auto start = baselines(paint_nodes(text_node(200, 100, fendrix_text::TextAlign::Start)));
  const auto centre = baselines(paint_nodes(text_node(200, 100, fendrix_text::TextAlign::Center)));
  ASSERT_FALSE(start.empty());
  ASSERT_FALSE(centre.empty());
  fendrix_text::LayoutRequest q;
  q.text = "Hola mundo";
  q.size = 16;
  // This repeats the limit the painted node works with, its width of 200 plus 1, so that both
  // layouts have the same height.
  q.max_width = 201;
  q.align = fendrix_text::TextAlign::Center;
  const float height = typesetter().layout_clamped(q, std::nullopt, false).height();
  EXPECT_NEAR(centre[0] - start[0], (100 - height) * 0.5, 1e-3) << "centred vertically";
  EXPECT_LT(start[0], height) << "Start sits at the top";
  // The width limit is the node's width + 1: a node 1 px narrower than the
  // text, but no more, keeps it on one line.
  fendrix_text::LayoutRequest natural;
  natural.text = "Hola mundo";
  natural.size = 16;
  const float full = typesetter().layout_clamped(natural, std::nullopt, false).width();
  // With a whole-number width, rounding down would change nothing and the node below would not be
  // narrower than its text.
  ASSERT_GT(full, std::floor(full));
  // For a text 80.4 wide the node is 80 and the limit 81, so the text still fits.
  const auto one_line = baselines(paint_nodes(text_node(std::floor(full), 40, fendrix_text::TextAlign::Start)));
  // One line means that every glyph shares the baseline of the first.
  EXPECT_EQ(std::count(one_line.begin(), one_line.end(), one_line.front()), std::ptrdiff_t(one_line.size()));
  // Two pixels less brings the limit below the text: 80.4 gives a node of 78 and a limit of 79,
  // and the second word goes to the next line.
  const auto wrapped_text = baselines(paint_nodes(text_node(std::floor(full) - 2, 40, fendrix_text::TextAlign::Start)));
  EXPECT_NE(wrapped_text.front(), wrapped_text.back());
}

TEST(PaintPixels, ShadowBorderAndNestedOpacity) {
  // The context-menu panel: shadow black at 56/255, blur 18, offset (0, 7),
  // spread −2, under a white panel on white.
  V panel = boxed(100, 60, 200, 120);
  panel.background = vs::Color{1, 1, 1, 1};
  // The panel runs from y = 60 to 180. Moved down by 7 and drawn in by 2, its shadow runs from 69
  // to 185. Pixel row 190 has its centre at 190.5, which is where the 5.5 below comes from.
  panel = std::move(panel).shadow(Shadow{vs::Color::rgba8(0, 0, 0, 56), 18, {0, 7}, -2});
  const auto p = raster(paint_nodes(Laid(std::move(panel))), 400, 300);
  // This is the middle of the panel. A shadow drawn over the panel instead of under it would
  // darken the white here.
  EXPECT_EQ(p.at(200, 120)[0], 255) << "not inside the panel";
  // 5.5 px below the shadow's bottom edge (y = 185), mid-width: coverage
  // Φ(−5.5 / 18) = 0.380, so 255 × (1 − 0.2196 × 0.380) = 233.7.
  EXPECT_NEAR(p.at(200, 190)[0], 233.7, 1.5);
  // Row 181 lies just below the panel's edge at 180 but still inside the shadow's box, so its
  // coverage is above one half.
  EXPECT_LT(p.at(200, 181)[0], p.at(200, 190)[0]) << "darker nearer the panel";

  // A border of width 2 lies inside the node: pixels 10 and 11, not 9 or 12.
  const auto b = raster(paint_nodes(Laid(boxed(10, 10, 20, 20).border(2, kRangoRed))), 40, 40);
  // The green channel tells the two apart: white has 255 and pure red has 0.
  EXPECT_EQ(b.at(9, 20)[1], 255);
  EXPECT_EQ(b.at(10, 20)[1], 0);
  EXPECT_EQ(b.at(11, 20)[1], 0);
  EXPECT_EQ(b.at(12, 20)[1], 255);

  // Five nested alpha 0.5 squares: the fifth's black at 1/16, not 1/32.
  V inner = boxed(0, 0, 40, 40);
  inner.background = kRangoBlack;
  const auto a = raster(paint_nodes(Laid(nest_in(std::move(inner).with_alpha(0.5f), 4, half_alpha))), 40, 40);
  // The budget of four leaves the innermost box without a layer, so its black goes at full
  // strength into the fourth: 0.5⁴ = 1/16, and white keeps 15/16, about 239. A fifth layer would
  // have given about 247.
  EXPECT_NEAR(a.at(20, 20)[0], 255.0 * 15 / 16, 1.0);
}

TEST(PaintProbe, EmptyRangeReportsOneSample) {
  // A fresh process, so the probe is made with its switch on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test program again for the child, so no earlier test can have
  // made the probe there. Its counts live in that process and come back only as an exit code: 0
  // for one form with one sample and no nodes, 1 for anything else.
  EXPECT_EXIT(
      {
        setenv("FENDRIX_DEBUG_CAPAS", "1", 1);
        const Laid l(boxed(0, 0, 10, 10));
        vs::Scene s;
        rango::paint_range(s, l.m, l.layout, typesetter(), std::nullopt, std::nullopt, 1, 1, geo::Affine::identity());
        const auto f = medicion::SondaCapas::proceso().formas();
        std::exit(f.size() == 1 && f[0].samples == 1 && f[0].nodes == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fendrix_compositor::render
