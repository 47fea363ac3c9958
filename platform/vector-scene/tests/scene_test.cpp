// Scenes read back through the decoder: every command kind, layers,
// appending under a transform, dashes and the degenerate cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform_geometry/geometry.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "platform_vector_scene/scene.hpp"

namespace pg = platform_geometry;
namespace vs = platform_vector_scene;

namespace {

// Two RGBA pixels, one opaque red and one blue at about half alpha. The caller picks the
// identifier so that a test can recognise the image after decoding.
vs::ImageData image_2x1(std::uint64_t id) {
  return vs::ImageData{vs::Blob::from_vector({255, 0, 0, 255, 0, 0, 255, 128}, id), vs::ImageFormat::Rgba8,
                       vs::ImageAlphaType::Alpha, 2, 1};
}

// Static storage, because from_static keeps the pointer and takes no ownership.
const std::uint8_t kFakeFont[] = {0, 1, 0, 0};

// Extend and interpolation travel in separate bytes of one data word, so a wrong shift would show
// when the gradient is compared.
const vs::Gradient kGradient = [] {
  vs::Gradient g = vs::Gradient::linear({0, 0}, {10, 0}, {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}});
  g.extend = vs::Extend::Reflect;
  g.interpolation = vs::ColorSpace::Oklab;
  return g;
}();

const std::vector<vs::Glyph> kGlyphs = {{36, 0.0f, 12.0f}, {72, 9.5f, 12.0f}};
// One value is negative, so a lost sign would show.
const std::int16_t kCoords[] = {8192, -4096};

// One of every command, with transforms that are identities or whole-pixel
// translations, so that products under another such transform are exact in f32.
void paint_everything(vs::Scene& s, const pg::Affine& base) {
  // The base stands on the left, the same order append uses for its transform.
  const auto T = [&](double x, double y) { return base * pg::Affine::translate(x, y); };
  s.push_layer({vs::Mix::Multiply, vs::Compose::SrcOver}, 0.5f, T(1, 2), pg::Rect{0, 0, 50, 40}, vs::Fill::EvenOdd);
  s.fill(vs::Fill::NonZero, T(0, 0), vs::Color{0.1f, 0.2f, 0.3f, 1.0f}, std::nullopt, pg::Circle{{10, 10}, 5});
  s.fill(vs::Fill::EvenOdd, T(3, 0), kGradient, pg::Affine::translate(2, 0), pg::Rect{0, 0, 20, 10});
  // The two caps differ, so swapped bit fields would be noticed. The miter limit 10 is 1.25 × 2³,
  // which binary16 holds exactly.
  pg::Stroke st = pg::Stroke::of_width(2.5);
  st.join = pg::Join::Miter;
  st.miter_limit = 10.0;
  st.start_cap = pg::Cap::Butt;
  st.end_cap = pg::Cap::Square;
  s.stroke(st, T(0, 5), vs::Color{0, 1, 0, 1}, std::nullopt, pg::Line{{0, 0}, {30, 0}});
  s.pop_layer();
  s.push_luminance_mask_layer(0.75f, base, pg::RoundedRect{{0, 0, 40, 20}, pg::RoundedRectRadii::uniform(4)});
  s.draw_image(vs::ImageBrush{image_2x1(77), vs::Extend::Repeat, vs::Extend::Pad, vs::ImageQuality::High, 0.9f},
               T(5, 5));
  s.pop_layer();
  s.draw_blurred_rounded_rect(T(0, 0), {0, 0, 30, 20}, {0, 0, 0, 0.5f}, 6.0, 3.0);
  // The run shares kGradient with the second fill, so its colour stops are stored twice, at
  // different ranges.
  s.draw_glyphs(vs::FontData{vs::Blob::from_static(kFakeFont, 900), 2})
      .font_size(16.0f)
      .transform(T(10, 20))
      .glyph_transform(pg::Affine::skew(0.25, 0))
      .brush(kGradient)
      .hint(true)
      .normalized_coords(kCoords)
      .draw(vs::Fill::NonZero, kGlyphs);
}

// Paths as the encoding keeps them: every coordinate within f32 rounding
// (2⁻²⁴ relative) of the recorded one.
void expect_path_f32(const pg::BezPath& got, const pg::BezPath& want) {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(got.size(), want.size()) << got.to_svg() << " vs " << want.to_svg();
  for (std::size_t i = 0; i < got.size(); ++i) {
    const pg::PathEl &g = got.elements()[i], &w = want.elements()[i];
    ASSERT_EQ(g.kind, w.kind) << i;
    for (int k = 0; k < g.point_count(); ++k) {
      // The added 1 keeps the margin from vanishing near zero. At 10 the margin is 1.1e-5, while
      // f32 rounding there is below 5e-7.
      EXPECT_NEAR(g.p[k].x, w.p[k].x, 1e-6 * (1 + std::abs(w.p[k].x))) << i;
      EXPECT_NEAR(g.p[k].y, w.p[k].y, 1e-6 * (1 + std::abs(w.p[k].y))) << i;
    }
  }
}

}  // namespace

TEST(Decoder, EveryCommandKindComesBackInOrder) {
  vs::Scene s;
  paint_everything(s, pg::Affine::identity());
  const auto cmds = vs::decode(s.encoding());
  using K = vs::CommandKind;
  // Ten commands come from eleven draw tags: the glyph run and the brush tag behind it decode as
  // one.
  const std::vector<K> kinds = {K::PushLayer, K::Fill, K::Fill, K::Stroke, K::PopLayer, K::PushLuminanceMask,
                                K::Fill, K::PopLayer, K::BlurredRoundedRect, K::GlyphRun};
  ASSERT_EQ(cmds.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(cmds[i].kind, kinds[i]) << i;

  // The layer: blend, alpha, clip outline, its fill rule and transform.
  EXPECT_EQ(cmds[0].blend, (vs::BlendMode{vs::Mix::Multiply, vs::Compose::SrcOver}));
  EXPECT_EQ(cmds[0].alpha, 0.5f);
  EXPECT_EQ(cmds[0].fill_rule, vs::Fill::EvenOdd);
  // Small whole numbers survive the trip through f32, so transforms and the clip outline can be
  // compared exactly.
  EXPECT_EQ(cmds[0].transform, pg::Affine::translate(1, 2));
  pg::BezPath clip;
  pg::rect_outline({0, 0, 50, 40}, clip);
  EXPECT_EQ(cmds[0].path, clip);
  // The circle: its outline at the scene's tolerance, colour, rule.
  expect_path_f32(cmds[1].path, pg::Circle{{10, 10}, 5}.to_path(0.1));
  // Colours are stored as the bits of their floats, so even 0.1f comes back equal.
  EXPECT_EQ(std::get<vs::Color>(*cmds[1].brush), (vs::Color{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(cmds[1].fill_rule, vs::Fill::NonZero);
  // The gradient with its brush transform.
  EXPECT_EQ(std::get<vs::Gradient>(*cmds[2].brush), kGradient);
  EXPECT_EQ(cmds[2].brush_transform, pg::Affine::translate(2, 0));
  EXPECT_EQ(cmds[2].fill_rule, vs::Fill::EvenOdd);
  // The stroke style survives its packing.
  ASSERT_TRUE(cmds[3].stroke.has_value());
  // 2.5 is exact in f32 and 10 in binary16, so no tolerance is needed.
  EXPECT_EQ(cmds[3].stroke->width, 2.5);
  EXPECT_EQ(cmds[3].stroke->join, pg::Join::Miter);
  EXPECT_EQ(cmds[3].stroke->miter_limit, 10.0);
  EXPECT_EQ(cmds[3].stroke->start_cap, pg::Cap::Butt);
  EXPECT_EQ(cmds[3].stroke->end_cap, pg::Cap::Square);
  // The image: a fill of its rectangle with the image brush.
  const auto& im = std::get<vs::ImageBrush>(*cmds[6].brush);
  EXPECT_EQ(im.image.data.id(), 77u);
  EXPECT_EQ(im.image.width, 2u);
  EXPECT_EQ(im.x_extend, vs::Extend::Repeat);
  EXPECT_EQ(im.quality, vs::ImageQuality::High);
  EXPECT_EQ(im.alpha, 0.9f);
  // The 2 by 1 image gives a 2 by 1 rectangle, one unit per pixel; T(5, 5) is in the transform,
  // not in the path.
  EXPECT_EQ(cmds[6].path.bounding_box(), (pg::Rect{0, 0, 2, 1}));
  EXPECT_EQ(cmds[5].alpha, 0.75f);
  // The blurred rectangle.
  EXPECT_EQ(cmds[8].rect, (pg::Rect{0, 0, 30, 20}));
  EXPECT_EQ(cmds[8].radius, 6.0f);
  EXPECT_EQ(cmds[8].std_dev, 3.0f);
  EXPECT_EQ(cmds[8].color, (vs::Color{0, 0, 0, 0.5f}));
  // The glyph run with everything it was given.
  const vs::Command& g = cmds[9];
  // Asserted rather than expected, because the lines below read through the pointer.
  ASSERT_NE(g.glyph_run, nullptr);
  EXPECT_EQ(g.glyph_run->font.data.id(), 900u);
  EXPECT_EQ(g.glyph_run->font.data.data(), kFakeFont);  // static memory, not copied
  EXPECT_EQ(g.glyph_run->font.index, 2u);
  EXPECT_EQ(g.glyph_run->font_size, 16.0f);
  EXPECT_TRUE(g.glyph_run->hint);
  EXPECT_EQ(g.transform, pg::Affine::translate(10, 20));
  // The run holds this transform as f32, so the expected value takes the same narrowing.
  EXPECT_EQ(g.glyph_run->glyph_transform, vs::Transform::from_affine(pg::Affine::skew(0.25, 0)));
  EXPECT_EQ(std::vector(g.glyphs.begin(), g.glyphs.end()), kGlyphs);
  EXPECT_EQ(std::vector(g.normalized_coords.begin(), g.normalized_coords.end()), (std::vector<std::int16_t>{8192, -4096}));
  EXPECT_EQ(std::get<vs::Gradient>(*g.brush), kGradient);

  const vs::Encoding& e = s.encoding();
  EXPECT_EQ(e.n_paths, 7u);  // every command but the pops and the glyph run
  // Two pushes and two pops each count once, and the depth is back at zero.
  EXPECT_EQ(e.n_clips, 4u);
  EXPECT_EQ(e.n_open_clips, 0u);
  EXPECT_EQ(e.flags, vs::EncodingFlag::LuminanceMask | vs::EncodingFlag::BlurredRoundedRect |
                         vs::EncodingFlag::GlyphRun | vs::EncodingFlag::Image);
}

TEST(Scene, UnbalancedPopLeavesTheEncodingUnchanged) {
  vs::Scene s;
  s.fill(vs::Fill::NonZero, {}, vs::Color{}, std::nullopt, pg::Rect{0, 0, 1, 1});
  // auto makes a copy here; a reference would compare the stream with itself.
  const auto before = s.encoding().draw_tags;
  s.pop_layer();
  EXPECT_EQ(s.encoding().draw_tags, before);
  EXPECT_EQ(s.encoding().n_clips, 0u);
}

// An empty fill and an empty clip differ on purpose: dropping the clip would leave its later pop
// unmatched and show content that should be hidden.
TEST(Scene, EmptyShapes) {
  vs::Scene s;
  s.fill(vs::Fill::NonZero, {}, vs::Color{}, std::nullopt, pg::BezPath{});
  EXPECT_TRUE(s.encoding().is_empty());  // an empty fill records nothing
  s.push_layer({}, 1.0f, {}, pg::BezPath{});
  const auto cmds = vs::decode(s.encoding());
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].kind, vs::CommandKind::PushLayer);
  EXPECT_TRUE(cmds[0].path.is_empty());  // an empty clip: it hides everything
  // The layer counts as open although its clip has no segments.
  EXPECT_EQ(s.encoding().n_open_clips, 1u);
}

// Paints the same content twice, once through append and once directly, and expects equal streams.
// The whole-pixel shift keeps both products exact, so they can be compared bit for bit.
TEST(Scene, AppendUnderATransformEqualsPaintingUnderIt) {
  const pg::Affine T = pg::Affine::translate(40, -8);
  vs::Scene fragment;
  paint_everything(fragment, pg::Affine::identity());
  vs::Scene appended, direct;
  // Both scenes start with a fill, so path, draw, transform and style offsets are not zero; on an
  // empty scene a forgotten shift there would go unnoticed.
  for (vs::Scene* s : {&appended, &direct})
    s->fill(vs::Fill::NonZero, {}, vs::Color{1, 1, 1, 1}, std::nullopt, pg::Rect{0, 0, 5, 5});
  appended.append(fragment, T);
  paint_everything(direct, T);
  const vs::Encoding &a = appended.encoding(), &d = direct.encoding();
  EXPECT_EQ(a.path_tags, d.path_tags);
  EXPECT_EQ(a.path_data, d.path_data);
  EXPECT_EQ(a.draw_tags, d.draw_tags);
  // Gradient and image words are still zero on both sides, so the data matches without resolving
  // any patch.
  EXPECT_EQ(a.draw_data, d.draw_data);
  EXPECT_EQ(a.transforms, d.transforms);
  EXPECT_EQ(a.styles, d.styles);
  // Checked first, since the next lines index element 0.
  ASSERT_EQ(a.resources.glyph_runs.size(), 1u);
  EXPECT_EQ(a.resources.glyph_runs[0].transform, d.resources.glyph_runs[0].transform);
  // Shows that append shifted all six offsets to where direct painting puts them.
  EXPECT_EQ(a.resources.glyph_runs[0].stream_offsets, d.resources.glyph_runs[0].stream_offsets);
  EXPECT_EQ(a.resources.glyphs, d.resources.glyphs);
  EXPECT_EQ(a.resources.color_stops, d.resources.color_stops);
  EXPECT_EQ(a.n_paths, d.n_paths);
  EXPECT_EQ(a.n_path_segments, d.n_path_segments);
  // And both decode the same way.
  EXPECT_EQ(vs::decode(a).size(), vs::decode(d).size());
}

TEST(Scene, DashedStrokesHoldTheirDashes) {
  vs::Scene s;
  pg::Stroke st = pg::Stroke::of_width(1);
  st.dash_pattern = {4, 2};
  // The pattern starts 1 unit in, so the first dash has 3 of its 4 units left. The last would run
  // from 17 to 21 and is cut at the line's end, 20.
  st.dash_offset = 1;
  s.stroke(st, {}, vs::Color{}, std::nullopt, pg::Line{{0, 0}, {20, 0}});
  const auto cmds = vs::decode(s.encoding());
  ASSERT_EQ(cmds.size(), 1u);
  // Offset 1 into [4 on, 2 off]: 0–3, 5–9, 11–15, 17–20.
  std::vector<std::pair<double, double>> dashes;
  pg::Point from;
  for (const auto& el : cmds[0].path.elements()) {
    // Each dash of a straight line is one Move and one Line, so every other element closes a pair
    // with the last start.
    if (el.kind == pg::PathElKind::MoveTo) from = el.p[0];
    else dashes.emplace_back(from.x, el.p[0].x);
  }
  const std::vector<std::pair<double, double>> want = {{0, 3}, {5, 9}, {11, 15}, {17, 20}};
  ASSERT_EQ(dashes.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The points pass through f32, where these whole numbers are exact, so such a tight margin
    // holds.
    EXPECT_NEAR(dashes[i].first, want[i].first, 1e-9);
    EXPECT_NEAR(dashes[i].second, want[i].second, 1e-9);
  }
}

TEST(Scene, ResetGivesTheEmptyEncoding) {
  vs::Scene s;
  paint_everything(s, pg::Affine::identity());
  // Patches must go along with the draw data, since their offsets point into it.
  s.reset();
  EXPECT_TRUE(s.encoding().is_empty());
  EXPECT_TRUE(s.encoding().path_data.empty());
  EXPECT_TRUE(s.encoding().resources.patches.empty());
  EXPECT_EQ(s.encoding().n_paths, 0u);
}

TEST(Blob, IdentifiersAndStaticMemory) {
  const vs::Blob a = vs::Blob::from_vector({1, 2, 3});
  const vs::Blob b = vs::Blob::from_vector({1, 2, 3});
  // Equal bytes still get different identifiers: the counter goes by creation, not by content.
  EXPECT_NE(a.id(), b.id());
  const vs::Blob c = a;  // copies share bytes and identifier
  EXPECT_EQ(c.data(), a.data());
  EXPECT_EQ(c.id(), a.id());
  // Static, so the bytes outlive the blob that points at them.
  static const std::uint8_t bytes[] = {9, 8, 7};
  const vs::Blob s = vs::Blob::from_static(bytes, 5);
  EXPECT_EQ(s.data(), bytes);
  // A given identifier is kept as it is, without using the counter.
  EXPECT_EQ(s.id(), 5u);
  EXPECT_EQ(s.size(), 3u);
}
