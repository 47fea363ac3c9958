/*
 * Draws one indexed, coloured mesh lit by a limited number of point lights. Geometry lives in GPU
 * buffers that can be replaced, while model matrix, lights and ambient are read from the object
 * whenever uniforms are uploaded. Uploading and drawing are separate so that several renderers can
 * share one pass; render joins them with a pass and a depth buffer of its own.
 */
#include "fendrix_3d/renderer.hpp"

#include <algorithm>
#include <cstring>

#include "detail/drawable.hpp"
#include "fendrix_3d_shaders/mesh_fs.frag.h"
#include "fendrix_3d_shaders/mesh_vs.vert.h"

namespace fendrix_3d::renderer {

using namespace platform_gpu;

namespace {

std::vector<std::byte> vertex_bytes(std::span<const mesh::Vertex3d> vertices) {
  std::vector<std::byte> out;
  out.reserve(vertices.size() * mesh::kVertexBytes);
  for (const mesh::Vertex3d& v : vertices) v.write_to(out);
  return out;
}

void put_matrix(std::vector<std::byte>& out, const math::Mat4& m) {
  const std::size_t at = out.size();
  // Appends after whatever is already in out, so the order of calls decides the place in the
  // uniform block.
  out.resize(at + sizeof(m.m));
  std::memcpy(out.data() + at, m.m.data(), sizeof(m.m));
}

}  // namespace

Buffer create_buffer_init(const Device& device, const std::string& label, BufferUsages usage,
                          std::span<const std::byte> bytes) {
  // The buffer is created already mapped, which allows filling it without a queue. It must be
  // unmapped before the GPU can use it.
  Buffer b = device.create_buffer({label, bytes.size(), usage, true});
  const std::span<std::byte> mapped = b.get_mapped_range(0, bytes.size());
  // Empty input has nothing to copy, and a mapped range of another size is left unwritten rather
  // than partly filled.
  if (mapped.size() == bytes.size() && !bytes.empty()) std::memcpy(mapped.data(), bytes.data(), bytes.size());
  b.unmap();
  return b;
}

// cube() runs once for each half of the pair. Both temporaries live until the delegated
// constructor returns, and the spans are not kept beyond it because set_geometry copies the data
// into buffers.
Renderer3d::Renderer3d(const Device& device, TextureFormat format)
    : Renderer3d(device, format, mesh::cube().first, mesh::cube().second) {}

Renderer3d Renderer3d::with_mesh(const Device& device, TextureFormat format,
                                 std::span<const mesh::Vertex3d> vertices, std::span<const std::uint16_t> indices) {
  return Renderer3d(device, format, vertices, indices);
}

Renderer3d::Renderer3d(const Device& device, TextureFormat format, std::span<const mesh::Vertex3d> vertices,
                       std::span<const std::uint16_t> indices) {
  // Geometry is independent of the pipeline, which is why it can be replaced later without
  // rebuilding anything below.
  set_geometry(device, vertices, indices);
  const BindGroupLayout bgl =
      detail::uniform_layout(device, "fendrix-3d-bgl", ShaderStages::VERTEX | ShaderStages::FRAGMENT);
  const ShaderModule shader =
      detail::shader_module(device, "fendrix-3d-shader", fendrix_3d_mesh_vs_vert, fendrix_3d_mesh_fs_frag);
  const PipelineLayout layout = device.create_pipeline_layout({"fendrix-3d-pl", {&bgl}});
  uniform_ = detail::uniform_buffer(device, "fendrix-3d-ubuf", kUniformBytes);
  bind_group_ = detail::uniform_group(device, "fendrix-3d-bg", bgl, uniform_);
  RenderPipelineDescriptor desc;
  desc.label = "fendrix-3d-pipeline";
  desc.layout = &layout;
  // Attribute 0 is the position at byte 0 and attribute 1 the colour at byte 12, the order in
  // which Vertex3d writes itself.
  desc.vertex = {&shader,
                 "vs",
                 {{mesh::kVertexBytes,
                   VertexStepMode::Vertex,
                   {{VertexFormat::Float32x3, 0, 0}, {VertexFormat::Float32x3, 12, 1}}}}};
  // Neither side is culled, so the winding of a supplied mesh does not affect what is visible.
  desc.primitive = {PrimitiveTopology::TriangleList, FrontFace::Ccw, CullMode::None};
  desc.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, true, CompareFunction::Less};
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(format)}};
  pipeline_ = device.create_render_pipeline(desc);
}

void Renderer3d::set_geometry(const Device& device, std::span<const mesh::Vertex3d> vertices,
                              std::span<const std::uint16_t> indices) {
  vertex_buffer_ = detail::buffer_or_none(device, "fendrix-3d-vbuf", BufferUsages::VERTEX, vertex_bytes(vertices));
  index_buffer_ = detail::buffer_or_none(device, "fendrix-3d-ibuf", BufferUsages::INDEX, detail::index_bytes(indices));
  // Must change together with the index buffer: a stale count would make draw read a different
  // number of indices than the buffer holds.
  index_count_ = static_cast<std::uint32_t>(indices.size());
}

void Renderer3d::upload(const Queue& queue, float aspect, const camera::Camera3d& camera) const {
  std::vector<std::byte> u;
  u.reserve(kUniformBytes);
  // The block holds two matrices, a row with the eye and the light count, an ambient row, then all
  // light positions and finally all light colours. With 64-byte matrices, the position of light i
  // is at byte 160 + 16 i, and the colours begin 16 × kMaxLights after the first position.
  put_matrix(u, camera.view_proj(aspect));
  put_matrix(u, model);
  // Lights past kMaxLights are ignored, the first ones in the list being kept.
  const std::size_t n = std::min(lights.size(), kMaxLights);
  detail::put_floats(u, {camera.eye.x, camera.eye.y, camera.eye.z, static_cast<float>(n)});
  detail::put_floats(u, {ambient.x, ambient.y, ambient.z, 0});
  for (std::size_t i = 0; i < kMaxLights; ++i) {
    if (i < n) {
      const PointLight& l = lights[i];
      detail::put_floats(u, {l.pos.x, l.pos.y, l.pos.z, l.range});
    } else {
      // Unused slots are still written so the colour rows keep their fixed offset. They get a
      // range of 1, not 0, and a black colour in the loop below.
      detail::put_floats(u, {0, 0, 0, 1});
    }
  }
  for (std::size_t i = 0; i < kMaxLights; ++i) {
    if (i < n) {
      const PointLight& l = lights[i];
      detail::put_floats(u, {l.color.x, l.color.y, l.color.z, 0});
    } else {
      detail::put_floats(u, {0, 0, 0, 0});
    }
  }
  queue.write_buffer(uniform_, 0, u);
}

void Renderer3d::draw(RenderPass& pass) const {
  // A mesh without vertices or indices draws nothing and leaves the pass state unchanged.
  if (!vertex_buffer_ || !index_buffer_ || index_count_ == 0) return;
  pass.set_pipeline(pipeline_);
  pass.set_bind_group(0, bind_group_);
  pass.set_vertex_buffer(0, *vertex_buffer_);
  pass.set_index_buffer(*index_buffer_, IndexFormat::Uint16);
  pass.draw_indexed(index_count_, 1, 0, 0, 0);
}

void Renderer3d::render(const Device& device, const Queue& queue, CommandEncoder& encoder, const TextureView& target,
                        std::uint32_t width, std::uint32_t height, const camera::Camera3d& camera) {
  // Also keeps the aspect ratio from dividing by zero.
  if (width == 0 || height == 0) return;
  upload(queue, static_cast<float>(width) / static_cast<float>(height), camera);
  // The depth attachment must have the size of the colour target, so it follows width and height.
  // ensure_depth leaves depth_ filled, which allows the dereference below.
  scene::ensure_depth(depth_, device, width, height);
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-pass";
  // The target's contents are kept, while depth starts again at 1.0 on each call. Meshes drawn by
  // separate render calls therefore do not hide one another by depth.
  desc.color_attachments = {{&target, nullptr, LoadOp::load(), StoreOp::Store}};
  desc.depth_stencil_attachment = RenderPassDepthStencilAttachment{&depth_->view, 1.0f, StoreOp::Store};
  RenderPass pass = encoder.begin_render_pass(desc);
  draw(pass);
  pass.end();
}

}  // namespace fendrix_3d::renderer
