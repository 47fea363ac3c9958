// The renderer on lavapipe (validation watch on): scenes drawn into textures
// and read back against the CPU rasteriser's own pixmap, the image list, the
// notice, and refused targets.
#include <gtest/gtest.h>

#include "fendrix_hal/aviso_testing.hpp"
#include "fendrix_raster/renderer.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace {

namespace pg = platform_gpu;
namespace vs = platform_vector_scene;
namespace geo = platform_geometry;
using fendrix_raster::Renderer;

// Sends small scenes down two paths and compares the bytes: the fixture's draw renders through a
// Renderer into a new texture and reads it back, while cpu rasterises the same scene with a
// separate Rasterizer. The scene builders supply the inputs, and the fixture's hal_ must be filled
// by SetUp before a renderer or texture can be made. Tests that follow state across frames keep
// one Renderer for their whole length, so the order of their draws is part of what they check.
const geo::Affine kIdentity{};
constexpr vs::Color kWhite{1, 1, 1, 1};

// The static local reads the file once per process, and later calls copy the stored FontData. If
// the file cannot be opened, the blob is built from no bytes.
vs::FontData dejavu() {
  static const vs::FontData font = [] {
    FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
    std::vector<std::uint8_t> bytes;
    if (f) {
      std::uint8_t buf[65536];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
      std::fclose(f);
    }
    return vs::FontData{vs::Blob::from_vector(std::move(bytes)), 0};
  }();
  return font;
}

// A half-transparent layer, a linear gradient and a glyph run in 64 × 64.
vs::Scene mixed_scene() {
  vs::Scene s;
  s.fill(vs::Fill::NonZero, kIdentity,
         vs::Gradient::linear({0, 0}, {64, 0}, {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}}), std::nullopt,
         geo::Rect{0, 0, 64, 40});
  // Only the disc is drawn at half opacity. It spans y 21.7 to 58.3, so it blends over the
  // gradient down to y 40 and over the base colour below that.
  s.push_layer({}, 0.5f, kIdentity, geo::Rect{0, 0, 64, 64});
  s.fill(vs::Fill::NonZero, kIdentity, vs::Color{0, 0.6f, 0.2f, 1}, std::nullopt, geo::Circle{{40, 40}, 18.3});
  s.pop_layer();
  // Drawn after pop_layer, so the run is opaque; with the translation the glyphs start at x 6, 18
  // and 30 on baseline 58.
  const vs::Glyph glyphs[] = {{36, 2, 0}, {37, 14, 0}, {38, 26, 0}};
  s.draw_glyphs(dejavu()).font_size(14).transform(geo::Affine::translate({4, 58})).brush(vs::Color{0, 0, 0, 1})
      .draw(vs::Fill::NonZero, glyphs);
  return s;
}

// One opaque pixel scaled to fill an 8 × 8 target. The caller picks the identifier, so two calls
// can give different pixels under the same one.
vs::Scene image_scene(std::uint64_t id, std::uint8_t red) {
  std::vector<std::uint8_t> one = {red, 0, 0, 255};
  vs::ImageData img{vs::Blob::from_vector(one, id), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, 1, 1};
  vs::Scene s;
  s.draw_image(vs::ImageBrush{img, vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Low, 1.0f},
               geo::Affine::scale(8));
  return s;
}

class RendererOnLavapipe : public ::testing::Test {
 protected:
  void SetUp() override {
    auto g = platform_gpu_testing::lavapipe();
    // A fatal failure here makes gtest skip the test body, so no test runs with an empty hal_.
    ASSERT_TRUE(g);
    hal_.instance = g->instance;
    hal_.adapter = g->adapter;
    hal_.device = g->device;
    hal_.queue = g->queue;
  }
  // COPY_SRC is added whatever the caller passes, because read_texture copies out of the texture.
  // Passing 0 leaves out COPY_DST, which gives a target of the right size that the renderer must
  // refuse.
  pg::Texture texture(std::uint32_t w, std::uint32_t h, std::uint32_t usage = pg::TextureUsages::COPY_DST) {
    return hal_.device.create_texture({"renderer-test", {w, h, 1}, 1, 1, pg::TextureDimension::D2,
                                       pg::TextureFormat::Rgba8Unorm, {usage | pg::TextureUsages::COPY_SRC | pg::TextureUsages::TEXTURE_BINDING}, {}});
  }
  // A new texture per call means the bytes returned owe nothing to an earlier frame's target.
  // Failures use EXPECT because gtest's ASSERT macros need a function returning void.
  std::vector<std::uint8_t> draw(Renderer& r, const vs::Scene& s, vs::Color base, std::uint32_t side = 64) {
    const pg::Texture t = texture(side, side);
    const auto done = r.render_to_view(hal_, s, t.create_view(), side, side, base);
    EXPECT_TRUE(done) << (done ? "" : display(done.error()));
    return platform_gpu_testing::read_texture(hal_.device, hal_.queue, t);
  }
  // The rasteriser is new each time, so the reference carries no state from earlier scenes.
  static std::vector<std::uint8_t> cpu(const vs::Scene& s, vs::Color base, std::uint32_t side = 64) {
    platform_vector_raster::Rasterizer r;
    auto p = platform_vector_raster::Pixmap::create(side, side);
    EXPECT_TRUE(r.render(s, p, base));
    return p.pixels;
  }
  Renderer renderer() {
    auto r = Renderer::create(hal_);
    EXPECT_TRUE(r);
    return std::move(*r);
  }
  fendrix_hal::Hal hal_;
};

TEST_F(RendererOnLavapipe, TextureHoldsTheCpuPixmapByteForByte) {
  Renderer r = renderer();
  const vs::Scene s = mixed_scene();
  const auto gpu = draw(r, s, kWhite);
  EXPECT_EQ(gpu, cpu(s, kWhite));
  // Over a transparent base (an over layer) the edges stay premultiplied: a
  // white disc's antialiased rim has equal colour and alpha bytes below 255.
  vs::Scene disc;
  disc.fill(vs::Fill::NonZero, kIdentity, kWhite, std::nullopt, geo::Circle{{32, 32}, 20.4});
  const auto over = draw(r, disc, vs::Color{0, 0, 0, 0});
  EXPECT_EQ(over, cpu(disc, vs::Color{0, 0, 0, 0}));
  int rim = 0;
  for (std::size_t i = 0; i < over.size(); i += 4) {
    // Skips pixels wholly outside or inside the disc. At about half coverage a premultiplied white
    // pixel reads near 128 in all four bytes, where a straight one would keep 255 in red.
    if (over[i + 3] == 0 || over[i + 3] == 255) continue;
    ++rim;
    ASSERT_EQ(over[i], over[i + 3]) << "pixel " << i / 4;
  }
  // Keeps the loop from passing without checking anything: a circle of radius 20.4 is about 128
  // pixels round, well above 40.
  EXPECT_GT(rim, 40);
}

TEST_F(RendererOnLavapipe, NoticeNamesTheRasterizerAndTheAdapter) {
  // Must exist before Renderer::create, whose notice it captures.
  fendrix_hal::aviso::CapturaAvisos captura;
  ASSERT_TRUE(Renderer::create(hal_));
  const pg::AdapterInfo& info = hal_.adapter.info();
  // The expected line spells out Vulkan and Cpu literally, so both are settled first; only the
  // adapter's name is filled in.
  ASSERT_EQ(info.backend, pg::Backend::Vulkan);
  ASSERT_EQ(info.device_type, pg::DeviceType::Cpu);
  EXPECT_EQ(captura.lineas(),
            std::vector<std::string>{"fendrix-raster: vector-raster (compute) sobre Vulkan · " + info.name + " (Cpu)"});
}

// An image whose pixels change behind one identifier shows its new pixels only
// when the identifier is new to the renderer's list.
TEST_F(RendererOnLavapipe, SeenImagesDecideWhenAnImageIsConvertedAgain) {
  Renderer r = renderer();
  const std::uint64_t id = 0xfeed;
  // Byte offset of red at pixel (4, 4): (4 × 8 + 4) × 4 = 144.
  auto red_at_centre = [&](const vs::Scene& s) { return int(draw(r, s, kWhite, 8)[(4 * 8 + 4) * 4]); };
  vs::Scene plain;
  plain.fill(vs::Fill::NonZero, kIdentity, vs::Color{0, 0, 0, 1}, std::nullopt, geo::Rect{0, 0, 2, 2});
  vs::Scene gradient;
  // Both stops are white; what matters is that the brush is a gradient, which keeps the image list
  // where the solid fill of plain empties it.
  gradient.fill(vs::Fill::NonZero, kIdentity, vs::Gradient::linear({0, 0}, {8, 0}, {{0, kWhite}, {1, kWhite}}),
                std::nullopt, geo::Rect{0, 0, 2, 2});
  struct Step {
    const char* what;
    const vs::Scene* between;
    std::uint8_t pixels;
    int shown;
  };
  // The steps share one renderer and depend on their order. The second passes red 40 but expects
  // 200, the copy converted in the first; only after plain has emptied the list does 40 show.
  const Step steps[] = {
      {"first scene with the image: converted", nullptr, 200, 200},
      {"the same identifier again: the old copy", nullptr, 40, 200},
      {"a gradient scene between: the list stays", &gradient, 40, 200},
      {"a scene without patches between: converted again", &plain, 40, 40},
  };
  for (const Step& step : steps) {
    if (step.between) draw(r, *step.between, kWhite, 8);
    EXPECT_EQ(red_at_centre(image_scene(id, step.pixels)), step.shown) << step.what;
    EXPECT_EQ(r.seen_images(), std::vector<std::uint64_t>{id}) << step.what;
  }
  // The last step left the identifier in the list, so this shows that a solid scene alone removes
  // it.
  draw(r, plain, kWhite, 8);
  EXPECT_TRUE(r.seen_images().empty());
}

TEST_F(RendererOnLavapipe, RefusedTargetsLeaveTheRendererUsable) {
  Renderer r = renderer();
  const vs::Scene s = mixed_scene();
  // Has the default usages, so its size is the only reason for refusal.
  const pg::Texture small = texture(32, 32);
  const auto wrong = r.render_to_view(hal_, s, small.create_view(), 64, 64, kWhite);
  ASSERT_FALSE(wrong);
  // The name quoted in the message is the label that texture() gives.
  EXPECT_EQ(display(wrong.error()), "vector-raster render: the target 'renderer-test' is 32×32, the frame 64×64");
  EXPECT_EQ(debug(wrong.error()), "Render(\"the target 'renderer-test' is 32×32, the frame 64×64\")");
  const pg::Texture unwritable = texture(64, 64, 0);
  EXPECT_FALSE(r.render_to_view(hal_, s, unwritable.create_view(), 64, 64, kWhite));
  // The same renderer, after two refusals, must still match the CPU bytes.
  EXPECT_EQ(draw(r, s, kWhite), cpu(s, kWhite)) << "the next frame renders";
  EXPECT_EQ(display(fendrix_raster::RasterError::init("x")), "vector-raster init: x");
  EXPECT_EQ(debug(fendrix_raster::RasterError::init("x")), "Init(\"x\")");
}

}  // namespace
