/*
 * Renders a scene into an offscreen texture, extracts a half-size bloom image from it and combines
 * both into a destination. The targets are created on demand and kept until the size changes,
 * while pipelines, sampler and uniform buffers last as long as the object. For a frame, call
 * prepare first, draw into the pass from scene_pass and end it, then call resolve or resolve_in on
 * the encoder.
 */
#include "fendrix_3d/postfx.hpp"

#include <algorithm>

#include "detail/drawable.hpp"
#include "detail/scissor.hpp"
#include "fendrix_3d_shaders/fullscreen_vs.vert.h"
#include "fendrix_3d_shaders/postfx_blit_fs.frag.h"
#include "fendrix_3d_shaders/postfx_bright_fs.frag.h"
#include "platform_base/stop.hpp"

namespace fendrix_3d::postfx {

using namespace platform_gpu;

namespace {

template <std::size_t F>
RenderPipeline fullscreen_pipeline(const Device& device, const std::string& label,
                                   std::vector<const BindGroupLayout*> groups, const std::uint32_t (&fs)[F],
                                   TextureFormat target) {
  // The shader module and pipeline layout are locals that the descriptor points to, so they must
  // outlive the create call at the end.
  const ShaderModule shader = detail::shader_module(device, label, fendrix_3d_fullscreen_vs_vert, fs);
  const PipelineLayout layout = device.create_pipeline_layout({label, std::move(groups)});
  RenderPipelineDescriptor desc;
  desc.label = label;
  desc.layout = &layout;
  // The empty list means no vertex buffers: the vertex shader has to form its positions from the
  // vertex index, and the passes draw just 3 vertices.
  desc.vertex = {&shader, "vs", {}};
  desc.primitive = {PrimitiveTopology::TriangleList, FrontFace::Ccw, CullMode::None};
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(target)}};
  return device.create_render_pipeline(desc);
}

Texture target_texture(const Device& device, std::string label, std::uint32_t w, std::uint32_t h, TextureFormat f,
                       std::uint32_t usage) {
  return device.create_texture({std::move(label), {w, h, 1}, 1, 1, TextureDimension::D2, f, {usage}, {}});
}

}  // namespace

PostFx::PostFx(const Device& device, TextureFormat format) : PostFx(device, format, PostFxConfig{}, 0) {}

PostFx PostFx::with_config(const Device& device, TextureFormat format, const PostFxConfig& config) {
  return PostFx(device, format, config, 0);
}

// The other ways of creating a PostFx end in this constructor. It makes what does not depend on
// the output size; the textures wait for prepare.
PostFx::PostFx(const Device& device, TextureFormat format, const PostFxConfig& config, int)
    : config_(config), format_(format) {
  // Kept as a member because prepare builds new bind groups against it whenever a target is
  // replaced. The scene and bloom groups share it, each with a texture at binding 0 and the
  // sampler at 1.
  texture_layout_ = detail::texture_layout(device, "fendrix-3d-postfx-tex-layout");
  uniform_layout_ = detail::uniform_layout(device, "fendrix-3d-postfx-uniform-layout", ShaderStages::FRAGMENT);
  SamplerDescriptor s;
  s.label = "fendrix-3d-postfx-sampler";
  s.address_mode_u = s.address_mode_v = s.address_mode_w = AddressMode::ClampToEdge;
  s.mag_filter = s.min_filter = s.mipmap_filter = FilterMode::Linear;
  s.lod_min_clamp = 0;
  s.lod_max_clamp = 32;
  s.anisotropy_clamp = 1;
  sampler_ = device.create_sampler(s);
  // The bright pass draws into the bloom texture, always rgba8unorm; the
  // blit into the destination, of the creation format.
  bright_ = fullscreen_pipeline(device, "fendrix-3d-postfx-bright", {&texture_layout_, &uniform_layout_},
                                fendrix_3d_postfx_bright_fs_frag, TextureFormat::Rgba8Unorm);
  // The group order here is the contract for the draws: scene at 0, bloom at 1, uniforms at 2. The
  // bright pipeline has no bloom group, so its uniforms sit at 1.
  blit_ = fullscreen_pipeline(device, "fendrix-3d-postfx-blit", {&texture_layout_, &texture_layout_, &uniform_layout_},
                              fendrix_3d_postfx_blit_fs_frag, format_);
  bright_u_ = detail::uniform_buffer(device, "fendrix-3d-postfx-bright-u", 16);
  blit_u_ = detail::uniform_buffer(device, "fendrix-3d-postfx-blit-u", 16);
  bright_u_bg_ = detail::uniform_group(device, "fendrix-3d-postfx-bright-u-bg", uniform_layout_, bright_u_);
  blit_u_bg_ = detail::uniform_group(device, "fendrix-3d-postfx-blit-u-bg", uniform_layout_, blit_u_);
}

std::pair<std::uint32_t, std::uint32_t> PostFx::scene_size(std::uint32_t width, std::uint32_t height) const {
  // A factor of 0 counts as 1. An 800 × 600 output with a factor of 2 gives a scene of 1600 ×
  // 1200.
  const std::uint32_t s = std::max(config_.supersample, 1u);
  return {width * s, height * s};
}

void PostFx::prepare(const Device& device, const Queue& queue, std::uint32_t width, std::uint32_t height) {
  // A zero size, as from a minimised window, leaves the previous targets and uniforms as they
  // were.
  if (width == 0 || height == 0) return;
  const auto [W, H] = scene_size(width, height);
  // Rebuilding only on a size change lets prepare run each frame at little cost. The bind group
  // refers to the colour view, so the two are always replaced together.
  if (!scene_ || scene_->width != W || scene_->height != H) {
    SceneTarget t;
    t.color = target_texture(device, "fendrix-3d-postfx-scene-color", W, H, TextureFormat::Rgba8Unorm,
                             TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING);
    // The depth texture is only an attachment and is not sampled later, hence the single usage
    // flag.
    t.depth = target_texture(device, "fendrix-3d-postfx-scene-depth", W, H, TextureFormat::Depth32Float,
                             TextureUsages::RENDER_ATTACHMENT);
    t.color_view = t.color.create_view();
    t.depth_view = t.depth.create_view();
    t.bind_group =
        device.create_bind_group({"fendrix-3d-postfx-scene-bg", &texture_layout_, {{0, &t.color_view}, {1, &sampler_}}});
    t.width = W;
    t.height = H;
    scene_ = std::move(t);
  }
  // Bloom is half the output size, not half the supersampled scene: 1280 × 720 gives 640 × 360
  // whatever the factor. The lower limit of 1 keeps a one-pixel output from asking for an empty
  // texture.
  const std::uint32_t bw = std::max(width / 2, 1u), bh = std::max(height / 2, 1u);
  if (!bloom_ || bloom_->width != bw || bloom_->height != bh) {
    BloomTarget b;
    b.color = target_texture(device, "fendrix-3d-postfx-bloom-color", bw, bh, TextureFormat::Rgba8Unorm,
                             TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING);
    b.view = b.color.create_view();
    b.bind_group =
        device.create_bind_group({"fendrix-3d-postfx-bloom-bg", &texture_layout_, {{0, &b.view}, {1, &sampler_}}});
    b.width = bw;
    b.height = bh;
    bloom_ = std::move(b);
  }
  // The uniforms are written on each call, even when the textures are reused. Each block is four
  // floats, filling its 16-byte buffer, and a zero or negative knee is sent as 0.0001.
  std::vector<std::byte> bright, blit;
  detail::put_floats(bright, {config_.threshold, std::max(config_.knee, 0.0001f), config_.radius, 0});
  detail::put_floats(blit, {config_.intensity, 0, 0, 0});
  queue.write_buffer(bright_u_, 0, bright);
  queue.write_buffer(blit_u_, 0, blit);
}

RenderPass PostFx::scene_pass(CommandEncoder& encoder, Color clear) const {
  // There is no target to draw into before the first prepare with a nonzero size, and a pass must
  // be returned, so this stops the program instead of skipping.
  if (!scene_) platform_base::stop("PostFx::scene_pass sin prepare() previo");
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-postfx-scene";
  desc.color_attachments = {{&scene_->color_view, nullptr, LoadOp::clear_to(clear), StoreOp::Store}};
  // Depth starts at 1.0, the far end of the range.
  desc.depth_stencil_attachment = RenderPassDepthStencilAttachment{&scene_->depth_view, 1.0f, StoreOp::Store};
  return encoder.begin_render_pass(desc);
}

// Filters the scene texture into the bloom texture. It dereferences both targets unchecked: the
// callers test scene_, and prepare fills bloom_ in the same call that first fills scene_.
void PostFx::bright_pass(CommandEncoder& encoder) const {
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-postfx-bright";
  desc.color_attachments = {{&bloom_->view, nullptr, LoadOp::clear_to({0, 0, 0, 1}), StoreOp::Store}};
  RenderPass pass = encoder.begin_render_pass(desc);
  pass.set_pipeline(bright_);
  pass.set_bind_group(0, scene_->bind_group);
  pass.set_bind_group(1, bright_u_bg_);
  pass.draw(3, 1, 0, 0);
  pass.end();
}

void PostFx::resolve(CommandEncoder& encoder, const TextureView& destination) const {
  // Without targets the destination is left untouched. The bright pass must come before the blit,
  // which samples its result.
  if (!scene_) return;
  bright_pass(encoder);
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-postfx-blit";
  // Loading keeps what the destination already holds instead of clearing it.
  desc.color_attachments = {{&destination, nullptr, LoadOp::load(), StoreOp::Store}};
  RenderPass pass = encoder.begin_render_pass(desc);
  pass.set_pipeline(blit_);
  pass.set_bind_group(0, scene_->bind_group);
  pass.set_bind_group(1, bloom_->bind_group);
  pass.set_bind_group(2, blit_u_bg_);
  pass.draw(3, 1, 0, 0);
  pass.end();
}

void PostFx::resolve_in(CommandEncoder& encoder, const TextureView& destination, std::array<float, 4> rect,
                        std::uint32_t destination_width, std::uint32_t destination_height) const {
  if (!scene_) return;
  // The bloom image is made for the whole scene; rect only limits where the blit lands.
  bright_pass(encoder);
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-postfx-blit";
  desc.color_attachments = {{&destination, nullptr, LoadOp::load(), StoreOp::Store}};
  RenderPass pass = encoder.begin_render_pass(desc);
  const auto [x, y, w, h] = rect;
  // A NaN size counts as below 1, as a zero one does: nothing to draw.
  if (!(w >= 1) || !(h >= 1)) {
    pass.end();
    return;
  }
  // The viewport squeezes the whole scene image into rect rather than cropping it. The scissor
  // then confines drawing to whole pixels inside the destination, so the width and height passed
  // in must be the destination's own.
  pass.set_viewport(x, y, w, h, 0, 1);
  const detail::ScissorSpan sx = detail::scissor_span(x, w, destination_width);
  const detail::ScissorSpan sy = detail::scissor_span(y, h, destination_height);
  if (sx.extent == 0 || sy.extent == 0) {
    pass.end();
    return;
  }
  pass.set_scissor_rect(sx.start, sy.start, sx.extent, sy.extent);
  pass.set_pipeline(blit_);
  pass.set_bind_group(0, scene_->bind_group);
  pass.set_bind_group(1, bloom_->bind_group);
  pass.set_bind_group(2, blit_u_bg_);
  pass.draw(3, 1, 0, 0);
  pass.end();
}

}  // namespace fendrix_3d::postfx
