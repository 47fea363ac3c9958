#pragma once
// Coloured translucent 3D line segments, one pixel wide, blended over the
// scene (source over) and faded in alpha with depth, so far lines stay
// visible but fainter. Lines are hidden by nearer geometry but write no
// depth: they never hide anything.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fendrix_3d/math.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::lines {

// Two consecutive vertices make one segment (0–1, 2–3, …).
struct LineVertex {
  math::Vec3 pos{};
  math::Vec4 color{};  // linear RGBA, alpha the opacity
  friend bool operator==(const LineVertex&, const LineVertex&) = default;
};

// The byte size of one vertex in the vertex buffer: pos then color, f32.
inline constexpr std::size_t kLineVertexBytes = 28;

class Lines3d {
 public:
  Lines3d(const platform_gpu::Device& device, platform_gpu::TextureFormat format);

  // Replaces every segment with a new buffer of exactly these vertices; an
  // empty list drops the buffer.
  void set_lines(const platform_gpu::Device& device, std::span<const LineVertex> vertices);
  // The frame's view-projection matrix (Camera3d::view_proj), as given.
  void upload(const platform_gpu::Queue& queue, const math::Mat4& view_proj) const;
  // Nothing without a buffer or with fewer than 2 vertices; an odd last
  // vertex starts no segment.
  void draw(platform_gpu::RenderPass& pass) const;

 private:
  platform_gpu::RenderPipeline pipeline_;
  platform_gpu::Buffer uniform_;
  platform_gpu::BindGroup bind_group_;
  std::optional<platform_gpu::Buffer> vertex_buffer_;
  std::uint32_t count_ = 0;
};

}  // namespace fendrix_3d::lines
