/*
 * Draws one texture over another, blurs a rectangle and applies a colour matrix to a rectangle,
 * each as render passes recorded into the caller's encoder. Each compositor is built once by its
 * create(), which fixes the bind group layout, pipeline and sampler that later calls reuse.
 * Parameters travel through the queue into fresh uniform buffers, while the draws wait in the
 * encoder until the caller submits it. The overlay needs one pass straight onto the target. The
 * blur and the colour filter read the target they change, so they go through a scratch texture
 * that is kept between calls and remade when the target's size changes.
 */
#include "fendrix_hal/compositors.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "env.hpp"
#include "fendrix_hal_shaders/blur_fs.frag.h"
#include "fendrix_hal_shaders/color_filter_fs.frag.h"
#include "fendrix_hal_shaders/fullscreen_vs.vert.h"
#include "fendrix_hal_shaders/overlay_fs.frag.h"
#include "fendrix_hal_shaders/overlay_vs.vert.h"

namespace fendrix_hal {

using namespace platform_gpu;

namespace {

// Negated so that NaN, which fails every comparison, also gives 0.
std::uint32_t to_u32(float v) {
  // Raised to 0 (NaN included), truncated, saturating above the u32 range.
  if (!(v > 0.0f)) return 0;
  // The literal rounds to 4294967296 as a float, the first value that no longer fits, so the cast
  // below never sees a number out of range, which would be undefined behaviour.
  if (v >= 4294967295.0f) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(v);
}

struct Labels {
  const char* shader;
  const char* bgl;
  const char* pl;
  const char* pipe;
  const char* sampler;
};

// The three bindings (0 texture, 1 sampler, 2 uniforms) must keep the numbers that pass() and
// composite_ndc() use in their bind groups. Only the stage of the uniforms varies: the overlay
// reads them in the vertex stage, the blur and the colour filter in the fragment stage.
BindGroupLayout layout3(const Device& d, const char* label, std::uint32_t uniform_stage) {
  return d.create_bind_group_layout({label,
                                     {{0, {ShaderStages::FRAGMENT}, TextureBindingLayout{}},
                                      {1, {ShaderStages::FRAGMENT}, SamplerBindingLayout{}},
                                      {2, {uniform_stage}, BufferBindingLayout{}}}});
}

// Taking the shaders as array references lets the compiler deduce their length, so the spans carry
// the right word count without a size argument. An empty `blend` makes the fragment output replace
// the destination, which the blur and colour filter need because their result already contains the
// old pixels. The colour format is fixed, so targets must be Rgba8Unorm.
template <std::size_t V, std::size_t F>
RenderPipeline pipeline_for(const Device& d, const Labels& l, const BindGroupLayout& bgl, const std::uint32_t (&vs)[V],
                            const std::uint32_t (&fs)[F], std::optional<BlendState> blend) {
  ShaderModule m = d.create_shader_module(
      {l.shader, {{"vs", ShaderStage::Vertex, std::span(vs)}, {"fs", ShaderStage::Fragment, std::span(fs)}}});
  PipelineLayout pl = d.create_pipeline_layout({l.pl, {&bgl}});
  RenderPipelineDescriptor desc;
  desc.label = l.pipe;
  // The descriptor holds plain pointers to `pl` and `m`, so both must live until
  // create_render_pipeline has been called.
  desc.layout = &pl;
  desc.vertex = {&m, "vs", {}};
  desc.fragment = FragmentState{&m, "fs", {ColorTargetState{TextureFormat::Rgba8Unorm, blend, {}}}};
  return d.create_render_pipeline(desc);
}

Sampler sampler_for(const Device& d, const char* label, FilterMode filter) {
  SamplerDescriptor s;
  s.label = label;
  s.mag_filter = filter;
  s.min_filter = filter;
  s.mipmap_filter = FilterMode::Nearest;
  return d.create_sampler(s);
}

// The buffer is exactly as long as the values: 16 bytes for the overlay's 4 floats, 32 for the
// blur's 8, 80 for the colour filter's 20.
Buffer uniform(const Device& d, Queue& q, const char* label, std::span<const float> values) {
  Buffer b = d.create_buffer({label, values.size_bytes(), {BufferUsages::UNIFORM | BufferUsages::COPY_DST}, false});
  q.write_buffer(b, 0, std::as_bytes(values));
  return b;
}

// A scratch of the target's size, made when missing or of another size.
void ensure_scratch(const Device& d, std::optional<BlurScratch>& scratch, std::uint32_t& sw, std::uint32_t& sh,
                    std::uint32_t w, std::uint32_t h, const char* label) {
  // The size is compared with the one remembered from the last build, so steady calls on one
  // target allocate nothing. The remembered size changes only together with the texture.
  if (scratch && sw == w && sh == h) return;
  BlurScratch s;
  s.texture = d.create_texture({label, {w, h, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                {TextureUsages::TEXTURE_BINDING | TextureUsages::RENDER_ATTACHMENT}, {}});
  s.view = s.texture.create_view();
  scratch = std::move(s);
  sw = w;
  sh = h;
}

// One full-screen pass from `source` into `dest` under a scissor.
void pass(const Device& d, CommandEncoder& e, const RenderPipeline& p, const BindGroupLayout& bgl, const Sampler& s,
          const char* bg_label, const char* pass_label, const TextureView& source, const Buffer& u,
          const TextureView& dest, const Scissor& sc) {
  BindGroup g = d.create_bind_group({bg_label, &bgl, {{0, &source}, {1, &s}, {2, BufferBinding{&u, 0, std::nullopt}}}});
  // Loading instead of clearing keeps the destination's pixels outside the scissor, which matters
  // when the destination is the caller's target.
  RenderPass rp = e.begin_render_pass({pass_label, {{&dest, nullptr, LoadOp::load(), StoreOp::Store}}, {}});
  rp.set_pipeline(p);
  rp.set_bind_group(0, g);
  rp.set_scissor_rect(sc.x, sc.y, sc.width, sc.height);
  // Three vertices with no vertex buffer bound: the vertex shader has to make its positions from
  // the vertex index, and the scissor alone limits the area written.
  rp.draw(3);
  rp.end();
}

}  // namespace

// Turns a float rectangle into whole pixels inside a w by h target, or nothing when no pixel is
// left. The right and bottom edges are summed before clamping, so a negative origin shortens the
// result instead of shifting it: x = -5, width = 20.7 on a target 100 wide gives left 0 and right
// 15 (from 15.7), so width 15. A NaN edge becomes 0 and ends in the empty case.
std::optional<Scissor> scissor_for(const PixelRect& r, std::uint32_t w, std::uint32_t h) {
  const std::uint32_t left = to_u32(r.x);
  const std::uint32_t top = to_u32(r.y);
  const std::uint32_t right = to_u32(std::min(r.x + r.width, static_cast<float>(w)));
  const std::uint32_t bottom = to_u32(std::min(r.y + r.height, static_cast<float>(h)));
  // Tested before the subtractions below, which would wrap around in unsigned arithmetic.
  if (right <= left || bottom <= top) return std::nullopt;
  return Scissor{left, top, right - left, bottom - top};
}

// Gives left, top, right, bottom in clip space, where y points up, hence the flipped sign for the
// vertical pair. On a 400x200 target, x 100, y 50, width 200, height 100 becomes -0.5, 0.5, 0.5,
// -0.5. A zero target size counts as 1 to avoid dividing by zero. Nothing is clamped, so a
// rectangle may reach beyond the target.
std::array<float, 4> rect_to_ndc(const PixelRect& r, std::uint32_t tw, std::uint32_t th) {
  const float W = static_cast<float>(tw == 0 ? 1 : tw), H = static_cast<float>(th == 0 ? 1 : th);
  return {2 * r.x / W - 1, 1 - 2 * r.y / H, 2 * (r.x + r.width) / W - 1, 1 - 2 * (r.y + r.height) / H};
}

// ---- overlay ----------------------------------------------------------------------------------

OverlayCompositor OverlayCompositor::create(const Device& device) {
  // The blend choice is read from the environment here and baked into the pipeline, so a later
  // change of the variable affects only compositors created afterwards.
  OverlayCompositor c;
  const auto v = detail::env_text("FENDRIX_OVERLAY_BLEND");
  c.straight = v && detail::normalise(*v) == "straight";
  const BlendComponent alpha{BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add};
  // Straight sources still need their colour multiplied by alpha, premultiplied ones already have
  // it. Half-transparent red is stored as (1, 0, 0, 0.5) in the first form and (0.5, 0, 0, 0.5) in
  // the second, and both add 0.5 red. The alpha channel uses the same factors either way.
  const BlendState blend{c.straight ? BlendComponent{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha,
                                                     BlendOperation::Add}
                                    : BlendComponent{BlendFactor::One, BlendFactor::OneMinusSrcAlpha,
                                                     BlendOperation::Add},
                         alpha};
  c.bind_group_layout = layout3(device, "fendrix-overlay-bgl", ShaderStages::VERTEX);
  c.pipeline = pipeline_for(device, {"fendrix-overlay-composite", "fendrix-overlay-bgl", "fendrix-overlay-pl",
                                     "fendrix-overlay-pipe", "fendrix-overlay-sampler"},
                            c.bind_group_layout, fendrix_hal_overlay_vs_vert, fendrix_hal_overlay_fs_frag, blend);
  c.sampler = sampler_for(device, "fendrix-overlay-sampler", FilterMode::Nearest);
  return c;
}

void OverlayCompositor::composite_ndc(const Device& device, Queue& queue, CommandEncoder& encoder,
                                      const TextureView& target, const TextureView& source,
                                      const std::array<float, 4>& ndc) const {
  // Its own uniform buffer per call (see the header, choice 1).
  Buffer u = uniform(device, queue, "fendrix-overlay-uniforms", ndc);
  BindGroup g = device.create_bind_group(
      {"fendrix-overlay-bg", &bind_group_layout, {{0, &source}, {1, &sampler}, {2, BufferBinding{&u, 0, std::nullopt}}}});
  RenderPass rp =
      encoder.begin_render_pass({"fendrix-overlay-composite-pass", {{&target, nullptr, LoadOp::load(), StoreOp::Store}}, {}});
  rp.set_pipeline(pipeline);
  rp.set_bind_group(0, g);
  rp.draw(6);
  rp.end();
}

void OverlayCompositor::composite(const Device& device, Queue& queue, CommandEncoder& encoder, const TextureView& target,
                                  const TextureView& source) const {
  // The whole target in the order rect_to_ndc returns: left -1, top 1, right 1, bottom -1.
  composite_ndc(device, queue, encoder, target, source, {-1.0f, 1.0f, 1.0f, -1.0f});
}

void OverlayCompositor::composite_rect(const Device& device, Queue& queue, CommandEncoder& encoder,
                                       const TextureView& target, const TextureView& source, const PixelRect& rect,
                                       std::uint32_t tw, std::uint32_t th) const {
  composite_ndc(device, queue, encoder, target, source, rect_to_ndc(rect, tw, th));
}

// ---- blur -------------------------------------------------------------------------------------

BlurCompositor BlurCompositor::create(const Device& device) {
  BlurCompositor c;
  c.bind_group_layout = layout3(device, "fendrix-blur-bgl", ShaderStages::FRAGMENT);
  c.pipeline = pipeline_for(device, {"fendrix-blur-shader", "fendrix-blur-bgl", "fendrix-blur-pl", "fendrix-blur-pipe",
                                     "fendrix-blur-sampler"},
                            c.bind_group_layout, fendrix_hal_fullscreen_vs_vert, fendrix_hal_blur_fs_frag, std::nullopt);
  c.sampler = sampler_for(device, "fendrix-blur-sampler", FilterMode::Linear);
  return c;
}

// Blurs in two one-dimensional passes, target to scratch across and scratch back to target down,
// so the cost per pixel grows with the radius and not with its square. A zero or NaN sigma, an
// empty target or a rectangle outside it records nothing.
void BlurCompositor::blur(const Device& device, Queue& queue, CommandEncoder& encoder, const TextureView& target,
                          std::uint32_t w, std::uint32_t h, const PixelRect& rect, float sigma) {
  if (w == 0 || h == 0 || !(sigma > 0.0f)) return;
  const std::optional<Scissor> sc = scissor_for(rect, w, h);
  if (!sc) return;
  ensure_scratch(device, scratch, scratch_width, scratch_height, w, h, "fendrix-blur-scratch");
  // Three sigmas hold nearly all the weight of a Gaussian; the cap bounds the work per pixel.
  // Sigma 2 gives radius 6, while sigma 20 would give 60 and is held at 32.
  const float radius = std::min(std::ceil(3.0f * sigma), 32.0f);
  const float px = 1.0f / static_cast<float>(w), py = 1.0f / static_cast<float>(h);
  const std::array<float, 8> uh{1, 0, px, py, sigma, radius, 0, 0};
  const std::array<float, 8> uv{0, 1, px, py, sigma, radius, 0, 0};
  // Two buffers, because queue writes do not follow the order of the encoder's passes: one buffer
  // written twice could not give each pass its own direction.
  Buffer bh = uniform(device, queue, "fendrix-blur-ubo-h", uh);
  Buffer bv = uniform(device, queue, "fendrix-blur-ubo-v", uv);
  // The horizontal pass writes every scratch row the vertical pass reads
  // (see the header, choice 2).
  const auto r = static_cast<std::uint32_t>(radius);
  // Compared before subtracting so the unsigned value cannot wrap at the top edge. With y 10,
  // height 20 and radius 6, the first pass covers rows 4 to 36, or up to h if that is less.
  // Columns need no growth, since the vertical pass stays within its own column.
  const std::uint32_t top = sc->y > r ? sc->y - r : 0;
  const std::uint32_t bottom = std::min(sc->y + sc->height + r, h);
  const Scissor grown{sc->x, top, sc->width, bottom - top};
  pass(device, encoder, pipeline, bind_group_layout, sampler, "fendrix-blur-bg-h", "fendrix-blur-pass-h", target, bh,
       scratch->view, grown);
  pass(device, encoder, pipeline, bind_group_layout, sampler, "fendrix-blur-bg-v", "fendrix-blur-pass-v", scratch->view,
       bv, target, *sc);
}

// ---- colour filter ----------------------------------------------------------------------------

ColorFilterCompositor ColorFilterCompositor::create(const Device& device) {
  ColorFilterCompositor c;
  c.bind_group_layout = layout3(device, "fendrix-color-filter-bgl", ShaderStages::FRAGMENT);
  c.pipeline = pipeline_for(device, {"fendrix-color-filter-shader", "fendrix-color-filter-bgl", "fendrix-color-filter-pl",
                                     "fendrix-color-filter-pipe", "fendrix-color-filter-sampler"},
                            c.bind_group_layout, fendrix_hal_fullscreen_vs_vert, fendrix_hal_color_filter_fs_frag,
                            std::nullopt);
  c.sampler = sampler_for(device, "fendrix-color-filter-sampler", FilterMode::Nearest);
  return c;
}

// Filters the rectangle into the scratch, then copies it back with an identity matrix through the
// same pipeline. The detour is needed because a texture cannot be sampled and rendered to in the
// same pass. Both passes use the same scissor, so old scratch contents outside it never reach the
// target.
void ColorFilterCompositor::apply(const Device& device, Queue& queue, CommandEncoder& encoder,
                                  const TextureView& target, std::uint32_t w, std::uint32_t h, const PixelRect& rect,
                                  const std::array<float, 20>& m) {
  if (w == 0 || h == 0) return;
  const std::optional<Scissor> sc = scissor_for(rect, w, h);
  if (!sc) return;
  ensure_scratch(device, scratch, scratch_width, scratch_height, w, h, "fendrix-color-filter-scratch");
  // The input is four rows of five: four factors and an offset. The buffer wants the sixteen
  // factors first and the four offsets last, so m[5] moves to slot 4 and m[4] to slot 16.
  const std::array<float, 20> apply_u{m[0],  m[1],  m[2],  m[3],  m[5],  m[6],  m[7],  m[8],  m[10], m[11],
                                      m[12], m[13], m[15], m[16], m[17], m[18], m[4],  m[9],  m[14], m[19]};
  const std::array<float, 20> copy_u{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  Buffer ba = uniform(device, queue, "fendrix-color-filter-ubo-apply", apply_u);
  Buffer bc = uniform(device, queue, "fendrix-color-filter-ubo-copy", copy_u);
  pass(device, encoder, pipeline, bind_group_layout, sampler, "fendrix-color-filter-bg-apply",
       "fendrix-color-filter-pass-apply", target, ba, scratch->view, *sc);
  pass(device, encoder, pipeline, bind_group_layout, sampler, "fendrix-color-filter-bg-copy",
       "fendrix-color-filter-pass-copy", scratch->view, bc, target, *sc);
}

}  // namespace fendrix_hal
