/*
 * Renders a mirrored view into an offscreen texture and draws a quad that samples it as a
 * reflecting surface. The caller draws the scene with the plane's mirror matrix into
 * reflection_pass, ends that pass, and then draws the surface in another pass. The targets must be
 * prepared, the quad set and the uniforms uploaded before that surface draw; texture size and quad
 * can change independently of each other.
 */
#include "fendrix_3d/reflection.hpp"

#include <algorithm>
#include <cstring>

#include "detail/drawable.hpp"
#include "fendrix_3d_shaders/reflection_fs.frag.h"
#include "fendrix_3d_shaders/reflection_vs.vert.h"
#include "platform_base/stop.hpp"

namespace fendrix_3d::reflection {

using namespace platform_gpu;
using math::Vec3;

namespace {

struct UnitPlane {
  Vec3 n;
  float d;
};
// Scales normal and offset by the same length, so the plane n · p + d = 0 stays where it was:
// normal (0, 2, 0) with d = −4 becomes (0, 1, 0) with d = −2, still the plane y = 2. The lower
// limit of 1e-8 avoids a division by zero.
UnitPlane unit_plane(const ReflectionPlane& p) {
  return {math::normalize_or_zero(p.normal), p.d / std::max(math::length(p.normal), 1e-8f)};
}

}  // namespace

math::Mat4 ReflectionPlane::mirror() const {
  const auto [n, dp] = unit_plane(*this);
  // The columns of p − 2 (n · p + d) n. For the plane y = 2, n is (0, 1, 0) and dp is −2, so a
  // point at y = 5 goes to −5 + 4 = −1. A reflection reverses triangle winding, so a pipeline that
  // culls faces would drop the wrong side when drawing with it.
  return math::Mat4::from_cols({1 - 2 * n.x * n.x, -2 * n.x * n.y, -2 * n.x * n.z, 0},
                               {-2 * n.x * n.y, 1 - 2 * n.y * n.y, -2 * n.y * n.z, 0},
                               {-2 * n.x * n.z, -2 * n.y * n.z, 1 - 2 * n.z * n.z, 0},
                               {-2 * dp * n.x, -2 * dp * n.y, -2 * dp * n.z, 1});
}

PlanarReflection::PlanarReflection(const Device& device, TextureFormat format) {
  // Kept as a member for the bind groups that prepare makes later; the uniform layout is only
  // needed inside this constructor.
  texture_layout_ = detail::texture_layout(device, "fendrix-3d-refl-tex-layout");
  const BindGroupLayout uniform_layout = detail::uniform_layout(device, "fendrix-3d-refl-uniform-layout",
                                                                ShaderStages::VERTEX | ShaderStages::FRAGMENT);
  SamplerDescriptor s;
  s.label = "fendrix-3d-refl-sampler";
  s.address_mode_u = s.address_mode_v = s.address_mode_w = AddressMode::ClampToEdge;
  s.mag_filter = s.min_filter = s.mipmap_filter = FilterMode::Linear;
  s.lod_min_clamp = 0;
  s.lod_max_clamp = 32;
  s.anisotropy_clamp = 1;
  sampler_ = device.create_sampler(s);
  const ShaderModule shader = detail::shader_module(device, "fendrix-3d-refl-surface-shader",
                                                    fendrix_3d_reflection_vs_vert, fendrix_3d_reflection_fs_frag);
  const PipelineLayout layout =
      device.create_pipeline_layout({"fendrix-3d-refl-surface-pl", {&uniform_layout, &texture_layout_}});
  RenderPipelineDescriptor desc;
  desc.label = "fendrix-3d-refl-surface-pipeline";
  desc.layout = &layout;
  // The quad's vertices hold a position only, three floats in 12 bytes.
  desc.vertex = {&shader, "vs", {{12, VertexStepMode::Vertex, {{VertexFormat::Float32x3, 0, 0}}}}};
  desc.primitive = {PrimitiveTopology::TriangleList, FrontFace::Ccw, CullMode::None};
  // The surface is depth tested and writes depth, so draw_surface needs a pass with a Depth32Float
  // attachment and a colour attachment of the creation format.
  desc.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, true, CompareFunction::Less};
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(format)}};
  pipeline_ = device.create_render_pipeline(desc);
  uniform_ = detail::uniform_buffer(device, "fendrix-3d-refl-surface-uniform", kSurfaceUniformBytes);
  uniform_group_ = detail::uniform_group(device, "fendrix-3d-refl-surface-uniform-bg", uniform_layout, uniform_);
}

void PlanarReflection::prepare(const Device& device, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return;
  // Reuses the targets while the size is unchanged, so calling this each frame allocates nothing.
  if (targets_ && targets_->width == width && targets_->height == height) return;
  Targets t;
  t.color = device.create_texture({"fendrix-3d-refl-color", {width, height, 1}, 1, 1, TextureDimension::D2,
                                   TextureFormat::Rgba8Unorm,
                                   {TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING}, {}});
  t.depth = device.create_texture({"fendrix-3d-refl-depth", {width, height, 1}, 1, 1, TextureDimension::D2,
                                   TextureFormat::Depth32Float, {TextureUsages::RENDER_ATTACHMENT}, {}});
  t.color_view = t.color.create_view();
  t.depth_view = t.depth.create_view();
  // The group refers to the new colour view, so it has to be rebuilt with the texture.
  t.group = device.create_bind_group({"fendrix-3d-refl-tex-bg", &texture_layout_, {{0, &t.color_view}, {1, &sampler_}}});
  t.width = width;
  t.height = height;
  targets_ = std::move(t);
}

RenderPass PlanarReflection::reflection_pass(CommandEncoder& encoder, Color clear) const {
  // Stops the program because no pass can be opened without targets; draw_surface, by contrast,
  // just skips.
  if (!targets_) platform_base::stop("PlanarReflection::reflection_pass sin prepare()");
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-refl-pass";
  desc.color_attachments = {{&targets_->color_view, nullptr, LoadOp::clear_to(clear), StoreOp::Store}};
  desc.depth_stencil_attachment = RenderPassDepthStencilAttachment{&targets_->depth_view, 1.0f, StoreOp::Store};
  return encoder.begin_render_pass(desc);
}

void PlanarReflection::set_surface_quad(const Device& device, const std::array<Vec3, 4>& c) {
  std::vector<std::byte> bytes;
  bytes.reserve(72);
  // Two triangles share the diagonal from c[0] to c[2], so the corners must be given in order
  // round the edge. Six positions of 12 bytes make the 72 reserved above.
  for (const Vec3& v : {c[0], c[1], c[2], c[0], c[2], c[3]}) detail::put_floats(bytes, {v.x, v.y, v.z});
  quad_ = detail::buffer_or_none(device, "fendrix-3d-refl-surface-quad", BufferUsages::VERTEX, bytes);
}

void PlanarReflection::upload_surface(const Queue& queue, const math::Mat4& view_proj, const ReflectionPlane& plane,
                                      Vec3 eye, const SurfaceStyle& style, std::uint32_t width, std::uint32_t height,
                                      float time) const {
  // The shader receives the same unit plane that mirror uses, so the caller's normal may have any
  // nonzero length.
  const auto [n, dp] = unit_plane(plane);
  std::vector<std::byte> bytes(64);
  std::memcpy(bytes.data(), view_proj.m.data(), 64);
  // The order of these floats is the layout of the uniform block. Five rows of four follow the
  // 64-byte matrix, 144 bytes in all, which kSurfaceUniformBytes must cover; the last 0 fills up
  // the fifth row.
  detail::put_floats(bytes, {eye.x, eye.y, eye.z, time, n.x, n.y, n.z, dp, style.ripple_strength, style.ripple_scale,
                             style.fresnel_power, style.reflectivity, style.tint.x, style.tint.y, style.tint.z,
                             style.tint.w, static_cast<float>(width), static_cast<float>(height), style.base_reflect,
                             0});
  queue.write_buffer(uniform_, 0, bytes);
}

void PlanarReflection::draw_surface(RenderPass& pass) const {
  // Needs both an earlier prepare and a quad. The pass must not be the one from reflection_pass,
  // since a texture cannot be sampled while it is being drawn into.
  if (!targets_ || !quad_) return;
  pass.set_pipeline(pipeline_);
  pass.set_bind_group(0, uniform_group_);
  pass.set_bind_group(1, targets_->group);
  pass.set_vertex_buffer(0, *quad_);
  pass.draw(6, 1, 0, 0);
}

}  // namespace fendrix_3d::reflection
