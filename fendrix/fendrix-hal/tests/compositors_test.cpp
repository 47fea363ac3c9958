// The overlay, blur and colour-filter compositors: what they record (fake)
// and the pixels they make (lavapipe, validation watch on).
#include "fendrix_hal/compositors.hpp"

#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "platform_gpu/fake.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace {

using namespace platform_gpu;
using fendrix_hal::PixelRect;
using fendrix_hal::Scissor;

// Holds the three handles together so a helper can return a ready device and a test can pass one
// object on. The pixel tests use platform_gpu_testing::Gpu instead, which is a different type.
struct Gpu {
  Instance instance;
  Device device;
  Queue queue;
};

// Builds a device whose work ends up in fake_log as events instead of pixels. The helpers below
// read that log, so a test here checks what was recorded, never what was drawn.
Gpu fake() {
  Gpu g;
  g.instance = Instance::create_fake({});
  auto dq = g.instance.request_adapter()->request_device({.label = "fake"});
  g.device = dq->first;
  g.queue = dq->second;
  return g;
}

// One set of usages serves both roles a texture plays here: drawn to as a target, or sampled as a
// source. The two copy bits are for the pixel tests, which fill textures with upload() and fetch
// them with read().
constexpr std::uint32_t kTargetUsage =
    TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING | TextureUsages::COPY_DST | TextureUsages::COPY_SRC;

// The format is plain Unorm, not sRGB, so byte 204 is read in a shader as 204/255 = 0.8 with no
// curve applied. The expected pixel values further down rest on that. The default label is also
// what the blur test looks for as the attachment of its vertical pass.
Texture rgba(const Device& d, std::uint32_t w, std::uint32_t h, const char* label = "target") {
  return d.create_texture({label, {w, h, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm, {kTargetUsage}, {}});
}

// Collects the render passes in the order they were logged. The pointers lead into the device's
// own log, so use them before the next clear_fake_log and call this again afterwards.
std::vector<const FakeEvent*> passes(const Device& d) {
  std::vector<const FakeEvent*> out;
  for (const FakeEvent& e : fake_log(d)) {
    if (e.kind == FakeEvent::Kind::RenderPass) out.push_back(&e);
  }
  return out;
}

// Takes the first scissor set in the pass. A pass that sets none gives four zeros, which differs
// from the rectangles the blur test expects.
std::array<std::uint32_t, 4> scissor_of(const FakeEvent& pass) {
  for (const auto& c : pass.commands) {
    if (c.kind == FakePassCommand::Kind::SetScissor) return c.rect;
  }
  return {};
}

// Copies the first N floats out of the buffer bound in the pass, which must hold at least N * 4
// bytes. If several buffers are bound, the last one wins. The bytes come from the buffer itself
// and not from the event, so two passes sharing one buffer would report the same values.
template <std::size_t N>
std::array<float, N> uniform_of(const FakeEvent& pass) {
  std::array<float, N> out{};
  for (const auto& c : pass.commands) {
    if (c.kind != FakePassCommand::Kind::SetBindGroup) continue;
    for (const auto& b : c.bindings) {
      if (b.kind == FakeBinding::Kind::Buffer) {
        std::memcpy(out.data(), fake_buffer_contents(b.buffer).data(), N * 4);
      }
    }
  }
  return out;
}

int count_created(const Device& d, const char* label) {
  int n = 0;
  // The comparison and the && are evaluated before +=, so an event adds 1 when it is a texture
  // creation with this label and 0 otherwise.
  for (const FakeEvent& e : fake_log(d)) n += e.kind == FakeEvent::Kind::CreateTexture && e.label == label;
  return n;
}

// Records `f` into one encoder and submits it.
void run(Gpu& g, const std::function<void(CommandEncoder&)>& f) {
  CommandEncoder e = g.device.create_command_encoder("compose");
  f(e);
  g.queue.submit({e.finish()});
}

// Pure arithmetic, no device needed. A scissor is the rectangle cut to the target: x from -10 to
// 20 becomes 0 to 20, and 90 to 120 becomes 90 to 100. A rectangle wholly outside, of zero width
// or with a NaN gives nullopt.
TEST(Compositors, ScissorAndNdcArithmetic) {
  EXPECT_EQ(fendrix_hal::scissor_for({-10, 5, 30, 20}, 100, 100), (Scissor{0, 5, 20, 20}));
  EXPECT_EQ(fendrix_hal::scissor_for({90, 90, 30, 30}, 100, 100), (Scissor{90, 90, 10, 10}));
  EXPECT_EQ(fendrix_hal::scissor_for({150, 10, 30, 30}, 100, 100), std::nullopt);
  EXPECT_EQ(fendrix_hal::scissor_for({10, 10, 0, 30}, 100, 100), std::nullopt);
  EXPECT_EQ(fendrix_hal::scissor_for({NAN, 10, 20, 30}, 100, 100), std::nullopt);
  const auto whole = fendrix_hal::rect_to_ndc({0, 0, 100, 200}, 100, 200);
  EXPECT_EQ(whole, (std::array<float, 4>{-1, 1, 1, -1}));
  // The result is left, top, right, bottom, with y pointing up. Left is 2 * 10 / 100 - 1 = -0.8
  // and right is 2 * 40 / 100 - 1 = -0.2; top is 1 - 2 * 20 / 200 = 0.8 and bottom is 1 - 2 * 60 /
  // 200 = 0.4.
  const auto r = fendrix_hal::rect_to_ndc({10, 20, 30, 40}, 100, 200);
  const float want[4] = {-0.8f, 0.8f, -0.2f, 0.4f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], want[i], 1e-6f) << i;
}

TEST(Compositors, BlurRecordsNothingWhenThereIsNothingToBlur) {
  Gpu g = fake();
  auto blur = fendrix_hal::BlurCompositor::create(g.device);
  Texture t = rgba(g.device, 100, 100);
  TextureView v = t.create_view();
  // Clearing after the setup leaves in the log just what the blur calls themselves do.
  clear_fake_log(g.device);
  run(g, [&](CommandEncoder& e) {
    // NaN needs its own case because it compares false with everything: a test written as sigma <=
    // 0 would let it through.
    for (float sigma : {0.0f, -1.0f, NAN}) blur.blur(g.device, g.queue, e, v, 100, 100, {10, 10, 20, 20}, sigma);
    blur.blur(g.device, g.queue, e, v, 0, 100, {10, 10, 20, 20}, 4);
    // The rectangle starts at x = 120 on a target 100 wide, so its scissor is empty.
    blur.blur(g.device, g.queue, e, v, 100, 100, {120, 10, 20, 20}, 4);
  });
  EXPECT_TRUE(passes(g.device).empty());
  // The early return has to come before the scratch texture is made, not merely before the passes.
  EXPECT_EQ(count_created(g.device, "fendrix-blur-scratch"), 0);
}

TEST(Compositors, BlurUniformsScissorsAndScratch) {
  Gpu g = fake();
  auto blur = fendrix_hal::BlurCompositor::create(g.device);
  Texture t = rgba(g.device, 100, 100);
  TextureView v = t.create_view();
  clear_fake_log(g.device);
  run(g, [&](CommandEncoder& e) {
    // The radius is ceil(3 * 4) = 12 taps. The vertical pass reads 12 rows above and below the
    // rectangle, so the horizontal pass must fill rows 18 to 62: y = 30 - 12 and height 20 + 2 *
    // 12 = 44.
    blur.blur(g.device, g.queue, e, v, 100, 100, {20, 30, 40, 20}, 4);
    // Here 3 * 11 = 33 taps are cut to 32. Rows 5 - 32 to 25 + 32 are then cut at the top edge,
    // leaving 0 to 57.
    blur.blur(g.device, g.queue, e, v, 100, 100, {20, 5, 40, 20}, 11);
  });
  const auto p = passes(g.device);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0]->label, "fendrix-blur-pass-h");
  EXPECT_EQ(p[0]->attachments[0].texture_label, "fendrix-blur-scratch");
  EXPECT_EQ(p[1]->label, "fendrix-blur-pass-v");
  EXPECT_EQ(p[1]->attachments[0].texture_label, "target");
  EXPECT_FALSE(p[1]->attachments[0].clear.has_value()) << "the target is loaded";
  // The horizontal pass covers the rows the vertical pass reads.
  EXPECT_EQ(scissor_of(*p[0]), (std::array<std::uint32_t, 4>{20, 18, 40, 44}));
  EXPECT_EQ(scissor_of(*p[1]), (std::array<std::uint32_t, 4>{20, 30, 40, 20}));
  EXPECT_EQ(scissor_of(*p[2]), (std::array<std::uint32_t, 4>{20, 0, 40, 57}));
  // The slots are the direction (x, y), the size of one texel (1/100 both ways), sigma, the radius
  // in taps and two unused zeros. The vertical pass differs just in its direction.
  EXPECT_EQ(uniform_of<8>(*p[0]), (std::array<float, 8>{1, 0, 0.01f, 0.01f, 4, 12, 0, 0}));
  EXPECT_EQ(uniform_of<8>(*p[1]), (std::array<float, 8>{0, 1, 0.01f, 0.01f, 4, 12, 0, 0}));
  EXPECT_EQ(uniform_of<8>(*p[3])[5], 32.0f) << "sigma 11 reaches the 32-tap cap";
  EXPECT_EQ(count_created(g.device, "fendrix-blur-scratch"), 1) << "made once for one size";
  // Near the top edge, then a new size.
  clear_fake_log(g.device);
  Texture t2 = rgba(g.device, 50, 40);
  TextureView v2 = t2.create_view();
  run(g, [&](CommandEncoder& e) { blur.blur(g.device, g.queue, e, v2, 50, 40, {0, 0, 10, 10}, 1); });
  EXPECT_EQ(count_created(g.device, "fendrix-blur-scratch"), 1);
  EXPECT_EQ(blur.scratch_width, 50u);
  // The texel size has to follow the new target; a value kept from the 100-wide one would space
  // the taps wrongly.
  EXPECT_EQ(uniform_of<8>(*passes(g.device)[0])[2], 1.0f / 50);
}

TEST(Compositors, FilterScratchFollowsTheTargetSize) {
  Gpu g = fake();
  auto filter = fendrix_hal::ColorFilterCompositor::create(g.device);
  // Four rows of five, one row per output channel: the weights of red, green, blue and alpha, then
  // a bias that is added.
  const std::array<float, 20> id{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  Texture a = rgba(g.device, 64, 64), b = rgba(g.device, 32, 32);
  TextureView va = a.create_view(), vb = b.create_view();
  clear_fake_log(g.device);
  run(g, [&](CommandEncoder& e) {
    filter.apply(g.device, g.queue, e, va, 64, 64, {0, 0, 10, 10}, id);
    filter.apply(g.device, g.queue, e, va, 64, 64, {5, 5, 10, 10}, id);
    filter.apply(g.device, g.queue, e, vb, 32, 32, {5, 5, 10, 10}, id);
  });
  // The first two calls share the 64 x 64 scratch and the third needs a 32 x 32 one, so three
  // calls make two textures and six passes, an apply and a copy for each call.
  EXPECT_EQ(count_created(g.device, "fendrix-color-filter-scratch"), 2);
  const auto p = passes(g.device);
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0]->label, "fendrix-color-filter-pass-apply");
  EXPECT_EQ(p[1]->label, "fendrix-color-filter-pass-copy");
  // The copy must cover exactly the area just filtered: a larger one would bring stale scratch
  // pixels into the target, a smaller one would leave some unfiltered.
  EXPECT_EQ(scissor_of(*p[0]), scissor_of(*p[1]));
}

TEST(Compositors, OverlayUniformsAndBlend) {
  Gpu g = fake();
  Texture t = rgba(g.device, 100, 200), src = rgba(g.device, 8, 8, "source");
  TextureView tv = t.create_view(), sv = src.create_view();
  // The padded upper-case value must still select straight alpha, while another word or no
  // variable at all gives premultiplied.
  for (const char* setting : {" STRAIGHT ", "premult", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(setting ? setting : "<unset>");
    if (setting) {
      ::setenv("FENDRIX_OVERLAY_BLEND", setting, 1);
    } else {
      ::unsetenv("FENDRIX_OVERLAY_BLEND");
    }
    // The log is cleared before the compositor is created, because the pipeline events checked
    // below are logged during create. For the same reason the variable has to be set before create
    // and a new compositor is made per setting.
    clear_fake_log(g.device);
    auto overlay = fendrix_hal::OverlayCompositor::create(g.device);
    const bool straight = setting && std::string(setting) == " STRAIGHT ";
    for (const FakeEvent& e : fake_log(g.device)) {
      if (e.kind != FakeEvent::Kind::CreateRenderPipeline) continue;
      EXPECT_EQ(e.label, "fendrix-overlay-pipe");
      ASSERT_TRUE(e.pipeline.blends[0].has_value());
      EXPECT_EQ(e.pipeline.blends[0]->color.src_factor, straight ? BlendFactor::SrcAlpha : BlendFactor::One);
      // The alpha factor stays One in both modes. With SrcAlpha, the source's alpha would be
      // multiplied by itself.
      EXPECT_EQ(e.pipeline.blends[0]->alpha.src_factor, BlendFactor::One);
    }
    // Two composites in one encoder each keep their own rectangle.
    clear_fake_log(g.device);
    run(g, [&](CommandEncoder& e) {
      overlay.composite_rect(g.device, g.queue, e, tv, sv, {10, 20, 30, 40}, 100, 200);
      overlay.composite(g.device, g.queue, e, tv, sv);
    });
    const auto p = passes(g.device);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]->label, "fendrix-overlay-composite-pass");
    const auto a = uniform_of<4>(*p[0]), b = uniform_of<4>(*p[1]);
    EXPECT_NEAR(a[0], -0.8f, 1e-6f);
    EXPECT_NEAR(a[1], 0.8f, 1e-6f);
    EXPECT_NEAR(a[2], -0.2f, 1e-6f);
    EXPECT_NEAR(a[3], 0.4f, 1e-6f);
    EXPECT_EQ(b, (std::array<float, 4>{-1, 1, 1, -1}));
    // Queue writes take effect before the passes submitted after them. With one shared buffer the
    // second rectangle would replace the first before either pass ran, and both would draw over
    // the whole target.
    EXPECT_NE(p[0]->commands[1].bindings[2].buffer, p[1]->commands[1].bindings[2].buffer) << "two uniform buffers";
  }
  ::unsetenv("FENDRIX_OVERLAY_BLEND");
}

// ---- pixels on lavapipe ---------------------------------------------------------------------------

struct Px {
  // Channels are int and not bytes, so differences can go negative before std::abs and the values
  // print as numbers rather than characters.
  int r, g, b, a;
  friend bool operator==(const Px&, const Px&) = default;
};
// Lets a failed EXPECT_EQ show the pixel as four numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Px& p) { return o << p.r << "," << p.g << "," << p.b << "," << p.a; }

// Tightly packed RGBA rows, four bytes a pixel with no padding. In a 64-wide image pixel (1, 2)
// starts at byte (2 * 64 + 1) * 4 = 516. Coordinates must lie inside the image, as at() does not
// check them.
struct Image {
  std::uint32_t w = 0, h = 0;
  std::vector<std::uint8_t> px;
  Px at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t{y} * w + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
};

// The row pitch is exactly w * 4, so the image must have the texture's size and px must hold w * h
// * 4 bytes.
void upload(platform_gpu_testing::Gpu& g, const Texture& t, const Image& img) {
  g.queue.write_texture({&t, 0, {}}, std::as_bytes(std::span(img.px)), img.w * 4, img.h, {img.w, img.h, 1});
}

Image solid(std::uint32_t w, std::uint32_t h, Px c) {
  Image img{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  for (std::size_t i = 0; i < img.px.size(); i += 4) {
    img.px[i] = static_cast<std::uint8_t>(c.r);
    img.px[i + 1] = static_cast<std::uint8_t>(c.g);
    img.px[i + 2] = static_cast<std::uint8_t>(c.b);
    img.px[i + 3] = static_cast<std::uint8_t>(c.a);
  }
  return img;
}

Image read(platform_gpu_testing::Gpu& g, const Texture& t) {
  return {t.width(), t.height(), platform_gpu_testing::read_texture(g.device, g.queue, t)};
}

// Draws two layers of different extent in one encoder and checks every pixel, so a rectangle
// leaking from one composite into the other shows up as red or blue in the wrong place.
TEST(CompositorsPixels, RectCompositeThenWholeCompositeInOneEncoder) {
  auto g = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(g);
  ::unsetenv("FENDRIX_OVERLAY_BLEND");
  auto overlay = fendrix_hal::OverlayCompositor::create(g->device);
  Texture target = rgba(g->device, 64, 64), red = rgba(g->device, 16, 16, "red"), over = rgba(g->device, 64, 64, "over");
  upload(*g, target, solid(64, 64, {0, 0, 0, 255}));
  upload(*g, red, solid(16, 16, {255, 0, 0, 255}));
  // Transparent except for a blue 8 x 8 square in the bottom right corner. Where alpha is 0 the
  // whole-target composite must leave the red square and the black ground as they were.
  Image layer = solid(64, 64, {0, 0, 0, 0});
  for (std::uint32_t y = 56; y < 64; ++y) {
    for (std::uint32_t x = 56; x < 64; ++x) {
      const std::size_t i = (std::size_t{y} * 64 + x) * 4;
      layer.px[i + 2] = 255;
      layer.px[i + 3] = 255;
    }
  }
  upload(*g, over, layer);
  TextureView tv = target.create_view(), rv = red.create_view(), ov = over.create_view();
  CommandEncoder e = g->device.create_command_encoder();
  // The 16 x 16 source is stretched over 32 x 32 pixels. It is one flat colour, so the way it is
  // sampled cannot change the result.
  overlay.composite_rect(g->device, g->queue, e, tv, rv, {0, 0, 32, 32}, 64, 64);
  overlay.composite(g->device, g->queue, e, tv, ov);
  g->queue.submit({e.finish()});
  const Image out = read(*g, target);
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const Px want = x < 32 && y < 32 ? Px{255, 0, 0, 255} : x >= 56 && y >= 56 ? Px{0, 0, 255, 255} : Px{0, 0, 0, 255};
      ASSERT_EQ(out.at(x, y), want) << x << "," << y;
    }
  }
}

TEST(CompositorsPixels, OverlayBlends) {
  auto g = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(g);
  for (const bool straight : {true, false}) {
    if (straight) {
      ::setenv("FENDRIX_OVERLAY_BLEND", "straight", 1);
    } else {
      ::unsetenv("FENDRIX_OVERLAY_BLEND");
    }
    auto overlay = fendrix_hal::OverlayCompositor::create(g->device);
    Texture target = rgba(g->device, 8, 8), src = rgba(g->device, 8, 8, "src");
    upload(*g, target, solid(8, 8, {255, 255, 255, 255}));
    upload(*g, src, solid(8, 8, {128, 0, 0, 128}));
    TextureView tv = target.create_view(), sv = src.create_view();
    CommandEncoder e = g->device.create_command_encoder();
    overlay.composite(g->device, g->queue, e, tv, sv);
    g->queue.submit({e.finish()});
    const Px c = read(*g, target).at(4, 4);
    // Half-covering red over white: the ground keeps 255 * (1 - 128/255) = 127 in each channel.
    // Straight mode adds 128 * 128/255 = 64 to red, giving 191; premultiplied mode adds the full
    // 128, giving 255. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(c.r, straight ? 191 : 255, 1) << (straight ? "straight" : "premultiplied");
    EXPECT_NEAR(c.g, 127, 1);
    EXPECT_NEAR(c.b, 127, 1);
  }
  ::unsetenv("FENDRIX_OVERLAY_BLEND");
}

// The two passes on the CPU over the whole target: discrete Gaussian, taps
// clamped to the edge, the horizontal result rounded to 8 bits.
Image cpu_blur(const Image& in, float sigma) {
  // Same rule as the radius in the uniforms: sigma 2 gives 6 taps to each side, and sigma 11 would
  // give 33 but is held at 32.
  const int r = static_cast<int>(std::min(std::ceil(3 * sigma), 32.0f));
  // One pass along (dx, dy). It reads from src and writes to a copy, so pixels already blurred
  // never feed their neighbours.
  auto one = [&](const Image& src, int dx, int dy) {
    Image out = src;
    for (int y = 0; y < static_cast<int>(src.h); ++y) {
      for (int x = 0; x < static_cast<int>(src.w); ++x) {
        for (int c = 0; c < 4; ++c) {
          double sum = 0, total = 0;
          for (int i = -r; i <= r; ++i) {
            const int sx = std::clamp(x + i * dx, 0, static_cast<int>(src.w) - 1);
            const int sy = std::clamp(y + i * dy, 0, static_cast<int>(src.h) - 1);
            const double w = std::exp(-double(i * i) / (2.0 * sigma * sigma));
            sum += w * src.px[(std::size_t(sy) * src.w + sx) * 4 + c] / 255.0;
            // Dividing by the summed weights keeps flat areas unchanged although the Gaussian is
            // cut off at r; at sigma 2 the last tap still weighs exp(-36/8), about 0.011.
            total += w;
          }
          out.px[(std::size_t(y) * src.w + x) * 4 + c] = static_cast<std::uint8_t>(std::lround(sum / total * 255.0));
        }
      }
    }
    return out;
  };
  // Horizontal first, then vertical. The order matters in the last bit, since the intermediate
  // picture is rounded to bytes.
  return one(one(in, 1, 0), 0, 1);
}

// Black on the left and white from column w/2 on, the same in every row. A correct vertical pass
// therefore changes nothing, and any row of the scratch left unfilled shows up as an error.
Image edge(std::uint32_t w, std::uint32_t h) {
  Image img = solid(w, h, {0, 0, 0, 255});
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = w / 2; x < w; ++x) {
      for (int c = 0; c < 3; ++c) img.px[(std::size_t{y} * w + x) * 4 + c] = 255;
    }
  }
  return img;
}

TEST(CompositorsPixels, BlurMatchesTheTwoPassReferenceIncludingEdgeRows) {
  auto g = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(g);
  const std::uint32_t W = 64, H = 48;
  const float sigma = 2;
  const Image src = edge(W, H);
  const Image ref = cpu_blur(src, sigma);
  // Both rectangles cross the edge at x = 32, and they overlap in part, so the second blur meets
  // scratch pixels from the first as well as untouched ones.
  const PixelRect first{16, 10, 32, 20}, second{8, 20, 40, 16};

  // Each call gets a new target of the same size, so the compositor passed in can keep its scratch
  // while the picture starts out unblurred.
  auto blurred = [&](fendrix_hal::BlurCompositor& blur, const PixelRect& rect) {
    Texture t = rgba(g->device, W, H);
    upload(*g, t, src);
    TextureView v = t.create_view();
    CommandEncoder e = g->device.create_command_encoder();
    blur.blur(g->device, g->queue, e, v, W, H, rect, sigma);
    g->queue.submit({e.finish()});
    return read(*g, t);
  };
  auto check = [&](const Image& out, const PixelRect& rect) {
    int worst = 0;
    for (std::uint32_t y = 0; y < H; ++y) {
      for (std::uint32_t x = 0; x < W; ++x) {
        const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        // The reference is blurred over the whole image and still holds inside the rectangle,
        // because the taps read the target beyond the rectangle's sides and stop just at the
        // target's edge.
        const Px got = out.at(x, y), want = inside ? ref.at(x, y) : src.at(x, y);
        worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b),
                          std::abs(got.a - want.a)});
        if (!inside) {
          // A fatal assertion inside a lambda leaves the lambda, not the test, so the later
          // comparisons still run.
          ASSERT_EQ(got, want) << "outside the rectangle at " << x << "," << y;
        }
      }
    }
    // Measured: 0 on lavapipe; 1 allows for float sums against the double reference.
    EXPECT_LE(worst, 1);
  };
  auto blur = fendrix_hal::BlurCompositor::create(g->device);
  const Image a = blurred(blur, first);
  check(a, first);
  // The scratch still holds the first picture; a fresh compositor agrees.
  const Image b = blurred(blur, second);
  auto fresh = fendrix_hal::BlurCompositor::create(g->device);
  const Image c = blurred(fresh, second);
  check(b, second);
  // Byte equality, with no tolerance: the result must not depend on what the scratch held before.
  EXPECT_EQ(b.px, c.px);
}

TEST(CompositorsPixels, ColourFilter) {
  auto g = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(g);
  auto filter = fendrix_hal::ColorFilterCompositor::create(g->device);
  Image src{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)};
  // A fixed seed gives the same bytes on each run. Alpha is random too, so a pass that blended or
  // multiplied by alpha instead of replacing the pixel would break the identity case.
  std::mt19937 rng(7);
  for (auto& b : src.px) b = static_cast<std::uint8_t>(rng());
  auto filtered = [&](const Image& in, const std::array<float, 20>& m) {
    Texture t = rgba(g->device, 32, 32);
    upload(*g, t, in);
    TextureView v = t.create_view();
    CommandEncoder e = g->device.create_command_encoder();
    filter.apply(g->device, g->queue, e, v, 32, 32, {4, 4, 20, 20}, m);
    g->queue.submit({e.finish()});
    return read(*g, t);
  };
  const Image same = filtered(src, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(same.px, src.px) << "identity, zero bias: byte-exact";
  // The first row takes blue and the third takes red, so the two channels trade places while green
  // and alpha keep their own.
  const Image swapped = filtered(src, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      const bool in = x >= 4 && x < 24 && y >= 4 && y < 24;
      const Px s = src.at(x, y), o = swapped.at(x, y);
      ASSERT_EQ(o, in ? (Px{s.b, s.g, s.r, s.a}) : s) << x << "," << y;
    }
  }
  // The bias is in units of 0 to 1, not bytes: 204/255 = 0.8, plus 0.5 makes 1.3, which is stored
  // as 255. Pixel (1, 1) lies outside the filtered square and keeps 204.
  const Image biased =
      filtered(solid(32, 32, {204, 0, 0, 255}), {1, 0, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(biased.at(10, 10), (Px{255, 0, 0, 255})) << "0.8 + 0.5 clamps to 1";
  EXPECT_EQ(biased.at(1, 1), (Px{204, 0, 0, 255}));
}

}  // namespace
