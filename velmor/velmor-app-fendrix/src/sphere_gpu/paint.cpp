// The sphere's GPU scene: its textures, its objects and one frame's paint.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace velmor_app_fendrix::sphere_gpu {

namespace {

using platform_gpu::TextureFormat;

// 255 · a, truncated, for a ∈ [0, 1].
std::uint8_t pin_alfa(float a) { return static_cast<std::uint8_t>(255.0f * a); }

// A white square texture of n × n whose alpha is f(r) inside the unit disc
// around the pixel grid's centre and 0 outside.
template <class F>
std::vector<std::uint8_t> pin_disco(std::uint32_t n, F f) {
  // Every byte starts at 255, so the colour stays white and the loop writes alpha alone.
  std::vector<std::uint8_t> px(std::size_t{n} * n * 4, 255);
  // Maps the outermost pixel centres to ±1: n = 5 gives c = 2 and columns at -1, -0.5, 0, 0.5, 1.
  // n must be at least 2, since n = 1 makes c zero.
  const float c = (static_cast<float>(n) - 1.0f) / 2.0f;
  for (std::uint32_t j = 0; j < n; ++j)
    for (std::uint32_t i = 0; i < n; ++i) {
      const float u = (static_cast<float>(i) - c) / c, v = (static_cast<float>(j) - c) / c;
      const float r = std::sqrt(u * u + v * v);
      // f runs for r < 1 alone and must return a value in [0, 1], because pin_alfa casts without
      // clamping.
      px[(std::size_t{j} * n + i) * 4 + 3] = r >= 1.0f ? 0 : pin_alfa(f(r));
    }
  return px;
}

// The channel-wise maximum of a pixel and a colour.
void pin_max(std::uint8_t* p, const std::array<std::uint32_t, 3>& c) {
  // Taking the maximum makes overlapping stars independent of drawing order, and alpha is left
  // alone.
  for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::max<std::uint32_t>(p[k], c[k]));
}

// Builds the globe at radius 0.23 in a plain dark blue; paint swaps in the coloured mesh once the
// geometry has one. With no lights and full ambient, the daylight already worked into the vertex
// colours is not shaded a second time.
fendrix_3d::renderer::Renderer3d pin_globo(const platform_gpu::Device& device) {
  const auto [pos, idx] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> v;
  v.reserve(pos.size());
  for (const m3::Vec3& p : pos) v.push_back({p, {0.05f, 0.16f, 0.34f}});
  auto r = fendrix_3d::renderer::Renderer3d::with_mesh(device, kCanvasFormat, v, idx);
  r.model = m3::Mat4::scale({0.23f, 0.23f, 0.23f});
  r.lights.clear();
  r.ambient = {1, 1, 1};
  return r;
}

}  // namespace

std::vector<std::uint8_t> dot_texture() {
  return pin_disco(kDotSize, [](float r) {
    // Solid out to r = 0.5, then a quadratic fall: r = 0.75 gives 0.5² = 0.25, alpha 63.
    const float a = 2.0f * (1.0f - r);
    return std::min(1.0f, a * a);
  });
}

std::vector<std::uint8_t> glow_texture() {
  // A Gaussian that has dropped to about 0.018 at the rim, alpha 4, so the cut to 0 there hardly
  // shows.
  return pin_disco(kGlowSize, [](float r) { return std::exp(-4.0f * r * r); });
}

std::vector<std::uint8_t> sky_texture() {
  std::vector<std::uint8_t> px(std::size_t{kSkyWidth} * kSkyHeight * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = 4;
    px[i + 1] = 5;
    px[i + 2] = 13;
    px[i + 3] = 255;
  }
  // Knuth's MMIX generator, stepped before each draw: the seed itself is
  // never used.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  // Multiplication wraps modulo 2^64 by design. The high 31 bits are returned because the low bits
  // of such a generator repeat with short periods.
  const auto next = [&s] {
    s = s * 0x5851F42D4C957F2Dull + 0x14057B7EF767814Full;
    return static_cast<std::uint32_t>(s >> 33);
  };
  const auto at = [&px](std::uint32_t x, std::uint32_t y) { return &px[(std::size_t{y} * kSkyWidth + x) * 4]; };
  for (int k = 0; k < 6500; ++k) {
    // The four draws happen in this order for each star; reordering them or adding one changes the
    // whole sky.
    const std::uint32_t x = next() % kSkyWidth, y = next() % kSkyHeight, m = next() % 132, t = next() % 10;
    // Seven stars in ten are grey, two bluish and one warm. The largest channel is 131 + 48 = 179,
    // so it fits a byte.
    const std::array<std::uint32_t, 3> c = t < 7    ? std::array<std::uint32_t, 3>{m + 48, m + 48, m + 48}
                                           : t < 9 ? std::array<std::uint32_t, 3>{m + 28, m + 40, m + 48}
                                                   : std::array<std::uint32_t, 3>{m + 48, m + 38, m + 20};
    // × 0.45 truncated, in integers: the exact product, floored.
    const std::array<std::uint32_t, 3> h{c[0] * 45 / 100, c[1] * 45 / 100, c[2] * 45 / 100};
    pin_max(at(x, y), c);
    // The sky wraps sideways, so the halo of a star at x = 0 lands in the last column. Adding
    // kSkyWidth first keeps the unsigned subtraction from going below zero.
    pin_max(at((x + kSkyWidth - 1) % kSkyWidth, y), h);
    pin_max(at((x + 1) % kSkyWidth, y), h);
    // There is no wrap from top to bottom: the halo is dropped at the first and last rows.
    if (y > 0) pin_max(at(x, y - 1), h);
    if (y + 1 < kSkyHeight) pin_max(at(x, y + 1), h);
  }
  return px;
}

SphereGpu SphereGpu::create(const platform_gpu::Device& device, const platform_gpu::Queue& queue) {
  auto earth = pin_globo(device);
  fendrix_3d::lines::Lines3d lines(device, kCanvasFormat);
  fendrix_3d::billboard::Billboards points(device, kCanvasFormat);
  points.set_atlas(device, queue, kDotSize, kDotSize, dot_texture());
  fendrix_3d::glow::Glows glows(device, kCanvasFormat);
  glows.set_atlas(device, queue, kGlowSize, kGlowSize, glow_texture());
  fendrix_3d::sky::SkyBackdrop sky(device, kCanvasFormat);
  sky.set_texture(device, queue, kSkyWidth, kSkyHeight, sky_texture());
  auto post = fendrix_3d::postfx::PostFx::with_config(device, kCanvasFormat,
                                                      {.supersample = 2,
                                                       .intensity = 0.75f,
                                                       .threshold = 0.58f,
                                                       .knee = 0.3f,
                                                       .radius = 2.2f});
  // The device is kept with the scene so that paint can tell when it is handed another one.
  return SphereGpu{std::move(glows), std::move(points), std::move(lines), std::move(earth),
                   std::move(sky),   std::move(post),   device};
}

Slot slot() { return std::make_shared<SlotState>(); }

void paint(const Slot& slot, platform_gpu::Device& device, platform_gpu::Queue& queue,
           platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t target_width,
           std::uint32_t target_height, const fendrix_compositor::PaintRect& rect, const SphereGeom& geom,
           const m3::Quat& orientation, float distance) {
  if (!slot) return;
  // Held until paint returns, because g refers into the slot throughout.
  const std::lock_guard lock(slot->mutex);
  if (!slot->gpu || !(slot->gpu->device == device)) {
    // The old scene is released before the new one is built; emplace alone would have both alive
    // while create runs.
    slot->gpu.reset();
    slot->gpu.emplace(SphereGpu::create(device, queue));
  }
  // Written as negated comparisons so that a NaN size also returns here.
  if (target_width == 0 || target_height == 0 || !(rect.w >= 1.0f) || !(rect.h >= 1.0f)) return;
  SphereGpu& g = *slot->gpu;

  const auto camera = camera_from_orient(orientation, distance);
  const float aspect = rect.w / rect.h;
  const m3::Vec3 e = m3::normalize_or_zero(camera.eye);
  // The sky is aimed along the eye's direction from the centre. 0.57735027 is tan 30°, half of the
  // 60° fov_y set in camera_from_orient, so the two must change together; an aspect of 16/9 gives
  // a fov_x of about 91.5°. The clamp keeps a rounding excess out of asin.
  const fendrix_3d::sky::SkyParams sky{.yaw = std::atan2(e.x, e.z),
                                       .pitch = std::asin(std::clamp(e.y, -1.0f, 1.0f)),
                                       .fov_x = 2.0f * std::atan(0.57735027f * aspect),
                                       .aspect = aspect,
                                       .wraps = 1,
                                       .v_scale = 1,
                                       .pitch_scale = 1,
                                       .v_offset = 0,
                                       .spherical = true};

  g.lines.set_lines(device, geom.lines);
  g.points.set_billboards(device, geom.billboards);
  g.glows.set_glows(device, geom.glows);
  // Empty earth geometry leaves the mesh of an earlier frame, or the plain one from pin_globo, in
  // place.
  if (!geom.earth_vertices.empty()) g.earth.set_geometry(device, geom.earth_vertices, geom.earth_indices);

  g.earth.upload(queue, aspect, camera);
  g.lines.upload(queue, camera.view_proj(aspect));
  g.points.upload(queue, aspect, camera);
  g.glows.upload(queue, aspect, camera);
  g.sky.upload(queue, sky);

  const auto w = static_cast<std::uint32_t>(std::max(std::round(rect.w), 1.0f));
  const auto h = static_cast<std::uint32_t>(std::max(std::round(rect.h), 1.0f));
  g.post.prepare(device, queue, w, h);
  {
    platform_gpu::RenderPass pass = g.post.scene_pass(encoder, {3.0 / 255, 4.0 / 255, 11.0 / 255, 1.0});
    // The sky goes first, as the backdrop that everything else is drawn over.
    g.sky.draw(pass);
    g.earth.draw(pass);
    g.points.draw(pass);
    g.lines.draw(pass);
    g.glows.draw(pass);
    // The pass has to end before resolve_in records on the same encoder.
    pass.end();
  }
  g.post.resolve_in(encoder, target, {rect.x, rect.y, rect.w, rect.h}, target_width, target_height);
}

}  // namespace velmor_app_fendrix::sphere_gpu
