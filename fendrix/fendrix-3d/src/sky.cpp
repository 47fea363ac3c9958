/*
 * Draws a sky picture over the whole render target, behind whatever is drawn later in the same
 * pass. The constructor builds the uniform buffer, sampler and pipeline once; set_texture supplies
 * the picture, upload writes the view parameters, and draw binds both groups for one triangle.
 * Until set_texture has run there is no texture group, and draw leaves the pass untouched.
 */
#include "fendrix_3d/sky.hpp"

#include "detail/drawable.hpp"
#include "fendrix_3d_shaders/fullscreen_vs.vert.h"
#include "fendrix_3d_shaders/sky_fs.frag.h"

namespace fendrix_3d::sky {

using namespace platform_gpu;

SkyBackdrop::SkyBackdrop(const Device& device, TextureFormat format) {
  const BindGroupLayout uniform_layout =
      detail::uniform_layout(device, "fendrix-3d-sky-uniform-layout", ShaderStages::FRAGMENT);
  // Kept as a member because set_texture builds its group from it later, while the uniform layout
  // is needed only here.
  texture_layout_ = detail::texture_layout(device, "fendrix-3d-sky-tex-layout");
  const ShaderModule shader =
      detail::shader_module(device, "fendrix-3d-sky-shader", fendrix_3d_fullscreen_vs_vert, fendrix_3d_sky_fs_frag);
  const PipelineLayout layout = device.create_pipeline_layout({"fendrix-3d-sky-pl", {&uniform_layout, &texture_layout_}});
  uniform_ = detail::uniform_buffer(device, "fendrix-3d-sky-uniform", kSkyUniformBytes);
  uniform_group_ = detail::uniform_group(device, "fendrix-3d-sky-uniform-bg", uniform_layout, uniform_);
  SamplerDescriptor s;
  s.label = "fendrix-3d-sky-sampler";
  // Repeat lets a panorama continue across its left and right edges. Clamping v keeps linear
  // filtering from blending the top row with the bottom one.
  s.address_mode_u = AddressMode::Repeat;
  s.address_mode_v = AddressMode::ClampToEdge;
  s.address_mode_w = AddressMode::ClampToEdge;
  s.mag_filter = s.min_filter = s.mipmap_filter = FilterMode::Linear;
  s.lod_min_clamp = 0;
  s.lod_max_clamp = 32;
  s.anisotropy_clamp = 1;
  sampler_ = device.create_sampler(s);
  RenderPipelineDescriptor desc;
  desc.label = "fendrix-3d-sky-pipeline";
  desc.layout = &layout;
  desc.vertex = {&shader, "vs", {}};
  desc.primitive = {PrimitiveTopology::TriangleList, FrontFace::Ccw, CullMode::None};
  // The test passes at every depth and nothing is written, so later geometry meets the depth
  // buffer as if no sky were there.
  desc.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, false, CompareFunction::Always};
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(format)}};
  pipeline_ = device.create_render_pipeline(desc);
}

void SkyBackdrop::set_texture(const Device& device, const Queue& queue, std::uint32_t width, std::uint32_t height,
                              std::span<const std::uint8_t> rgba) {
  texture_group_ = detail::rgba_texture_group(device, queue, "fendrix-3d-sky-tex", "fendrix-3d-sky-tex-bg",
                                              texture_layout_, sampler_, width, height, rgba);
}

void SkyBackdrop::upload(const Queue& queue, const SkyParams& p) const {
  std::vector<std::byte> u;
  u.reserve(kSkyUniformBytes);
  // Nine values and three zeros make twelve floats, three whole vec4s. Their order has to match
  // the uniform block of the fragment stage.
  detail::put_floats(u, {p.yaw, p.pitch, p.fov_x, p.aspect, p.wraps, p.v_scale, p.pitch_scale, p.v_offset,
                         p.spherical ? 1.0f : 0.0f, 0, 0, 0});
  queue.write_buffer(uniform_, 0, u);
}

void SkyBackdrop::draw(RenderPass& pass) const {
  if (!texture_group_) return;
  pass.set_pipeline(pipeline_);
  pass.set_bind_group(0, uniform_group_);
  pass.set_bind_group(1, *texture_group_);
  // No vertex buffer is bound: the vertex stage places the three corners itself.
  pass.draw(3, 1, 0, 0);
}

}  // namespace fendrix_3d::sky
