#pragma once
// The three post-processing passes over a frame's Rgba8Unorm target, each
// made once per device and only recording into the caller's encoder (and
// writing uniforms through the queue); the caller submits.
//
//   OverlayCompositor::composite_ndc   the whole source stretched onto a
//                                      rectangle of the target (NDC, x0, y0
//                                      top left); composite = the whole target;
//                                      composite_rect = a pixel rectangle
//   BlurCompositor::blur               separable Gaussian of a pixel rectangle
//                                      in place: sigma is the standard
//                                      deviation, radius min(ceil(3 sigma), 32)
//   ColorFilterCompositor::apply       a 4 x 5 colour matrix (20 floats, row
//                                      major, bias last in each row), clamped
//
// Two choices differ from the design these passes come from:
//   1. Each overlay composite writes its own 16-byte uniform buffer
//      ("fendrix-overlay-uniforms"), dropped after recording: queue writes
//      land before the next submission, so one buffer rewritten per call would
//      leave every composite of an encoder reading the last rectangle.
//   2. The blur's horizontal pass covers the rectangle grown by the radius
//      above and below (clipped to the target), because the vertical pass
//      reads that far into the scratch; only the scratch sees the extra rows.
// FENDRIX_OVERLAY_BLEND ("straight", trimmed, any ASCII case) is read once in
// OverlayCompositor::create; anything else is the pre-multiplied blend.

#include <array>
#include <cstdint>
#include <optional>

#include "platform_gpu/gpu.hpp"

namespace fendrix_hal {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// The scissor of a pixel rectangle on a target: each edge raised to 0,
// truncated (saturating), clipped to the target; none when empty.
struct Scissor {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Scissor&, const Scissor&) = default;
};
std::optional<Scissor> scissor_for(const PixelRect& r, std::uint32_t target_width, std::uint32_t target_height);

// The pixel rectangle in normalised device coordinates (x0, y0, x1, y1);
// a zero target size counts as 1.
std::array<float, 4> rect_to_ndc(const PixelRect& r, std::uint32_t target_width, std::uint32_t target_height);

class OverlayCompositor {
 public:
  static OverlayCompositor create(const platform_gpu::Device& device);
  void composite_ndc(const platform_gpu::Device& device, platform_gpu::Queue& queue,
                     platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target,
                     const platform_gpu::TextureView& source, const std::array<float, 4>& ndc) const;
  void composite(const platform_gpu::Device& device, platform_gpu::Queue& queue, platform_gpu::CommandEncoder& encoder,
                 const platform_gpu::TextureView& target, const platform_gpu::TextureView& source) const;
  void composite_rect(const platform_gpu::Device& device, platform_gpu::Queue& queue,
                      platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target,
                      const platform_gpu::TextureView& source, const PixelRect& rect, std::uint32_t target_width,
                      std::uint32_t target_height) const;

  platform_gpu::RenderPipeline pipeline;
  platform_gpu::Sampler sampler;
  platform_gpu::BindGroupLayout bind_group_layout;
  bool straight = false;  // the blend chosen at creation
};

struct BlurScratch {
  platform_gpu::Texture texture;
  platform_gpu::TextureView view;
};

class BlurCompositor {
 public:
  static BlurCompositor create(const platform_gpu::Device& device);
  void blur(const platform_gpu::Device& device, platform_gpu::Queue& queue, platform_gpu::CommandEncoder& encoder,
            const platform_gpu::TextureView& target, std::uint32_t target_width, std::uint32_t target_height,
            const PixelRect& rect, float sigma);

  platform_gpu::RenderPipeline pipeline;
  platform_gpu::Sampler sampler;
  platform_gpu::BindGroupLayout bind_group_layout;
  std::optional<BlurScratch> scratch;
  std::uint32_t scratch_width = 0, scratch_height = 0;
};

class ColorFilterCompositor {
 public:
  static ColorFilterCompositor create(const platform_gpu::Device& device);
  void apply(const platform_gpu::Device& device, platform_gpu::Queue& queue, platform_gpu::CommandEncoder& encoder,
             const platform_gpu::TextureView& target, std::uint32_t target_width, std::uint32_t target_height,
             const PixelRect& rect, const std::array<float, 20>& matrix);

  platform_gpu::RenderPipeline pipeline;
  platform_gpu::Sampler sampler;
  platform_gpu::BindGroupLayout bind_group_layout;
  std::optional<BlurScratch> scratch;
  std::uint32_t scratch_width = 0, scratch_height = 0;
};

}  // namespace fendrix_hal
