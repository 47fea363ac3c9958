// The frame path as the runtime runs it, in a real window under Xvfb on
// lavapipe (validation watch on): a Hal with the window as display, a window
// surface, a CPU-made image in the intermediate target, a blur across its
// seam, an overlay composited over the frame, present; then a device loss,
// the rebuild, and a frame on the new stack. The screenshots are read back
// from the X server.
#include <gtest/gtest.h>

#include "fendrix_hal/aviso_testing.hpp"
#include "fendrix_hal/compositors.hpp"
#include "fendrix_hal/hal.hpp"
#include "fendrix_hal/surface.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_gpu_testing/sdl_window.hpp"

#include <SDL2/SDL.h>

namespace {

using namespace platform_gpu;
using platform_gpu_testing::Rgb;
using platform_gpu_testing::Screenshot;

constexpr std::uint32_t W = 320, H = 240;
constexpr Rgb kLeft{200, 30, 30}, kRight{30, 30, 200}, kGreen{0, 220, 0};

std::vector<std::uint8_t> halves(Rgb left, Rgb right) {
  std::vector<std::uint8_t> px(std::size_t{W} * H * 4);
  for (std::uint32_t y = 0; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      const Rgb c = x < W / 2 ? left : right;
      std::uint8_t* p = &px[(std::size_t{y} * W + x) * 4];
      p[0] = static_cast<std::uint8_t>(c.r);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.b);
      p[3] = 255;
    }
  }
  return px;
}

void write(const fendrix_hal::Hal& hal, const TextureView& view, const std::vector<std::uint8_t>& px) {
  const Texture t = view.texture();
  hal.queue.write_texture({&t, 0, {}}, std::as_bytes(std::span(px)), t.width() * 4, t.height(),
                          {t.width(), t.height(), 1});
}

class FrameX : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = std::make_shared<platform_gpu_testing::SdlWindow>(W, H);
    ASSERT_TRUE(window_->ok());
  }
  void TearDown() override {
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::shared_ptr<platform_gpu_testing::SdlWindow> window_;
};

TEST_F(FrameX, FramePathDeviceLossAndRebuild) {
  auto hal = fendrix_hal::Hal::new_con_display(window_);
  ASSERT_TRUE(hal.has_value()) << debug(hal.error());
  auto surface = fendrix_hal::WindowSurface::create(*hal, window_);
  ASSERT_TRUE(surface.has_value()) << debug(surface.error());
  EXPECT_EQ(surface->width(), W);
  auto blur = fendrix_hal::BlurCompositor::create(hal->device);
  auto overlay = fendrix_hal::OverlayCompositor::create(hal->device);

  auto frame = surface->acquire();
  ASSERT_TRUE(frame.has_value()) << debug(frame.error());
  write(*hal, frame->intermediate_view, halves(kLeft, kRight));
  // The over layer: transparent but for a green square at (20, 20), 30 × 30.
  std::vector<std::uint8_t> over(std::size_t{W} * H * 4, 0);
  for (std::uint32_t y = 20; y < 50; ++y) {
    for (std::uint32_t x = 20; x < 50; ++x) {
      std::uint8_t* p = &over[(std::size_t{y} * W + x) * 4];
      p[1] = static_cast<std::uint8_t>(kGreen.g);
      p[3] = 255;
    }
  }
  write(*hal, frame->overlay_view, over);
  const fendrix_hal::PixelRect blurred{140, 100, 40, 40};  // across the seam at x = 160
  CommandEncoder e = hal->device.create_command_encoder("frame");
  blur.blur(hal->device, hal->queue, e, frame->intermediate_view, W, H, blurred, 6);
  overlay.composite(hal->device, hal->queue, e, frame->intermediate_view, frame->overlay_view);
  hal->queue.submit({e.finish()});
  surface->present(std::move(*frame), *hal);

  const Screenshot shot = platform_gpu_testing::wait_for(window_->display(), window_->xid(), [](const Screenshot& s) {
    return s.width == W && s.at(80, 180) == kLeft && s.at(240, 180) == kRight && s.at(35, 35) == kGreen;
  });
  platform_gpu_testing::save_png(shot, "fendrix-hal-frame");
  ASSERT_EQ(shot.width, W);
  EXPECT_EQ(shot.at(80, 180), kLeft);
  EXPECT_EQ(shot.at(240, 180), kRight);
  EXPECT_EQ(shot.at(35, 35), kGreen);
  EXPECT_EQ(shot.at(15, 15), kLeft) << "outside the green square";
  // In-between colours only inside the blurred rectangle.
  int mixed_inside = 0;
  for (std::uint32_t y = 0; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      const Rgb c = shot.at(x, y);
      if (c == kLeft || c == kRight || c == kGreen) continue;
      const bool inside = x >= 140 && x < 180 && y >= 100 && y < 140;
      ASSERT_TRUE(inside) << "a mixed colour at " << x << "," << y;
      ++mixed_inside;
    }
  }
  EXPECT_GT(mixed_inside, 40 * 10);

  // A device loss: the next present presents nothing, later acquisitions fail.
  fendrix_hal::aviso::CapturaAvisos captura;
  frame = surface->acquire();
  ASSERT_TRUE(frame.has_value());
  hal->device.destroy();
  EXPECT_TRUE(fendrix_hal::DEVICE_PERDIDO_GLOBAL.load());
  surface->present(std::move(*frame), *hal);
  const auto notes = captura.lineas();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1], "fendrix-hal: device perdido — no presento este frame; DeviceLost en el próximo acquire");
  EXPECT_EQ(surface->acquire().error(), fendrix_hal::SurfaceError(fendrix_hal::SurfaceError::Kind::DeviceLost));
  EXPECT_EQ(surface->acquire().error(), fendrix_hal::SurfaceError(fendrix_hal::SurfaceError::Kind::DeviceLost));

  // The rebuild, as the runtime does it.
  surface->soltar_vk_surface();
  auto rebuilt = fendrix_hal::Hal::recreate_for_window(window_);
  ASSERT_TRUE(rebuilt.has_value()) << debug(rebuilt.error());
  EXPECT_FALSE(fendrix_hal::DEVICE_PERDIDO_GLOBAL.load());
  auto& [hal2, surface2] = *rebuilt;
  auto next = surface2.acquire();
  ASSERT_TRUE(next.has_value()) << debug(next.error());
  const Rgb kOther{240, 200, 40};
  write(hal2, next->intermediate_view, halves(kOther, kOther));
  surface2.present(std::move(*next), hal2);
  const Screenshot after = platform_gpu_testing::wait_for(window_->display(), window_->xid(), [&](const Screenshot& s) {
    return s.width == W && s.at(160, 120) == kOther;
  });
  platform_gpu_testing::save_png(after, "fendrix-hal-after-rebuild");
  EXPECT_EQ(after.at(160, 120), kOther);
  EXPECT_EQ(after.at(35, 35), kOther);
}

}  // namespace
