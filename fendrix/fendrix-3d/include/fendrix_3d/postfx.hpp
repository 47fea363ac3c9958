#pragma once
// Supersampling and bloom for a 3D scene: the scene is drawn into an
// off-screen colour and depth target `supersample` times the output size,
// a bright pass blurs its bright parts into a half-size bloom texture, and
// a blit writes scene plus bloom into the destination (or a rectangle of
// it), filtering the supersampled pixels down on the way.
//
// Per frame: `prepare`, `scene_pass` (the caller draws into it and ends it:
// the encoder allows one open pass), then `resolve` or `resolve_in`.
// Drawables drawn into the scene pass are made for Rgba8Unorm and
// depth32float. The bright pass always writes the Rgba8Unorm bloom texture;
// the blit writes the creation format, the destination's.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::postfx {

struct PostFxConfig {
  std::uint32_t supersample = 2;  // 0 counts as 1
  float intensity = 0.85f;        // bloom weight in the blit
  float threshold = 0.62f;        // luminance where the bright pass starts
  float knee = 0.38f;             // its ramp (at least 0.0001 is used)
  float radius = 2.5f;            // its taps' spacing, in scene texels
};

struct SceneTarget {
  platform_gpu::Texture color;  // "fendrix-3d-postfx-scene-color", rgba8unorm
  platform_gpu::TextureView color_view;
  platform_gpu::Texture depth;  // "fendrix-3d-postfx-scene-depth", depth32float
  platform_gpu::TextureView depth_view;
  platform_gpu::BindGroup bind_group;  // "fendrix-3d-postfx-scene-bg"
  std::uint32_t width = 0, height = 0;
};

struct BloomTarget {
  platform_gpu::Texture color;  // "fendrix-3d-postfx-bloom-color", rgba8unorm
  platform_gpu::TextureView view;
  platform_gpu::BindGroup bind_group;  // "fendrix-3d-postfx-bloom-bg"
  std::uint32_t width = 0, height = 0;
};

class PostFx {
 public:
  PostFx(const platform_gpu::Device& device, platform_gpu::TextureFormat format);
  static PostFx with_config(const platform_gpu::Device& device, platform_gpu::TextureFormat format,
                            const PostFxConfig& config);

  // The scene target's size for an output of width × height.
  std::pair<std::uint32_t, std::uint32_t> scene_size(std::uint32_t width, std::uint32_t height) const;
  // Targets fitting a width × height output (made again only on a size
  // change) and both uniform blocks written; nothing at all for a zero size.
  void prepare(const platform_gpu::Device& device, const platform_gpu::Queue& queue, std::uint32_t width,
               std::uint32_t height);
  // The open pass into the scene target ("fendrix-3d-postfx-scene"), colour
  // cleared to `clear`, depth to 1. Before any effective prepare the
  // process stops.
  platform_gpu::RenderPass scene_pass(platform_gpu::CommandEncoder& encoder, platform_gpu::Color clear) const;
  // The bright pass, then the blit over the whole destination. Nothing
  // before the first prepare.
  void resolve(platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& destination) const;
  // The same with the blit confined to `rect` (x, y, width, height in
  // destination pixels, which may reach beyond it; the image keeps its
  // scale) on a destination_width × destination_height destination.
  void resolve_in(platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& destination,
                  std::array<float, 4> rect, std::uint32_t destination_width,
                  std::uint32_t destination_height) const;

 private:
  PostFx(const platform_gpu::Device& device, platform_gpu::TextureFormat format, const PostFxConfig& config, int);
  void bright_pass(platform_gpu::CommandEncoder& encoder) const;

  PostFxConfig config_;
  platform_gpu::TextureFormat format_;
  std::optional<SceneTarget> scene_;
  std::optional<BloomTarget> bloom_;
  platform_gpu::BindGroupLayout texture_layout_;
  platform_gpu::BindGroupLayout uniform_layout_;
  platform_gpu::Sampler sampler_;
  platform_gpu::RenderPipeline bright_;
  platform_gpu::RenderPipeline blit_;
  platform_gpu::Buffer bright_u_, blit_u_;
  platform_gpu::BindGroup bright_u_bg_, blit_u_bg_;
};

}  // namespace fendrix_3d::postfx
