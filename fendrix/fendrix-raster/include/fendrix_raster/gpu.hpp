#pragma once
// fendrix_raster::gpu — a batch rasteriser for GPU painters: lines, filled
// rectangles, coloured triangles, antialiased discs and rings and glyph quads
// from a coverage atlas, drawn straight through the GPU layer.
//
//   GpuPipelines::create(device, format)   once per device and colour format;
//                                          shared by reference, never changed
//   GpuBatch                               collect primitives (viewport pixels,
//                                          y down, straight-alpha colours), then
//   flush(batch, ...)                      rasterise with 4x multisampling into
//                                          a scratch (only the scissor, when set),
//                                          resolve, composite premultiplied over
//                                          the target with its load operation
//   chunked_buffers / units_per_chunk      vertex data cut into buffers within
//                                          the device's limit, whole elements
//                                          (and whole triangles) each
//   rasterised_rect / target_extent        the flush's size arithmetic
//
// Everything a flush makes is dropped at its end; the GPU layer keeps it alive
// until the submission that uses it completes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform_gpu/gpu.hpp"

namespace fendrix_raster::gpu {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // straight alpha
};

struct ScissorRect {
  std::uint32_t x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ScissorRect&, const ScissorRect&) = default;
};

// Record sizes in bytes (all fields f32, in the order listed by add_*).
inline constexpr std::uint64_t kLineBytes = 36, kTriVertexBytes = 24, kRectBytes = 32, kDiscBytes = 32, kQuadBytes = 48;

struct GpuPipelines {
  platform_gpu::RenderPipeline lines, tris, rects, discs, quads;
  platform_gpu::BindGroupLayout bgl, atlas_bgl;
  platform_gpu::Sampler atlas_sampler;
  platform_gpu::RenderPipeline composite;
  platform_gpu::BindGroupLayout composite_bgl;
  platform_gpu::Sampler composite_sampler;
  platform_gpu::TextureFormat format = platform_gpu::TextureFormat::Rgba8Unorm;

  static std::shared_ptr<const GpuPipelines> create(const platform_gpu::Device& device,
                                                    platform_gpu::TextureFormat format);
};

struct GpuBatch {
  explicit GpuBatch(std::shared_ptr<const GpuPipelines> p) : pipelines(std::move(p)) {}

  // The limit of one vertex buffer; none: the device's max_buffer_size.
  std::optional<std::uint64_t> buffer_limit;
  std::vector<std::byte> lines, tris, rects, discs, quads;
  std::shared_ptr<const GpuPipelines> pipelines;
  std::optional<platform_gpu::BindGroup> atlas;  // glyph quads draw only with one
  std::optional<ScissorRect> scissor;            // dirty rectangle, viewport pixels
  float line_width = 1.0f;
  std::uint32_t line_count = 0, tri_vertex_count = 0, rect_count = 0, disc_count = 0, glyph_count = 0;

  void add_line(float x0, float y0, float x1, float y1, Color c);           // with line_width
  void add_polyline(std::span<const std::pair<float, float>> points, Color c);
  void add_rect(float x, float y, float w, float h, Color c);
  void push_tri_vert(float x, float y, Color c);
  void add_tri(float x0, float y0, float x1, float y1, float x2, float y2, Color c0, Color c1, Color c2);
  void add_tri_list(std::span<const std::pair<float, float>> points, Color c);  // whole triangles
  void add_disc(float cx, float cy, float radius, Color c);
  void add_ring(float cx, float cy, float radius, float stroke, Color c);  // stroke ≥ 0, NaN → 0
  void push_disc(float cx, float cy, float radius, float stroke, Color c);
  void add_glyph(float x, float y, float w, float h, float u_min, float v_min, float u_max, float v_max, Color c);
  void max_buffer_bytes(std::uint64_t n);  // at least 1
};

// Clear to a colour, or keep what the target holds.
using LoadOp = platform_gpu::LoadOp;

void flush(GpuBatch batch, const platform_gpu::Device& device, platform_gpu::Queue& queue,
           platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, float width, float height,
           LoadOp load);

// The target size of a flush: rounded, saturated to u32 (negative and NaN
// give 0), at least 1.
std::uint32_t target_extent(float v);

// The rasterised rectangle (X, Y, Wd, Hd) of a W × H target: the whole target
// without scissor; the scissor clipped, its corner moved down to even
// coordinates; none when nothing is visible.
std::optional<ScissorRect> rasterised_rect(std::uint32_t W, std::uint32_t H, const std::optional<ScissorRect>& scissor);

// Elements per vertex buffer: min(limit / stride, u32 max) rounded down to a
// multiple of unit, at least unit; stride or unit 0 count as 1.
std::uint64_t units_per_chunk(std::uint64_t stride, std::uint64_t limit, std::uint64_t unit);

// Vertex buffers (label, exactly each piece's size, vertex and copy
// destination) filled through the queue, with their element counts.
std::vector<std::pair<platform_gpu::Buffer, std::uint32_t>> chunked_buffers(const platform_gpu::Device& device,
                                                                            platform_gpu::Queue& queue,
                                                                            const std::string& label,
                                                                            std::span<const std::byte> bytes,
                                                                            std::uint64_t stride, std::uint64_t unit,
                                                                            std::uint64_t limit);

}  // namespace fendrix_raster::gpu
