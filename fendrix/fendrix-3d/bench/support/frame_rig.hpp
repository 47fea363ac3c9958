#pragma once
// One 1200 × 860 rgba8unorm target with its depth buffer on the program's
// own device choice (validation off), and a frame around what a benchmark
// draws: colour and depth cleared, submitted, waited for.

#include <optional>

#include "fendrix_3d/scene.hpp"
#include "fendrix_hal/hal.hpp"

namespace fendrix_3d_bench {

using namespace platform_gpu;

struct FrameRig {
  fendrix_hal::Hal hal = *fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  Texture target = hal.device.create_texture({"bench-target", {1200, 860, 1}, 1, 1, TextureDimension::D2,
                                              TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}});
  TextureView view = target.create_view();
  std::optional<fendrix_3d::scene::DepthBuffer> depth;
  FrameRig() { fendrix_3d::scene::ensure_depth(depth, hal.device, 1200, 860); }
  template <class Record>
  void frame(Record&& record) {
    CommandEncoder e = hal.device.create_command_encoder("bench");
    {
      RenderPassDescriptor d;
      d.color_attachments = {{&view, nullptr, LoadOp::clear_to({0, 0, 0, 1}), StoreOp::Store}};
      d.depth_stencil_attachment = RenderPassDepthStencilAttachment{&depth->view, 1.0f, StoreOp::Store};
      RenderPass pass = e.begin_render_pass(d);
      record(pass);
      pass.end();
    }
    hal.queue.submit({e.finish()});
    hal.device.poll(true);
  }
};

}  // namespace fendrix_3d_bench
