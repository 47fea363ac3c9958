// The celestial-style frame in the real runtime (test code): one 1200 × 860
// node whose GPU painter draws the frame of the piece's Overview through the
// post effects — the sky, the globe, billboards, lines and glows into the
// supersampled scene target, then the bloom and the blit into the node's
// rectangle of the frame's intermediate target.
//
// The sky texture is black below 20° south (rows from 0.6 of its height),
// so that the x-test can read a black sky; the sprites and lines lie on a
// ring facing the camera, clear of the globe.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/glow.hpp"
#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/math.hpp"
#include "fendrix_3d/mesh.hpp"
#include "fendrix_3d/postfx.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/sky.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/run.hpp"
#include "platform_gpu/gpu.hpp"
#include "support/sprite_atlases.hpp"

// Under the sanitizer build: what the Vulkan driver, the validation layer and
// LLVM keep for the life of the process is theirs, never the demo's (the X11
// and SDL ones come with the x-tests' LSAN_OPTIONS).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

namespace {

using namespace platform_gpu;
using fendrix_3d::math::Vec3;
using fendrix_3d::math::Vec4;

constexpr std::uint32_t kSkyW = 2048, kSkyH = 512;

// A dark gradient with scattered stars down to 20° south, black below.
std::vector<std::uint8_t> sky_texture() {
  std::vector<std::uint8_t> px(std::size_t{kSkyW} * kSkyH * 4, 0);
  const std::uint32_t black_from = kSkyH * 6 / 10;
  for (std::uint32_t y = 0; y < kSkyH; ++y)
    for (std::uint32_t x = 0; x < kSkyW; ++x) {
      std::uint8_t* p = &px[(std::size_t{y} * kSkyW + x) * 4];
      const auto shade = static_cast<std::uint8_t>(y < black_from ? 8 + 40 * y / kSkyH : 0);
      p[0] = static_cast<std::uint8_t>(shade / 3);
      p[1] = static_cast<std::uint8_t>(shade / 2);
      p[2] = shade;
      p[3] = 255;
    }
  std::mt19937 rng(2026);
  std::uniform_int_distribution<std::uint32_t> x(0, kSkyW - 1), y(0, black_from - 4), b(150, 255);
  for (int k = 0; k < 4000; ++k) {
    std::uint8_t* p = &px[(std::size_t{y(rng)} * kSkyW + x(rng)) * 4];
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(b(rng));
  }
  return px;
}

const fendrix_3d::camera::Camera3d kCamera = fendrix_3d::camera::Camera3d::orbit({0, 0, 0}, 0.5f, 0.3f, 2.5f);

// The drawables of one device.
struct Frame {
  Device device;
  fendrix_3d::postfx::PostFx fx;
  fendrix_3d::sky::SkyBackdrop sky;
  fendrix_3d::renderer::Renderer3d globe;
  fendrix_3d::billboard::Billboards billboards;
  fendrix_3d::lines::Lines3d lines;
  fendrix_3d::glow::Glows glows;

  static fendrix_3d::renderer::Renderer3d make_globe(const Device& d) {
    const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
    std::vector<fendrix_3d::mesh::Vertex3d> v;
    for (const auto& p : positions) v.push_back({p, {0.05f, 0.16f, 0.34f}});
    auto g = fendrix_3d::renderer::Renderer3d::with_mesh(d, TextureFormat::Rgba8Unorm, v, indices);
    g.model = fendrix_3d::math::Mat4::scale({0.23f, 0.23f, 0.23f});
    g.ambient = {1, 1, 1};
    return g;
  }

  Frame(const Device& d, const Queue& q)
      : device(d),
        fx(fendrix_3d::postfx::PostFx::with_config(d, TextureFormat::Rgba8Unorm, {2, 0.75f, 0.58f, 0.3f, 2.2f})),
        sky(d, TextureFormat::Rgba8Unorm),
        globe(make_globe(d)),
        billboards(d, TextureFormat::Rgba8Unorm),
        lines(d, TextureFormat::Rgba8Unorm),
        glows(d, TextureFormat::Rgba8Unorm) {
    sky.set_texture(d, q, kSkyW, kSkyH, sky_texture());
    billboards.set_atlas(d, q, 48, 48, fendrix_3d_testing::label_atlas());
    glows.set_atlas(d, q, 64, 64, fendrix_3d_testing::gaussian_atlas());
  }

  // A point of the ring of radius r facing the camera, at angle t.
  static Vec3 ring(float r, float t) {
    const Vec3 e = fendrix_3d::math::normalize(kCamera.eye);
    const Vec3 right = fendrix_3d::math::normalize(fendrix_3d::math::cross({0, 1, 0}, e));
    const Vec3 up = fendrix_3d::math::cross(e, right);
    return right * (r * std::cos(t)) + up * (r * std::sin(t));
  }

  void paint(const Queue& q, CommandEncoder& encoder, const TextureView& view, fendrix_compositor::PaintRect r,
             std::uint32_t frame_w, std::uint32_t frame_h) {
    constexpr int kSprites = 36, kRing = 120;
    constexpr float kTau = 6.2831853f;
    std::vector<fendrix_3d::billboard::Billboard> labels, halos;
    for (int k = 0; k < kSprites; ++k) {
      const float t = kTau * static_cast<float>(k) / kSprites;
      const Vec3 p = ring(0.62f, t);
      labels.push_back({p, {0.05f, 0.05f}, {0, 0}, {1, 1}, {1, 0.7f, 0.3f, 1}});
      const float h = static_cast<float>(k) / kSprites;
      halos.push_back({p, {0.16f, 0.16f}, {0, 0}, {1, 1}, {0.4f + 0.6f * h, 0.5f, 1.0f - 0.6f * h, 0.8f}});
    }
    std::vector<fendrix_3d::lines::LineVertex> segs;
    for (int k = 0; k < kRing; ++k) {
      const float a = kTau * static_cast<float>(k) / kRing, b = kTau * static_cast<float>(k + 1) / kRing;
      segs.push_back({ring(0.45f, a), {0.5f, 0.7f, 1, 0.8f}});
      segs.push_back({ring(0.45f, b), {0.5f, 0.7f, 1, 0.8f}});
    }
    for (int k = 0; k < kSprites; ++k) {
      const float t = kTau * static_cast<float>(k) / kSprites;
      segs.push_back({ring(0.47f, t), {0.9f, 0.75f, 0.4f, 0.9f}});
      segs.push_back({ring(0.57f, t), {0.9f, 0.75f, 0.4f, 0.9f}});
    }
    billboards.set_billboards(device, labels);
    lines.set_lines(device, segs);
    glows.set_glows(device, halos);

    const auto w = static_cast<std::uint32_t>(std::max(1.0f, std::round(r.w)));
    const auto h = static_cast<std::uint32_t>(std::max(1.0f, std::round(r.h)));
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const Vec3 d = fendrix_3d::math::normalize_or_zero(kCamera.eye);
    sky.upload(q, {std::atan2(d.x, d.z), std::asin(std::clamp(d.y, -1.0f, 1.0f)), 2 * std::atan(0.57735026f * aspect),
                   aspect, 1, 1, 1, 0, true});
    globe.upload(q, aspect, kCamera);
    billboards.upload(q, aspect, kCamera);
    lines.upload(q, kCamera.view_proj(aspect));
    glows.upload(q, aspect, kCamera);
    fx.prepare(device, q, w, h);
    {
      RenderPass p = fx.scene_pass(encoder, {3.0 / 255, 4.0 / 255, 11.0 / 255, 1});
      sky.draw(p);
      globe.draw(p);
      billboards.draw(p);
      lines.draw(p);
      glows.draw(p);
      p.end();
    }
    fx.resolve_in(encoder, view, {r.x, r.y, r.w, r.h}, frame_w, frame_h);
  }
};

struct Painter {
  std::mutex mutex;
  std::optional<Frame> frame;
};

struct CelestialDemo {
  struct Model {};
  using Msg = int;

  std::shared_ptr<Painter> painter = std::make_shared<Painter>();

  Model init(fendrix_ui::Handle<Msg>&) { return {}; }
  Model update(Model m, Msg, fendrix_ui::Handle<Msg>&) { return m; }
  fendrix_compositor::View<Msg> view(const Model&) const {
    namespace fl = fendrix_layout;
    fendrix_compositor::View<Msg> v = fendrix_compositor::View<Msg>{}.gpu_paint_with(
        [p = painter](const fendrix_compositor::GpuTarget& t, fendrix_compositor::PaintRect r, std::uint32_t w,
                      std::uint32_t h) {
          if (!t.device || !t.queue || !t.encoder || !t.view) return;
          std::lock_guard lock(p->mutex);
          if (!p->frame || !(p->frame->device == *t.device)) {
            p->frame.reset();
            p->frame.emplace(*t.device, *t.queue);
          }
          p->frame->paint(*t.queue, *t.encoder, *t.view, r, w, h);
        });
    v.style.size = {fl::Dimension::length(1200.0f), fl::Dimension::length(860.0f)};
    return v;
  }
  std::optional<fendrix_compositor::View<Msg>> view_overlay(const Model&) const { return std::nullopt; }
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent&) const { return std::nullopt; }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float, float) const { return 0; }
};

static_assert(fendrix_ui::App<CelestialDemo>);

}  // namespace

int main() {
  // Kept loaded so that their allocations still name their library in a
  // leak report (see the suppressions above).
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  fendrix_ui::run<CelestialDemo>();
}
