#pragma once
// A flat reflective surface with moving ripples, in two steps a frame:
//   1. `prepare` with the main target's size, then `reflection_pass` opens a
//      pass into off-screen targets of that size (rgba8unorm colour,
//      depth32float) and the caller draws the mirrored scene into it and
//      ends it;
//   2. in the main pass, after the scene, `upload_surface` and
//      `draw_surface` draw a quad on the plane that looks the reflection up
//      at its own screen position, shifted by a ripple, mixed with a tint by
//      a base share plus a Fresnel term.
//
// The mirrored scene is drawn with the same kinds of drawables as the main
// one, made for Rgba8Unorm and depth32float, seen by the main camera, with
// each mesh's `model` premultiplied by the plane's `mirror()`. The mirror
// flips the triangles' winding, which changes nothing here: no drawable
// culls faces, and the lit mesh turns its normal towards the eye, so the
// mirrored meshes are lit as the originals.

#include <array>
#include <cstdint>
#include <optional>

#include "fendrix_3d/math.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::reflection {

// The points p with normal · p + d = 0; the normal of any non-zero length.
struct ReflectionPlane {
  math::Vec3 normal{0, 1, 0};
  float d = 0;

  // World space mirrored across the plane: p ↦ p − 2 (n · p + d′) n with
  // n = normalize-or-zero(normal), d′ = d / max(|normal|, 1e-8). A zero
  // normal gives the identity.
  math::Mat4 mirror() const;
};

struct SurfaceStyle {
  math::Vec4 tint{};            // rgb the surface's own colour; the alpha is carried, never shown
  float ripple_strength = 0;    // screen fractions
  float ripple_scale = 1;       // radians of phase per world unit
  float fresnel_power = 5;
  float reflectivity = 1;       // weight of the Fresnel term
  float base_reflect = 0;       // share of reflection seen straight on
};

inline constexpr std::uint64_t kSurfaceUniformBytes = 144;

class PlanarReflection {
 public:
  // `format` is the main pass's colour format, where draw_surface records.
  PlanarReflection(const platform_gpu::Device& device, platform_gpu::TextureFormat format);

  // Targets of width × height, made again only when the size changes; a zero
  // size keeps what there is.
  void prepare(const platform_gpu::Device& device, std::uint32_t width, std::uint32_t height);
  // The open pass into the targets ("fendrix-3d-refl-pass"): colour cleared
  // to `clear`, depth to 1. Before any prepare with a non-zero size the
  // process stops.
  platform_gpu::RenderPass reflection_pass(platform_gpu::CommandEncoder& encoder, platform_gpu::Color clear) const;
  // The quad c0 … c3 in order around it: triangles (c0, c1, c2), (c0, c2, c3).
  void set_surface_quad(const platform_gpu::Device& device, const std::array<math::Vec3, 4>& corners);
  void upload_surface(const platform_gpu::Queue& queue, const math::Mat4& view_proj, const ReflectionPlane& plane,
                      math::Vec3 eye, const SurfaceStyle& style, std::uint32_t width, std::uint32_t height,
                      float time) const;
  // Nothing without targets or a quad. The main pass needs a depth32float
  // attachment of the targets' size.
  void draw_surface(platform_gpu::RenderPass& pass) const;

 private:
  struct Targets {
    platform_gpu::Texture color, depth;
    platform_gpu::TextureView color_view, depth_view;
    platform_gpu::BindGroup group;
    std::uint32_t width = 0, height = 0;
  };
  std::optional<platform_gpu::Buffer> quad_;
  platform_gpu::Buffer uniform_;
  platform_gpu::BindGroupLayout texture_layout_;
  platform_gpu::Sampler sampler_;
  platform_gpu::RenderPipeline pipeline_;
  platform_gpu::BindGroup uniform_group_;
  std::optional<Targets> targets_;
};

}  // namespace fendrix_3d::reflection
