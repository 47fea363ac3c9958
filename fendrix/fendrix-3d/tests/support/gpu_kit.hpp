#pragma once
// The 3D drawables' test kit: the fake back end's log, read by kind and
// label, and a lavapipe rig that draws into a width × height rgba8unorm
// target with a depth32float buffer and reads the pixels back (validation
// watch on through platform_gpu_testing).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fendrix_3d/scene.hpp"
#include "platform_gpu/fake.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace fendrix_3d_testing {

// The window size of the application's scenes, and its aspect in f32.
inline constexpr std::uint32_t kWidth = 1200, kHeight = 860;
inline constexpr float kAspect = 1200.0f / 860.0f;
inline const platform_gpu::Color kOpaqueBlack{0, 0, 0, 1};

// A 0..1 value as an 8-bit unorm channel stores it (round to nearest).
inline int unorm(double v) { return static_cast<int>(std::floor(std::clamp(v, 0.0, 1.0) * 255 + 0.5)); }

struct FakeGpu {
  platform_gpu::Instance instance = platform_gpu::Instance::create_fake({});
  platform_gpu::Device device;
  platform_gpu::Queue queue;
  FakeGpu() {
    auto dq = instance.request_adapter()->request_device({.label = "fake"});
    device = dq->first;
    queue = dq->second;
    // The fake checks the same rules as the Vulkan back end: a broken one fails the test.
    device.on_uncaptured_error([](const platform_gpu::Error& e) { ADD_FAILURE() << "GPU error: " << e.message; });
  }
  std::vector<const platform_gpu::FakeEvent*> events(platform_gpu::FakeEvent::Kind k) const {
    std::vector<const platform_gpu::FakeEvent*> out;
    for (const platform_gpu::FakeEvent& e : platform_gpu::fake_log(device)) {
      if (e.kind == k) out.push_back(&e);
    }
    return out;
  }
  // Labels of the created objects, in creation order (encoders and views left out).
  std::vector<std::string> created_labels() const {
    using K = platform_gpu::FakeEvent::Kind;
    std::vector<std::string> out;
    for (const platform_gpu::FakeEvent& e : platform_gpu::fake_log(device)) {
      switch (e.kind) {
        case K::CreateBuffer: case K::CreateTexture: case K::CreateSampler: case K::CreateShaderModule:
        case K::CreateBindGroupLayout: case K::CreateBindGroup: case K::CreatePipelineLayout:
        case K::CreateRenderPipeline:
          out.push_back(e.label);
          break;
        default:
          break;
      }
    }
    return out;
  }
  const platform_gpu::FakeEvent* created(const std::string& label) const {
    for (const platform_gpu::FakeEvent& e : platform_gpu::fake_log(device)) {
      if (e.label == label && e.kind != platform_gpu::FakeEvent::Kind::RenderPass) return &e;
    }
    return nullptr;
  }
  // The commands of one pass in which `record` draws.
  std::vector<platform_gpu::FakePassCommand> pass_commands(const std::function<void(platform_gpu::RenderPass&)>& record) {
    using namespace platform_gpu;
    const Texture color = device.create_texture({"kit-target", {64, 64, 1}, 1, 1, TextureDimension::D2,
                                                 TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}});
    std::optional<fendrix_3d::scene::DepthBuffer> depth;
    fendrix_3d::scene::ensure_depth(depth, device, 64, 64);
    const TextureView view = color.create_view();
    clear_fake_log(device);
    CommandEncoder e = device.create_command_encoder();
    {
      RenderPassDescriptor d;
      d.color_attachments = {{&view, nullptr, LoadOp::load(), StoreOp::Store}};
      d.depth_stencil_attachment = RenderPassDepthStencilAttachment{&depth->view, 1.0f, StoreOp::Store};
      RenderPass pass = e.begin_render_pass(d);
      record(pass);
      pass.end();
    }
    queue.submit({e.finish()});
    const auto passes = events(FakeEvent::Kind::RenderPass);
    return passes.empty() ? std::vector<FakePassCommand>{} : passes.back()->commands;
  }
};

inline std::vector<float> floats_of(std::span<const std::byte> bytes, std::size_t offset, std::size_t count) {
  std::vector<float> out(count);
  std::memcpy(out.data(), bytes.data() + offset, count * 4);
  return out;
}

struct Px {
  int r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Px&, const Px&) = default;
};
inline std::ostream& operator<<(std::ostream& o, const Px& p) {
  return o << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}
inline bool near(Px p, Px q, int tol) {
  return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol &&
         std::abs(p.a - q.a) <= tol;
}

struct Image {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Px at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Draws into one target and its depth buffer, on lavapipe.
class GpuRig {
 public:
  platform_gpu_testing::Gpu gpu;
  platform_gpu::Texture target;
  platform_gpu::TextureView view;
  std::optional<fendrix_3d::scene::DepthBuffer> depth;
  std::uint32_t width = 0, height = 0;

  bool start(std::uint32_t w, std::uint32_t h) {
    using namespace platform_gpu;
    auto g = platform_gpu_testing::lavapipe();
    if (!g) return false;
    gpu = std::move(*g);
    width = w;
    height = h;
    target = gpu.device.create_texture({"kit-target", {w, h, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                        {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC}, {}});
    view = target.create_view();
    fendrix_3d::scene::ensure_depth(depth, gpu.device, w, h);
    return true;
  }
  // One pass: colour cleared to `clear` (none: kept), depth cleared to 1;
  // `record` draws; submitted, then read back.
  Image frame(std::optional<platform_gpu::Color> clear, const std::function<void(platform_gpu::RenderPass&)>& record) {
    using namespace platform_gpu;
    CommandEncoder e = gpu.device.create_command_encoder("kit");
    {
      RenderPassDescriptor d;
      d.label = "kit-pass";
      d.color_attachments = {{&view, nullptr, clear ? LoadOp::clear_to(*clear) : LoadOp::load(), StoreOp::Store}};
      d.depth_stencil_attachment = RenderPassDepthStencilAttachment{&depth->view, 1.0f, StoreOp::Store};
      RenderPass pass = e.begin_render_pass(d);
      record(pass);
      pass.end();
    }
    gpu.queue.submit({e.finish()});
    return read();
  }
  Image read() {
    return {width, height, platform_gpu_testing::read_texture(gpu.device, gpu.queue, target)};
  }
};

}  // namespace fendrix_3d_testing
