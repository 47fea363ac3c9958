/*
 * Draws coloured line segments from pairs of vertices, tested against the scene's depth. set_lines
 * replaces the whole vertex list, upload writes the view-projection matrix, and draw records the
 * call. The pass must have a Depth32Float attachment, and the matrix should be the one the scene
 * was drawn with, or the depths will not compare.
 */
#include "fendrix_3d/lines.hpp"

#include <cstring>

#include "detail/drawable.hpp"
#include "fendrix_3d_shaders/lines_fs.frag.h"
#include "fendrix_3d_shaders/lines_vs.vert.h"

namespace fendrix_3d::lines {

using namespace platform_gpu;

Lines3d::Lines3d(const Device& device, TextureFormat format) {
  const BindGroupLayout bgl = detail::uniform_layout(device, "fendrix-3d-lines-uniform-layout",
                                                     ShaderStages::VERTEX | ShaderStages::FRAGMENT);
  const ShaderModule shader =
      detail::shader_module(device, "fendrix-3d-lines-shader", fendrix_3d_lines_vs_vert, fendrix_3d_lines_fs_frag);
  const PipelineLayout layout = device.create_pipeline_layout({"fendrix-3d-lines-pl", {&bgl}});
  // Room for one 4 x 4 float matrix, which upload overwrites whole.
  uniform_ = detail::uniform_buffer(device, "fendrix-3d-lines-uniform", 64);
  bind_group_ = detail::uniform_group(device, "fendrix-3d-lines-uniform-bg", bgl, uniform_);
  RenderPipelineDescriptor desc;
  desc.label = "fendrix-3d-lines-pipeline";
  desc.layout = &layout;
  // Position at 0 and colour at 12, 28 bytes of data in all, in the order set_lines packs them.
  desc.vertex = {&shader,
                 "vs",
                 {{kLineVertexBytes,
                   VertexStepMode::Vertex,
                   {{VertexFormat::Float32x3, 0, 0}, {VertexFormat::Float32x4, 12, 1}}}}};
  desc.primitive = {PrimitiveTopology::LineList, FrontFace::Ccw, CullMode::None};
  // Lines are hidden by nearer surfaces but write no depth of their own; LessEqual lets a line at
  // exactly a surface's depth show.
  desc.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, false, CompareFunction::LessEqual};
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(format, BlendState::alpha_blending())}};
  pipeline_ = device.create_render_pipeline(desc);
}

void Lines3d::set_lines(const Device& device, std::span<const LineVertex> vertices) {
  std::vector<std::byte> bytes;
  bytes.reserve(vertices.size() * kLineVertexBytes);
  for (const LineVertex& v : vertices) {
    detail::put_floats(bytes, {v.pos.x, v.pos.y, v.pos.z, v.color.x, v.color.y, v.color.z, v.color.w});
  }
  // An empty list drops the buffer, so draw then does nothing.
  vertex_buffer_ =
      detail::buffer_or_none(device, "fendrix-3d-lines-vbuf", BufferUsages::VERTEX | BufferUsages::COPY_DST, bytes);
  count_ = static_cast<std::uint32_t>(vertices.size());
}

void Lines3d::upload(const Queue& queue, const math::Mat4& view_proj) const {
  queue.write_buffer(uniform_, 0, std::as_bytes(std::span(view_proj.m)));
}

void Lines3d::draw(RenderPass& pass) const {
  // A segment needs two vertices; with LineList an odd last vertex is ignored, so 5 vertices draw
  // 2 segments.
  if (!vertex_buffer_ || count_ < 2) return;
  pass.set_pipeline(pipeline_);
  pass.set_bind_group(0, bind_group_);
  pass.set_vertex_buffer(0, *vertex_buffer_);
  pass.draw(count_, 1, 0, 0);
}

}  // namespace fendrix_3d::lines
