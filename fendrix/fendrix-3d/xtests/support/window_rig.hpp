#pragma once
// The 3D drawables in a real window under Xvfb, as the runtime's GPU
// painters draw: a 1200 × 860 SDL window, the Hal with that window as its
// display, a window surface, the scene drawn into the frame's intermediate
// target (rgba8unorm) with a depth32float buffer, presented, and the X
// server's pixels captured. The same scene is drawn once more into a texture
// of our own and read back, so the screenshot's probes are compared with
// what the GPU made.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_3d/scene.hpp"
#include "fendrix_hal/hal.hpp"
#include "fendrix_hal/surface.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_gpu_testing/sdl_window.hpp"

namespace fendrix_3d_xtesting {

using Record = std::function<void(platform_gpu::RenderPass&)>;
// Writes the frame's uniforms; called before each of the two drawings.
using Upload = std::function<void(const platform_gpu::Queue&)>;
// Passes of their own before and after the scene's pass (reflections, HUD),
// into the same target.
using Around = std::function<void(platform_gpu::CommandEncoder&, const platform_gpu::TextureView&)>;

struct Probe {
  std::uint32_t x = 0, y = 0;
};

struct Shown {
  platform_gpu_testing::Screenshot shot;
  std::vector<std::uint8_t> readback;  // RGBA, the offscreen drawing
  platform_gpu_testing::Rgb read_at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t{y} * 1200 + x) * 4;
    return {readback[i], readback[i + 1], readback[i + 2]};
  }
};

class WindowRig : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kW = 1200, kH = 860;

  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = std::make_shared<platform_gpu_testing::SdlWindow>(kW, kH);
    ASSERT_TRUE(window_->ok());
    auto hal = fendrix_hal::Hal::new_con_display(window_);
    ASSERT_TRUE(hal.has_value()) << fendrix_hal::debug(hal.error());
    hal_ = std::move(*hal);
    auto surface = fendrix_hal::WindowSurface::create(*hal_, window_);
    ASSERT_TRUE(surface.has_value()) << fendrix_hal::debug(surface.error());
    surface_.emplace(std::move(*surface));
  }
  void TearDown() override {
    surface_.reset();
    hal_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  const platform_gpu::Device& device() const { return hal_->device; }
  const platform_gpu::Queue& queue() const { return hal_->queue; }

  // Draws the scene offscreen and into the window; the screenshot is taken
  // once every probe shows the readback's colour (or after 2 s), saved as
  // build/screenshots/<name>.png.
  Shown show(const std::string& name, platform_gpu::Color clear, const Upload& upload, const Record& record,
             const std::vector<Probe>& probes, const Around& before = {}, const Around& after = {}) {
    using namespace platform_gpu;
    Shown out;
    const Texture own = device().create_texture({"xtest-target", {kW, kH, 1}, 1, 1, TextureDimension::D2,
                                                 TextureFormat::Rgba8Unorm,
                                                 {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC}, {}});
    upload(queue());
    draw_into(own.create_view(), clear, record, before, after);
    out.readback = platform_gpu_testing::read_texture(device(), hal_->queue, own);

    auto frame = surface_->acquire();
    EXPECT_TRUE(frame.has_value());
    if (!frame) return out;
    upload(queue());
    draw_into(frame->intermediate_view, clear, record, before, after);
    surface_->present(std::move(*frame), *hal_);
    out.shot = platform_gpu_testing::wait_for(window_->display(), window_->xid(), [&](const auto& s) {
      if (s.width != kW || s.height != kH) return false;
      for (const Probe& p : probes) {
        if (!(s.at(p.x, p.y) == out.read_at(p.x, p.y))) return false;
      }
      return true;
    });
    platform_gpu_testing::save_png(out.shot, name);
    EXPECT_EQ(out.shot.width, kW);
    if (out.shot.width == kW && out.shot.height == kH) {
      for (const Probe& p : probes) {
        EXPECT_EQ(out.shot.at(p.x, p.y), out.read_at(p.x, p.y)) << "probe " << p.x << "," << p.y;
      }
    }
    return out;
  }

 private:
  void draw_into(const platform_gpu::TextureView& view, platform_gpu::Color clear, const Record& record,
                 const Around& before, const Around& after) {
    using namespace platform_gpu;
    fendrix_3d::scene::ensure_depth(depth_, device(), kW, kH);
    CommandEncoder e = device().create_command_encoder("xtest");
    if (before) before(e, view);
    {
      RenderPassDescriptor d;
      d.label = "xtest-pass";
      d.color_attachments = {{&view, nullptr, LoadOp::clear_to(clear), StoreOp::Store}};
      d.depth_stencil_attachment = RenderPassDepthStencilAttachment{&depth_->view, 1.0f, StoreOp::Store};
      RenderPass pass = e.begin_render_pass(d);
      record(pass);
      pass.end();
    }
    if (after) after(e, view);
    queue().submit({e.finish()});
  }

  std::shared_ptr<platform_gpu_testing::SdlWindow> window_;
  std::optional<fendrix_hal::Hal> hal_;
  std::optional<fendrix_hal::WindowSurface> surface_;
  std::optional<fendrix_3d::scene::DepthBuffer> depth_;
};

}  // namespace fendrix_3d_xtesting
