#pragma once
// The GPU celestial sphere's geometry, its orbit camera and its labels:
// pure functions on the UI thread, no GPU calls.
//
//   SphereGeom                       lines, billboards, glows and the Earth globe
//   sphere_geometry(model, palette)  the whole sky of a chart, in f32
//   eq_to_gpu(ra, dec, m)            m × (cos δ cos α, sin δ, −cos δ sin α, 1), first three
//   push_circle(lines, n, colour, f) the n segments between f(0) … f(n)
//   SphereLabel, SphereLabelKind     a sign, body or text label at a scene position
//   camera_from_orient(q, distance)  the eye at conj(q)·(0, 0, d), up conj(q)·(0, 1, 0)
//   north_orient(model)              q turning the observer's zenith to the viewer
//   sphere_labels(model, palette)    12 signs, 4 angles, then the natal bodies
//   project_label(p, rect, q, d)     the screen point of a label, or none
//   project_point(p, rect, q, d)     the same without the far-side test, for
//                                    scenes that hide nothing behind the origin
//   SphereGpu, Slot, slot()          the scene's GPU objects, made on the first paint
//   paint(slot, gpu…, rect, geom, q, d)  one frame of the scene into the canvas target
//   dot_texture, glow_texture, sky_texture  the procedural RGBA8 textures
//
// Scene frame: +x the vernal equinox, +y the north ecliptic pole, +z
// ecliptic longitude 270°; d(λ, β) = (cos β cos λ, sin β, −cos β sin λ).
// Equatorial directions enter through the obliquity rotation E (23.4393°).
// Palette roles: equator `uranus`, ecliptic `ring`, angles `axis`, poles
// `fallback`, the dark-background flag `dark`.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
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
#include "fendrix_compositor/records.hpp"
#include "platform_gpu/gpu.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::sphere_gpu {

namespace m3 = fendrix_3d::math;

struct SphereGeom {
  std::vector<fendrix_3d::lines::LineVertex> lines;
  std::vector<fendrix_3d::billboard::Billboard> billboards;
  std::vector<fendrix_3d::billboard::Billboard> glows;
  std::vector<fendrix_3d::mesh::Vertex3d> earth_vertices;
  std::vector<std::uint16_t> earth_indices;
};

// The obliquity rotation E as a 4 × 4 transform (c = cos 23.4393°, s = sin).
m3::Mat4 obliquity_rotation();

SphereGeom sphere_geometry(const velmor_render::RenderModel& model, const velmor_render::palette::Palette& palette);
m3::Vec3 eq_to_gpu(float ra_deg, float dec_deg, const m3::Mat4& transform);
void push_circle(std::vector<fendrix_3d::lines::LineVertex>& lines, std::uint32_t n, m3::Vec4 colour,
                 const std::function<m3::Vec3(std::uint32_t)>& point);

struct Sign {
  std::string_view key;
  friend bool operator==(const Sign&, const Sign&) = default;
};
struct Body {
  std::string key;
  friend bool operator==(const Body&, const Body&) = default;
};
struct Text {
  std::string text;
  friend bool operator==(const Text&, const Text&) = default;
};
using SphereLabelKind = std::variant<Sign, Body, Text>;

struct SphereLabel {
  SphereLabelKind kind;
  m3::Vec4 colour;
  m3::Vec3 position;
  float size = 0.0f;
};

fendrix_3d::camera::Camera3d camera_from_orient(const m3::Quat& q, float distance);
m3::Quat north_orient(const velmor_render::RenderModel& model);
std::vector<SphereLabel> sphere_labels(const velmor_render::RenderModel& model,
                                       const velmor_render::palette::Palette& palette);
std::optional<std::pair<float, float>> project_label(const m3::Vec3& point, const fendrix_compositor::PaintRect& rect,
                                                     const m3::Quat& q, float distance);
std::optional<std::pair<float, float>> project_point(const m3::Vec3& point, const fendrix_compositor::PaintRect& rect,
                                                     const m3::Quat& q, float distance);

// The colour format of every pipeline of the sphere and the sheet: the
// runtime's intermediate target, where GPU painters draw.
inline constexpr platform_gpu::TextureFormat kCanvasFormat = platform_gpu::TextureFormat::Rgba8Unorm;

// The procedural textures, RGBA8 rows top down.
inline constexpr std::uint32_t kDotSize = 48, kGlowSize = 64, kSkyWidth = 2048, kSkyHeight = 512;
std::vector<std::uint8_t> dot_texture();   // white, a disc whose alpha fills up towards the centre
std::vector<std::uint8_t> glow_texture();  // white, alpha 255·e^(−4r²) inside the unit disc
std::vector<std::uint8_t> sky_texture();   // (4, 5, 13) with 6,500 stars

// The scene's GPU objects. They are destroyed in the reverse order of their
// declaration, so the post effects go first and the glows last; `create`
// makes them in the opposite order (globe, lines, sprites, glows, backdrop,
// post effects). `device` is the device they belong to: after a device-loss
// rebuild the objects are inert and the next paint makes new ones.
struct SphereGpu {
  fendrix_3d::glow::Glows glows;
  fendrix_3d::billboard::Billboards points;
  fendrix_3d::lines::Lines3d lines;
  fendrix_3d::renderer::Renderer3d earth;
  fendrix_3d::sky::SkyBackdrop sky;
  fendrix_3d::postfx::PostFx post;
  platform_gpu::Device device;

  static SphereGpu create(const platform_gpu::Device& device, const platform_gpu::Queue& queue);
};

// What the model holds from start-up and each frame's paint closure shares:
// empty until the first paint. Only the UI thread locks it, for a whole paint.
struct SlotState {
  std::mutex mutex;
  std::optional<SphereGpu> gpu;
};
using Slot = std::shared_ptr<SlotState>;

Slot slot();

// One frame of the sphere into `target` (target_width × target_height
// pixels), confined to `rect`: the objects are made on the first call (even
// when nothing is drawn), the geometry is sent every call, and nothing is
// recorded for a zero-sized target or a rectangle under 1 × 1. A null slot
// draws nothing.
void paint(const Slot& slot, platform_gpu::Device& device, platform_gpu::Queue& queue,
           platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t target_width,
           std::uint32_t target_height, const fendrix_compositor::PaintRect& rect, const SphereGeom& geom,
           const m3::Quat& orientation, float distance);

}  // namespace velmor_app_fendrix::sphere_gpu
