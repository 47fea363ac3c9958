/*
 * Draws instanced quads that take their picture from one atlas. The constructor builds the
 * pipeline, camera block and sampler once; set_atlas and set_instances then replace their own GPU
 * objects whole, in either order. For each view, upload writes the camera and draw records the
 * call. The pass must have a Depth32Float attachment and the colour format given at construction.
 */
#include "detail/sprites.hpp"

#include <cstring>

#include "detail/drawable.hpp"
#include "fendrix_3d_shaders/sprite_vs.vert.h"

namespace fendrix_3d::detail {

using namespace platform_gpu;

Sprites::Sprites(const Device& device, TextureFormat format, const SpriteLook& look) : stem_(look.stem) {
  const BindGroupLayout uniform_layout = detail::uniform_layout(device, stem_ + "-uniform-layout", ShaderStages::VERTEX);
  texture_layout_ = detail::texture_layout(device, stem_ + "-tex-layout");
  const ShaderModule shader = device.create_shader_module(
      {stem_ + "-shader",
       {{"vs", ShaderStage::Vertex, std::span<const std::uint32_t>(fendrix_3d_sprite_vs_vert)},
        {"fs", ShaderStage::Fragment, look.fragment_words}}});
  // The order fixes the group numbers draw binds: 0 for the camera block, 1 for the atlas.
  const PipelineLayout layout = device.create_pipeline_layout({stem_ + "-pl", {&uniform_layout, &texture_layout_}});
  RenderPipelineDescriptor desc;
  desc.label = stem_ + "-pipeline";
  desc.layout = &layout;
  // Each attribute starts where the previous one ends, 12 + 8 + 8 + 8 + 16 = 52 bytes, matching
  // Billboard::write_to. All of them step per instance, so the six vertices of a quad differ only
  // by vertex index.
  desc.vertex = {&shader,
                 "vs",
                 {{billboard::kInstanceBytes,
                   VertexStepMode::Instance,
                   {{VertexFormat::Float32x3, 0, 0},
                    {VertexFormat::Float32x2, 12, 1},
                    {VertexFormat::Float32x2, 20, 2},
                    {VertexFormat::Float32x2, 28, 3},
                    {VertexFormat::Float32x4, 36, 4}}}}};
  desc.primitive = {PrimitiveTopology::TriangleList, FrontFace::Ccw, CullMode::None};
  desc.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, look.depth_write, look.depth_compare};
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(format, look.blend)}};
  pipeline_ = device.create_render_pipeline(desc);
  // 64 bytes of matrix plus two axes of 16 bytes each.
  uniform_ = detail::uniform_buffer(device, stem_ + "-uniform", 96);
  uniform_group_ = detail::uniform_group(device, stem_ + "-uniform-bg", uniform_layout, uniform_);
  SamplerDescriptor s;
  s.label = stem_ + "-sampler";
  s.address_mode_u = s.address_mode_v = s.address_mode_w = AddressMode::ClampToEdge;
  s.mag_filter = s.min_filter = FilterMode::Linear;
  s.mipmap_filter = FilterMode::Nearest;
  s.lod_min_clamp = 0;
  s.lod_max_clamp = 32;
  s.anisotropy_clamp = 1;
  sampler_ = device.create_sampler(s);
}

void Sprites::set_atlas(const Device& device, const Queue& queue, std::uint32_t width, std::uint32_t height,
                        std::span<const std::uint8_t> rgba) {
  atlas_group_ = detail::rgba_texture_group(device, queue, stem_ + "-atlas", stem_ + "-atlas-bg", texture_layout_,
                                            sampler_, width, height, rgba);
}

// An empty list leaves instances_ without a buffer, which makes draw do nothing until a non-empty
// list is set.
void Sprites::set_instances(const Device& device, std::span<const billboard::Billboard> instances) {
  count_ = static_cast<std::uint32_t>(instances.size());
  std::vector<std::byte> bytes;
  bytes.reserve(instances.size() * billboard::kInstanceBytes);
  for (const billboard::Billboard& b : instances) b.write_to(bytes);
  instances_ = detail::buffer_or_none(device, stem_ + "-instances", BufferUsages::VERTEX, bytes);
}

void Sprites::upload(const Queue& queue, float aspect, const camera::Camera3d& camera) const {
  const math::Mat4 vp = camera.view_proj(aspect);
  // Right and up are found as in Camera3d::view_proj, so a quad spanned by them faces the camera.
  const math::Vec3 f = math::normalize_or_zero(camera.target - camera.eye);
  const math::Vec3 r = math::normalize_or_zero(math::cross(f, camera.up));
  const math::Vec3 u = math::cross(r, f);
  std::vector<std::byte> bytes(64);
  std::memcpy(bytes.data(), vp.m.data(), 64);
  // The zeros pad each three-float axis to the 16 bytes it occupies in the uniform block.
  detail::put_floats(bytes, {r.x, r.y, r.z, 0, u.x, u.y, u.z, 0});
  queue.write_buffer(uniform_, 0, bytes);
}

void Sprites::draw(RenderPass& pass) const {
  if (!atlas_group_ || !instances_ || count_ == 0) return;
  pass.set_pipeline(pipeline_);
  pass.set_bind_group(0, uniform_group_);
  pass.set_bind_group(1, *atlas_group_);
  pass.set_vertex_buffer(0, *instances_);
  // Six vertices are the two triangles of one quad, repeated count_ times.
  pass.draw(6, count_, 0, 0);
}

}  // namespace fendrix_3d::detail
