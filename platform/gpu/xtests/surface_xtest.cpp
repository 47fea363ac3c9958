// Surfaces on a real X window under Xvfb, lavapipe with the validation watch:
// capabilities, configure, blit, present, resize, discarded textures, raw
// surfaces. Every check reads the window back from the X server.
#include <memory>

#include <gtest/gtest.h>

#include "platform_gpu/surface.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "platform_gpu_testing/screenshot.hpp"

#include "platform_gpu_testing/sdl_window.hpp"

#include <SDL2/SDL.h>

namespace {

using namespace platform_gpu;
using platform_gpu_testing::Rgb;
using platform_gpu_testing::Screenshot;

using platform_gpu_testing::SdlWindow;

// Draws frames into a real window and compares pixels read back from the X server with the colours
// that were uploaded. SetUp brings up SDL video, the window, the GPU objects and the surface in
// that order. A test then configures the surface, builds a blitter for the same format and calls
// frame() with a texture from source(). The surface must be configured before frame(), which
// acquires from surface_ and doesn't configure it.
class SurfaceX : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver during initialisation, so the hint has to come first. The tests
    // need an X window because they take screenshots by display and xid.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = std::make_shared<SdlWindow>(320, 240);
    ASSERT_TRUE(window_->ok());
    auto g = platform_gpu_testing::lavapipe();
    ASSERT_TRUE(g);
    gpu_ = std::move(*g);
    auto s = gpu_.instance.create_surface(window_);
    ASSERT_TRUE(s.has_value()) << s.error();
    surface_ = *s;
  }
  void TearDown() override {
    // Released in reverse order of creation: the surface, the GPU objects, the window, then SDL.
    // Left to the fixture's destructor, they would go only after SDL video had been shut down.
    surface_ = {};
    gpu_ = {};
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  SurfaceConfiguration config(std::uint32_t w, std::uint32_t h, PresentMode mode = PresentMode::Fifo) const {
    SurfaceConfiguration c;
    // Must equal the format the tests pass to TextureBlitter::create. Being a plain Unorm format,
    // it stores values without sRGB encoding, so the tests can compare exact bytes.
    c.format = TextureFormat::Bgra8Unorm;
    c.width = w;
    c.height = h;
    c.present_mode = mode;
    return c;
  }

  // An Rgba8Unorm source: four quadrants, or one colour.
  Texture source(std::uint32_t w, std::uint32_t h, std::optional<Rgb> fill = std::nullopt) {
    // COPY_DST is needed for write_texture below, TEXTURE_BINDING for the blit to sample the
    // texture.
    Texture t = gpu_.device.create_texture({"source", {w, h, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                            {TextureUsages::TEXTURE_BINDING | TextureUsages::COPY_DST}, {}});
    std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
    const Rgb q[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        // The row half adds 0 or 2 and the column half 0 or 1. In a 320x240 image, pixel (240, 60)
        // gives 0 + 1 = 1, green, and (80, 180) gives 2 + 0 = 2, blue.
        const Rgb c = fill ? *fill : q[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
        // Rows are tightly packed at four bytes per pixel, matching the w * 4 stride given to
        // write_texture. With w = 320, pixel (1, 1) starts at byte (320 + 1) * 4 = 1284.
        std::uint8_t* p = &px[(std::size_t{y} * w + x) * 4];
        p[0] = static_cast<std::uint8_t>(c.r);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.b);
        p[3] = 255;
      }
    }
    gpu_.queue.write_texture({&t, 0, {}}, std::as_bytes(std::span(px)), w * 4, h, {w, h, 1});
    return t;
  }

  // Acquire, blit, present one frame.
  void frame(const TextureBlitter& blit, const Texture& src) {
    auto st = surface_.get_current_texture();
    // A failed assertion returns from this helper only; the calling test carries on to its own
    // checks.
    ASSERT_TRUE(st.has_value()) << debug(st.error());
    TextureView sv = src.create_view(), tv = st->texture().create_view();
    CommandEncoder e = gpu_.device.create_command_encoder("frame");
    blit.copy(gpu_.device, e, sv, tv);
    // The blit has to be submitted before present, which hands the image over for display.
    gpu_.queue.submit({e.finish()});
    st->present();
  }

  std::shared_ptr<SdlWindow> window_;
  platform_gpu_testing::Gpu gpu_;
  Surface surface_;
};

TEST_F(SurfaceX, CapabilitiesOfAnXWindow) {
  const SurfaceCapabilities c = surface_.get_capabilities(gpu_.adapter);
  // Generic over both arguments, so one lambda searches the format list and the present mode list.
  auto has = [](const auto& v, auto x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  EXPECT_TRUE(has(c.formats, TextureFormat::Bgra8Unorm));
  EXPECT_TRUE(has(c.formats, TextureFormat::Bgra8UnormSrgb));
  EXPECT_TRUE(has(c.present_modes, PresentMode::Fifo));
  EXPECT_TRUE(has(c.present_modes, PresentMode::Mailbox));
  EXPECT_TRUE(c.usages.has(TextureUsages::RENDER_ATTACHMENT));
  EXPECT_TRUE(gpu_.adapter.is_surface_supported(surface_));
  RequestAdapterOptions o;
  // Holds a pointer to the fixture's surface, which therefore has to outlive the request.
  o.compatible_surface = &surface_;
  EXPECT_TRUE(gpu_.instance.request_adapter(o).has_value());
}

TEST_F(SurfaceX, QuadrantsKeepTheirColoursAndResizeFillsTheNewSize) {
  surface_.configure(gpu_.device, config(320, 240));
  TextureBlitter blit = TextureBlitter::create(gpu_.device, TextureFormat::Bgra8Unorm);
  frame(blit, source(320, 240));
  const Rgb want[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  // Quarter points of 320x240, far from the colour borders, listed in the same order as want.
  const std::pair<int, int> centres[4] = {{80, 60}, {240, 60}, {80, 180}, {240, 180}};
  auto quadrants = [&](const Screenshot& s) {
    // The size is checked before any pixel is read, so a shot of another size is turned down
    // without sampling outside it.
    if (s.width != 320 || s.height != 240) return false;
    for (int i = 0; i < 4; ++i) {
      if (s.at(centres[i].first, centres[i].second) != want[i]) return false;
    }
    return true;
  };
  Screenshot shot = platform_gpu_testing::wait_for(window_->display(), window_->xid(), quadrants);
  // Saved ahead of the assertions, so the picture is there to look at when they fail.
  platform_gpu_testing::save_png(shot, "platform-gpu-quadrants");
  ASSERT_EQ(shot.width, 320u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shot.at(centres[i].first, centres[i].second), want[i]) << "quadrant " << i;

  window_->resize(200, 100);
  // The window changes size first, then the surface is configured to match it.
  surface_.configure(gpu_.device, config(200, 100));
  frame(blit, source(200, 100, Rgb{0, 200, 100}));
  shot = platform_gpu_testing::wait_for(window_->display(), window_->xid(), [](const Screenshot& s) {
    // The first and last pixels of 200x100 are compared, so a frame that covered only part of the
    // window would not match.
    return s.width == 200 && s.height == 100 && s.at(0, 0) == Rgb{0, 200, 100} && s.at(199, 99) == Rgb{0, 200, 100};
  });
  platform_gpu_testing::save_png(shot, "platform-gpu-resized");
  ASSERT_EQ(shot.width, 200u);
  ASSERT_EQ(shot.height, 100u);
  EXPECT_EQ(shot.at(0, 0), (Rgb{0, 200, 100}));
  EXPECT_EQ(shot.at(199, 99), (Rgb{0, 200, 100}));
}

TEST_F(SurfaceX, DroppedTextureThenAHundredFrames) {
  surface_.configure(gpu_.device, config(320, 240, PresentMode::Mailbox));
  TextureBlitter blit = TextureBlitter::create(gpu_.device, TextureFormat::Bgra8Unorm);
  {
    // Never presented, so it is discarded when the block ends. The frames that follow show that
    // the surface can still be acquired from.
    auto dropped = surface_.get_current_texture();
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(surface_.get_current_texture().error(), SurfaceStatus::Validation) << "a texture is still held";
  }
  Texture a = source(320, 240, Rgb{40, 40, 40});
  Texture last = source(320, 240, Rgb{250, 120, 10});
  // 99 grey frames and one orange make a hundred. Finding orange in the window shows that the last
  // frame presented is the one displayed.
  for (int i = 0; i < 99; ++i) frame(blit, a);
  frame(blit, last);
  gpu_.device.poll(true);
  const Screenshot shot = platform_gpu_testing::wait_for(window_->display(), window_->xid(), [](const Screenshot& s) {
    return s.width == 320 && s.at(160, 120) == Rgb{250, 120, 10};
  });
  platform_gpu_testing::save_png(shot, "platform-gpu-hundred-frames");
  EXPECT_EQ(shot.at(160, 120), (Rgb{250, 120, 10}));
}

TEST_F(SurfaceX, RawSurfaceFromTheSameWindowPresents) {
  // Lets go of the fixture's surface before another is made on the same window.
  surface_ = {};
  auto raw = gpu_.instance.create_surface_from_raw(window_->handle());
  ASSERT_TRUE(raw.has_value()) << raw.error();
  raw->configure(gpu_.device, config(320, 240));
  TextureBlitter blit = TextureBlitter::create(gpu_.device, TextureFormat::Bgra8Unorm);
  // frame() draws through surface_, so the raw surface is put there. It was configured through raw
  // and is not configured again, so both handles must refer to the same surface.
  surface_ = *raw;
  frame(blit, source(320, 240, Rgb{10, 90, 250}));
  const Screenshot shot = platform_gpu_testing::wait_for(window_->display(), window_->xid(), [](const Screenshot& s) {
    return s.width == 320 && s.at(10, 10) == Rgb{10, 90, 250};
  });
  EXPECT_EQ(shot.at(10, 10), (Rgb{10, 90, 250}));
}

}  // namespace
