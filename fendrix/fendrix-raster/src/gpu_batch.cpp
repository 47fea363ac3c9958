// The batch rasteriser: records, their upload in chunks, the two passes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "fendrix_raster/gpu.hpp"
#include "fendrix_raster_shaders/gpu_fs.frag.h"
#include "fendrix_raster_shaders/gpu_fs_composite.frag.h"
#include "fendrix_raster_shaders/gpu_fs_disc.frag.h"
#include "fendrix_raster_shaders/gpu_fs_quad.frag.h"
#include "fendrix_raster_shaders/gpu_vs_composite.vert.h"
#include "fendrix_raster_shaders/gpu_vs_discs.vert.h"
#include "fendrix_raster_shaders/gpu_vs_lines.vert.h"
#include "fendrix_raster_shaders/gpu_vs_quads.vert.h"
#include "fendrix_raster_shaders/gpu_vs_rects.vert.h"
#include "fendrix_raster_shaders/gpu_vs_tris.vert.h"

namespace fendrix_raster::gpu {

using namespace platform_gpu;

namespace {

// Appends the raw bytes of N floats, so N × 4 must equal the stride of the vertex layout that
// later reads the list: the 9 floats of a line make 36 bytes. Adding or reordering a value here
// means changing that layout's offsets too.
template <std::size_t N>
void push(std::vector<std::byte>& list, const float (&values)[N]) {
  const std::size_t at = list.size();
  list.resize(at + sizeof values);
  std::memcpy(list.data() + at, values, sizeof values);
}

// K is deduced from the array, so the word count follows the shader header. The span borrows the
// words without copying them.
template <std::size_t K>
ShaderEntry entry(const char* name, ShaderStage stage, const std::uint32_t (&words)[K]) {
  return {name, stage, std::span<const std::uint32_t>(words, K)};
}

VertexBufferLayout layout(std::uint64_t stride, VertexStepMode step, std::vector<VertexAttribute> attrs) {
  return {stride, step, std::move(attrs)};
}

}  // namespace

// ---- records ----------------------------------------------------------------------------------

void GpuBatch::add_line(float x0, float y0, float x1, float y1, Color c) {
  // The width is taken from line_width at this moment and stored in the record, so changing it
  // later affects only lines added afterwards.
  push(lines, {x0, y0, x1, y1, c.r, c.g, c.b, c.a, line_width});
  ++line_count;
}

// Joins neighbouring points, so n points give n − 1 lines, and none for zero or one point. The
// last point is not joined back to the first.
void GpuBatch::add_polyline(std::span<const std::pair<float, float>> points, Color c) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    add_line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, c);
  }
}

void GpuBatch::add_rect(float x, float y, float w, float h, Color c) {
  push(rects, {x, y, w, h, c.r, c.g, c.b, c.a});
  ++rect_count;
}

// Counts vertices, not triangles: one add_tri raises the count by 3.
void GpuBatch::push_tri_vert(float x, float y, Color c) {
  push(tris, {x, y, c.r, c.g, c.b, c.a});
  ++tri_vertex_count;
}

void GpuBatch::add_tri(float x0, float y0, float x1, float y1, float x2, float y2, Color c0, Color c1, Color c2) {
  push_tri_vert(x0, y0, c0);
  push_tri_vert(x1, y1, c1);
  push_tri_vert(x2, y2, c2);
}

// Takes points in threes, one triangle each, with no sharing between triangles. The length must be
// a multiple of 3, because flush cuts the vertex list by threes across all calls.
void GpuBatch::add_tri_list(std::span<const std::pair<float, float>> points, Color c) {
  for (const auto& [x, y] : points) push_tri_vert(x, y, c);
}

void GpuBatch::add_disc(float cx, float cy, float radius, Color c) { push_disc(cx, cy, radius, 0.0f, c); }

void GpuBatch::add_ring(float cx, float cy, float radius, float stroke, Color c) {
  push_disc(cx, cy, radius, stroke > 0.0f ? stroke : 0.0f, c);  // NaN and below 0 give 0
}

// Discs and rings share one record and differ only in stroke, so a ring whose stroke is 0 is
// stored exactly like a disc of the same radius.
void GpuBatch::push_disc(float cx, float cy, float radius, float stroke, Color c) {
  push(discs, {cx, cy, radius, stroke, c.r, c.g, c.b, c.a});
  ++disc_count;
}

// The record is kept and counted even when the batch has no atlas; flush then leaves it out of
// both the drawn total and the upload.
void GpuBatch::add_glyph(float x, float y, float w, float h, float u_min, float v_min, float u_max, float v_max,
                         Color c) {
  push(quads, {x, y, w, h, u_min, v_min, u_max, v_max, c.r, c.g, c.b, c.a});
  ++glyph_count;
}

// A limit smaller than one record still works, since units_per_chunk puts at least one whole unit
// in each chunk.
void GpuBatch::max_buffer_bytes(std::uint64_t n) { buffer_limit = std::max<std::uint64_t>(n, 1); }

// ---- arithmetic ------------------------------------------------------------------------------

std::uint32_t target_extent(float v) {
  const float r = std::round(v);
  std::uint32_t n = 0;
  // The range is tested before the cast because converting a float outside the integer's range is
  // undefined in C++.
  if (r >= 4294967040.0f) {  // the largest f32 below 2^32 and above saturate
    n = 0xFFFFFFFFu;
  } else if (r > 0.0f) {     // NaN and negatives give 0
    n = static_cast<std::uint32_t>(r);
  }
  // The extent is at least 1, so 0.4, which rounds to 0, still gives a one-pixel target size.
  return std::max<std::uint32_t>(n, 1);
}

std::optional<ScissorRect> rasterised_rect(std::uint32_t W, std::uint32_t H, const std::optional<ScissorRect>& s) {
  if (!s) return ScissorRect{0, 0, W, H};
  // The corner is clamped first so that W − x0 and H − y0 cannot wrap below zero. Comparing the
  // size with the room left also avoids computing x + w, which could overflow.
  const std::uint32_t x0 = std::min(s->x, W), y0 = std::min(s->y, H);
  const std::uint32_t w1 = std::min(W - x0, s->w), h1 = std::min(H - y0, s->h);
  if (w1 == 0 || h1 == 0) return std::nullopt;
  // An even corner: the multisampled scratch then starts on a 2 × 2 quad.
  const std::uint32_t X = x0 & ~1u, Y = y0 & ~1u;
  // A corner moved back by one pixel gets one more pixel of size, so the far edge stays put. In a
  // 100 × 50 target, a scissor of 10 × 3 at (5, 4) becomes 11 × 3 at (4, 4), and both end at x =
  // 15.
  return ScissorRect{X, Y, std::min(W - X, w1 + (x0 % 2)), std::min(H - Y, h1 + (y0 % 2))};
}

// Gives the records per chunk, rounded down to whole units so that no triangle is split between
// buffers. With stride 24 and unit 3, a limit of 100 gives 4, rounded to 3; a limit of 50 gives 2,
// rounded to 0 and raised to 3, so a chunk may exceed a limit too small for one unit. The cap at
// 0xFFFFFFFF lets the count fit the 32-bit draw argument.
std::uint64_t units_per_chunk(std::uint64_t stride, std::uint64_t limit, std::uint64_t unit) {
  stride = std::max<std::uint64_t>(stride, 1);
  unit = std::max<std::uint64_t>(unit, 1);
  std::uint64_t e = std::min<std::uint64_t>(limit / stride, 0xFFFFFFFFu);
  e = e / unit * unit;
  return std::max(e, unit);
}

// Cuts the bytes into buffers in record order, each paired with its record count, so drawing the
// chunks in turn keeps the paint order of one large buffer. Six triangle vertices take 144 bytes;
// under a limit of 100 they become two buffers of 72 bytes and 3 vertices. An empty list gives no
// buffer at all.
std::vector<std::pair<Buffer, std::uint32_t>> chunked_buffers(const Device& device, Queue& queue,
                                                              const std::string& label,
                                                              std::span<const std::byte> bytes, std::uint64_t stride,
                                                              std::uint64_t unit, std::uint64_t limit) {
  std::vector<std::pair<Buffer, std::uint32_t>> out;
  if (bytes.empty()) return out;
  const std::uint64_t s = std::max<std::uint64_t>(stride, 1);
  const std::uint64_t c = units_per_chunk(stride, limit, unit) * s;
  for (std::uint64_t at = 0; at < bytes.size(); at += c) {
    const std::uint64_t n = std::min<std::uint64_t>(c, bytes.size() - at);
    Buffer b = device.create_buffer({label, n, {BufferUsages::VERTEX | BufferUsages::COPY_DST}, false});
    queue.write_buffer(b, 0, bytes.subspan(at, n));
    out.emplace_back(std::move(b), static_cast<std::uint32_t>(n / s));
  }
  return out;
}

// ---- pipelines -------------------------------------------------------------------------------

std::shared_ptr<const GpuPipelines> GpuPipelines::create(const Device& d, TextureFormat format) {
  auto p = std::make_shared<GpuPipelines>();
  p->format = format;
  ShaderModule m = d.create_shader_module(
      {"fendrix-raster-gpu-shader",
       {entry("vs_tris", ShaderStage::Vertex, fendrix_raster_gpu_vs_tris_vert),
        entry("vs_rects", ShaderStage::Vertex, fendrix_raster_gpu_vs_rects_vert),
        entry("vs_lines", ShaderStage::Vertex, fendrix_raster_gpu_vs_lines_vert),
        entry("vs_discs", ShaderStage::Vertex, fendrix_raster_gpu_vs_discs_vert),
        entry("vs_quads", ShaderStage::Vertex, fendrix_raster_gpu_vs_quads_vert),
        entry("fs", ShaderStage::Fragment, fendrix_raster_gpu_fs_frag),
        entry("fs_disc", ShaderStage::Fragment, fendrix_raster_gpu_fs_disc_frag),
        entry("fs_quad", ShaderStage::Fragment, fendrix_raster_gpu_fs_quad_frag),
        entry("vs_composite", ShaderStage::Vertex, fendrix_raster_gpu_vs_composite_vert),
        entry("fs_composite", ShaderStage::Fragment, fendrix_raster_gpu_fs_composite_frag)}});
  // Group 0 is shared by all the drawing pipelines, which lets flush bind it once and switch
  // between them.
  p->bgl = d.create_bind_group_layout({"fendrix-raster-gpu-bgl", {{0, {ShaderStages::VERTEX}, BufferBindingLayout{}}}});
  PipelineLayout pl = d.create_pipeline_layout({"fendrix-raster-gpu-pl", {&p->bgl}});
  // The scratch holds premultiplied colour: colour src·α + dst·(1−α),
  // alpha src + dst·(1−α).
  const BlendState draw_blend = BlendState::alpha_blending();
  // Fixes what the drawing pipelines have in common. The sample count of 4 and the colour format
  // must match the multisampled scratch that flush creates, or the pass cannot use these
  // pipelines.
  auto drawing = [&](const char* label, const char* vs, const char* fs, const PipelineLayout& layout,
                     VertexBufferLayout vb) {
    RenderPipelineDescriptor desc;
    desc.label = label;
    desc.layout = &layout;
    desc.vertex = {&m, vs, {std::move(vb)}};
    desc.multisample.count = 4;
    desc.fragment = FragmentState{&m, fs, {ColorTargetState{format, draw_blend, {}}}};
    return d.create_render_pipeline(desc);
  };
  using F = VertexFormat;
  const auto inst = VertexStepMode::Instance;
  p->tris = drawing("fendrix-raster-gpu-tris", "vs_tris", "fs", pl,
                    layout(24, VertexStepMode::Vertex, {{F::Float32x2, 0, 0}, {F::Float32x4, 8, 1}}));
  // Rectangles and discs both use 8 floats as 2 + 2 + 4, so one layout serves both: the second
  // pair is width and height for a rectangle, radius and stroke for a disc.
  const auto rect_layout = layout(32, inst, {{F::Float32x2, 0, 0}, {F::Float32x2, 8, 1}, {F::Float32x4, 16, 2}});
  p->rects = drawing("fendrix-raster-gpu-rects", "vs_rects", "fs", pl, rect_layout);
  p->lines = drawing("fendrix-raster-gpu-lines", "vs_lines", "fs", pl,
                     layout(36, inst, {{F::Float32x4, 0, 0}, {F::Float32x4, 16, 1}, {F::Float32, 32, 2}}));
  p->discs = drawing("fendrix-raster-gpu-discs", "vs_discs", "fs_disc", pl, rect_layout);
  p->atlas_bgl = d.create_bind_group_layout(
      {"fendrix-raster-gpu-atlas-bgl",
       {{0, {ShaderStages::FRAGMENT}, TextureBindingLayout{}}, {1, {ShaderStages::FRAGMENT}, SamplerBindingLayout{}}}});
  SamplerDescriptor nearest;  // nearest everywhere, clamp to edge, LOD 0–32
  nearest.label = "fendrix-raster-gpu-atlas-sampler";
  p->atlas_sampler = d.create_sampler(nearest);
  PipelineLayout qpl = d.create_pipeline_layout({"fendrix-raster-gpu-quads-pl", {&p->bgl, &p->atlas_bgl}});
  p->quads = drawing("fendrix-raster-gpu-quads", "vs_quads", "fs_quad", qpl,
                     layout(48, inst, {{F::Float32x4, 0, 0}, {F::Float32x4, 16, 1}, {F::Float32x4, 32, 2}}));
  p->composite_bgl = d.create_bind_group_layout({"fendrix-raster-gpu-composite-bgl",
                                                 {{0, {ShaderStages::FRAGMENT}, TextureBindingLayout{}},
                                                  {1, {ShaderStages::FRAGMENT}, SamplerBindingLayout{}},
                                                  {2, {ShaderStages::VERTEX}, BufferBindingLayout{}}}});
  PipelineLayout cpl = d.create_pipeline_layout({"fendrix-raster-gpu-composite-pl", {&p->composite_bgl}});
  // The composite pass has no vertex buffer and writes one sample per pixel straight into the
  // target, whose format must therefore be the one given to create. Its blend is premultiplied
  // because the scratch colour already carries its alpha; straight alpha blending would apply it
  // twice.
  RenderPipelineDescriptor comp;
  comp.label = "fendrix-raster-gpu-composite";
  comp.layout = &cpl;
  comp.vertex = {&m, "vs_composite", {}};
  comp.fragment = FragmentState{&m, "fs_composite", {ColorTargetState{format, BlendState::premultiplied_alpha_blending(), {}}}};
  p->composite = d.create_render_pipeline(comp);
  nearest.label = "fendrix-raster-gpu-composite-sampler";
  p->composite_sampler = d.create_sampler(nearest);
  return p;
}

// ---- flush -----------------------------------------------------------------------------------

void flush(GpuBatch batch, const Device& device, Queue& queue, CommandEncoder& encoder, const TextureView& target,
           float width, float height, LoadOp load) {
  // Glyphs count only with an atlas, so a batch holding nothing else returns here. This return and
  // the next one record no pass, so a clear asked for in load is not carried out either.
  const std::uint64_t drawn = std::uint64_t{batch.line_count} + batch.tri_vertex_count + batch.rect_count +
                              batch.disc_count + (batch.atlas ? batch.glyph_count : 0);
  if (drawn == 0) return;
  const std::uint32_t W = target_extent(width), H = target_extent(height);
  const std::optional<ScissorRect> r = rasterised_rect(W, H, batch.scissor);
  if (!r) return;
  const GpuPipelines& p = *batch.pipelines;

  // Size first, then origin, in pixels of the target: the scratch covers only this rectangle, so
  // positions have to be shifted by its corner. The zeros fill the buffer's 32 bytes.
  const float uniforms[8] = {static_cast<float>(r->w), static_cast<float>(r->h), static_cast<float>(r->x),
                             static_cast<float>(r->y), 0, 0, 0, 0};
  Buffer u = device.create_buffer({"fendrix-raster-gpu-u", 32, {BufferUsages::UNIFORM | BufferUsages::COPY_DST}, false});
  queue.write_buffer(u, 0, std::as_bytes(std::span(uniforms)));
  BindGroup bg = device.create_bind_group({"fendrix-raster-gpu-bg", &p.bgl, {{0, BufferBinding{&u, 0, std::nullopt}}}});

  // The batch's own limit, when set, replaces the device's maximum, which allows small chunks to
  // be forced.
  const std::uint64_t limit = batch.buffer_limit.value_or(device.limits().max_buffer_size);
  auto upload = [&](const char* label, const std::vector<std::byte>& bytes, std::uint64_t stride, std::uint64_t unit) {
    return chunked_buffers(device, queue, label, bytes, stride, unit, limit);
  };
  const auto lines = upload("fendrix-raster-gpu-lines-buf", batch.lines, kLineBytes, 1);
  // The unit of 3 keeps each triangle's vertices in one buffer; the other lists hold one complete
  // shape per record.
  const auto tris = upload("fendrix-raster-gpu-tris-buf", batch.tris, kTriVertexBytes, 3);
  const auto rects = upload("fendrix-raster-gpu-rects-buf", batch.rects, kRectBytes, 1);
  const auto discs = upload("fendrix-raster-gpu-discs-buf", batch.discs, kDiscBytes, 1);
  const auto quads = batch.atlas ? upload("fendrix-raster-gpu-quads-buf", batch.quads, kQuadBytes, 1)
                                 : std::vector<std::pair<Buffer, std::uint32_t>>{};

  // Both scratch textures have the size of the rasterised rectangle, not of the target, so a small
  // scissor needs little memory. Only the resolved one gets TEXTURE_BINDING, since the composite
  // pass samples that and not the multisampled one.
  auto scratch = [&](const char* label, std::uint32_t samples, std::uint32_t usage) {
    return device.create_texture(
        {label, {r->w, r->h, 1}, 1, samples, TextureDimension::D2, p.format, {TextureUsages::RENDER_ATTACHMENT | usage}, {}});
  };
  Texture msaa = scratch("fendrix-raster-gpu-msaa", 4, 0);
  Texture resolve = scratch("fendrix-raster-gpu-resolve", 1, TextureUsages::TEXTURE_BINDING);
  TextureView mv = msaa.create_view(), rv = resolve.create_view();
  {
    // Clearing to transparent makes undrawn pixels harmless to the composite: source 0 plus
    // destination × (1 − 0) leaves the destination as it was.
    RenderPass pass = encoder.begin_render_pass(
        {"fendrix-raster-gpu-pass", {{&mv, &rv, LoadOp::clear_to({0, 0, 0, 0}), StoreOp::Store}}, {}});
    pass.set_bind_group(0, bg);
    // For triangles n is the number of vertices; for the other shapes it is the number of
    // instances, each expanded to 6 vertices, or two triangles. Three rectangles thus become
    // draw(6, 3).
    auto draw = [&](const RenderPipeline& pipe, const std::vector<std::pair<Buffer, std::uint32_t>>& chunks,
                    bool per_vertex) {
      if (chunks.empty()) return;
      pass.set_pipeline(pipe);
      for (const auto& [buf, n] : chunks) {
        pass.set_vertex_buffer(0, buf);
        if (per_vertex) {
          pass.draw(n, 1);
        } else {
          pass.draw(6, n);
        }
      }
    };
    // Triangles over rectangles and discs, lines over triangles, glyphs over all.
    draw(p.rects, rects, false);
    draw(p.discs, discs, false);
    draw(p.tris, tris, true);
    draw(p.lines, lines, false);
    if (batch.atlas && !quads.empty()) {
      // Only the glyph pipeline's layout has a group 1, so the atlas is bound just before its
      // draw.
      pass.set_bind_group(1, *batch.atlas);
      draw(p.quads, quads, false);
    }
    // The pass ends before the composite starts, because an encoder records one pass at a time and
    // the resolved texture must be complete before it is sampled.
    pass.end();
  }

  // Here the origin comes before the size, unlike in the first uniform, and the full target extent
  // follows. The two blocks are not interchangeable.
  const float comp[8] = {static_cast<float>(r->x), static_cast<float>(r->y), static_cast<float>(r->w),
                         static_cast<float>(r->h), static_cast<float>(W), static_cast<float>(H), 0, 0};
  Buffer cu = device.create_buffer(
      {"fendrix-raster-gpu-composite-u", 32, {BufferUsages::UNIFORM | BufferUsages::COPY_DST}, false});
  queue.write_buffer(cu, 0, std::as_bytes(std::span(comp)));
  BindGroup cbg = device.create_bind_group(
      {"fendrix-raster-gpu-composite-bg", &p.composite_bgl,
       {{0, &rv}, {1, &p.composite_sampler}, {2, BufferBinding{&cu, 0, std::nullopt}}}});
  // The load operation applies to the whole target, as a scissor limits draws but not clears.
  // Submitting the encoder is left to the caller.
  RenderPass pass =
      encoder.begin_render_pass({"fendrix-raster-gpu-composite-pass", {{&target, nullptr, load, StoreOp::Store}}, {}});
  pass.set_pipeline(p.composite);
  pass.set_bind_group(0, cbg);
  if (batch.scissor) pass.set_scissor_rect(r->x, r->y, r->w, r->h);
  pass.draw(6, 1);
  pass.end();
}

}  // namespace fendrix_raster::gpu
