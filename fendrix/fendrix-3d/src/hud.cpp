/*
 * Draws flat coloured rectangles, and text made of them, over a finished image. HudQuad::text
 * turns a string into one small quad per lit glyph pixel, in target pixels with y growing
 * downwards. Hud::render converts a quad list to clip space, writes it to a vertex buffer that
 * grows on demand, and records its own render pass. The list is sent anew on each call, and only
 * the buffer and its capacity carry over.
 */
#include "fendrix_3d/hud.hpp"

#include <array>
#include <bit>

#include "detail/drawable.hpp"
#include "fendrix_3d_shaders/hud_fs.frag.h"
#include "fendrix_3d_shaders/hud_vs.vert.h"
#include "platform_unicode/utf8.hpp"

namespace fendrix_3d::hud {

using namespace platform_gpu;

namespace {

// Codes 37 ('%') to 90 ('Z'), seven rows each from the top; bit 4 is the
// leftmost of the five columns.
constexpr std::array<std::array<std::uint8_t, 7>, 54> kGlyphs = {{
    {0x19, 0x19, 0x02, 0x04, 0x08, 0x13, 0x13},  // %
    {0, 0, 0, 0, 0, 0, 0},                       // &
    {0, 0, 0, 0, 0, 0, 0},                       // '
    {0x06, 0x08, 0x08, 0x08, 0x08, 0x08, 0x06},  // (
    {0x0C, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0C},  // )
    {0, 0, 0, 0, 0, 0, 0},                       // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04},  // .
    {0x01, 0x02, 0x02, 0x04, 0x08, 0x08, 0x10},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x04, 0x00, 0x00, 0x04, 0x00, 0x00},  // :
    {0, 0, 0, 0, 0, 0, 0},                       // ;
    {0, 0, 0, 0, 0, 0, 0},                       // <
    {0, 0, 0, 0, 0, 0, 0},                       // =
    {0, 0, 0, 0, 0, 0, 0},                       // >
    {0, 0, 0, 0, 0, 0, 0},                       // ?
    {0, 0, 0, 0, 0, 0, 0},                       // @
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0E},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x12, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x19, 0x15, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
}};

constexpr std::uint64_t kInitialCapacity = 9216;  // 64 quads
// Six vertices of 24 bytes, each a two-float position and a four-float colour.
constexpr std::uint64_t kQuadBytes = 144;

Buffer hud_buffer(const Device& device, std::uint64_t size) {
  return device.create_buffer({"fendrix-3d-hud-vbuf", size, {BufferUsages::VERTEX | BufferUsages::COPY_DST}, false});
}

}  // namespace

// Emits one px by px quad for each lit pixel of a 5 x 7 glyph, with (x, y) as the top left corner
// of the first cell. The text stays on one line: a newline, like other characters without a glyph,
// draws nothing but still takes a cell.
std::vector<HudQuad> HudQuad::text(std::string_view s, float x, float y, float px, math::Vec4 color) {
  std::vector<HudQuad> out;
  float pen = x;
  for (std::size_t i = 0; i < s.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(s, i);
    // Advances by the bytes of one scalar, so a multi-byte character takes one cell, not one per
    // byte.
    i += d.length;
    char32_t c = d.scalar;
    if (c != U' ') {
      // The table has capitals only, so 'a' to 'z' are drawn as 'A' to 'Z'.
      if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
      // Signed, so that codes below '%' turn negative and fail the range check: '!' is 33 and
      // gives -4, while 'A' is 65 and gives 28.
      const std::int64_t index = static_cast<std::int64_t>(c) - 37;
      if (index >= 0 && index < static_cast<std::int64_t>(kGlyphs.size())) {
        const auto& rows = kGlyphs[static_cast<std::size_t>(index)];
        for (int r = 0; r < 7; ++r) {
          for (int col = 0; col < 5; ++col) {
            // Column 0 is bit 4: row 0x13 is 10011 in binary and lights columns 0, 3 and 4.
            if ((rows[static_cast<std::size_t>(r)] >> (4 - col)) & 1) {
              out.push_back({pen + static_cast<float>(col) * px, y + static_cast<float>(r) * px, px, px, color});
            }
          }
        }
      }
    }
    // Five columns and a blank one; spaces and missing glyphs advance too, which keeps text_width
    // in step.
    pen += 6 * px;
  }
  return out;
}

// Counts the gap after the last character as well: "AB" at px 2 is 24 wide, though its last lit
// pixel ends at 22.
float HudQuad::text_width(std::string_view s, float px) {
  return static_cast<float>(platform_unicode::scalar_count(s)) * 6 * px;
}

Hud::Hud(const Device& device, TextureFormat format) {
  const ShaderModule shader =
      detail::shader_module(device, "fendrix-3d-hud-shader", fendrix_3d_hud_vs_vert, fendrix_3d_hud_fs_frag);
  // No bind groups are needed, as position and colour both come from the vertices.
  const PipelineLayout layout = device.create_pipeline_layout({"fendrix-3d-hud-pl", {}});
  RenderPipelineDescriptor desc;
  desc.label = "fendrix-3d-hud-pipeline";
  desc.layout = &layout;
  desc.vertex = {&shader,
                 "vs",
                 {{24, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}, {VertexFormat::Float32x4, 8, 1}}}}};
  desc.primitive = {PrimitiveTopology::TriangleList, FrontFace::Ccw, CullMode::None};
  // No depth state is set, so quads blend over one another in list order.
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(format, BlendState::alpha_blending())}};
  pipeline_ = device.create_render_pipeline(desc);
  vertices_ = hud_buffer(device, kInitialCapacity);
  capacity_ = kInitialCapacity;
}

void Hud::render(const Device& device, const Queue& queue, CommandEncoder& encoder, const TextureView& view,
                 std::uint32_t width, std::uint32_t height, std::span<const HudQuad> quads) {
  // A zero width or height would divide by zero below, and an empty list has nothing to draw.
  if (width == 0 || height == 0 || quads.empty()) return;
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  std::vector<std::byte> bytes;
  bytes.reserve(quads.size() * kQuadBytes);
  for (const HudQuad& q : quads) {
    // Pixels to clip space, where x runs from -1 to 1 and y is flipped so that pixel row 0 is the
    // top: at 800 x 600, the point (200, 150) becomes (-0.5, 0.5).
    const float x0 = q.x / W * 2 - 1, x1 = (q.x + q.w) / W * 2 - 1;
    const float y0 = 1 - q.y / H * 2, y1 = 1 - (q.y + q.h) / H * 2;
    const math::Vec4 c = q.color;
    // Two triangles sharing the diagonal from top left to bottom right.
    const std::array<std::array<float, 2>, 6> corners = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}}};
    for (const auto& p : corners) detail::put_floats(bytes, {p[0], p[1], c.x, c.y, c.z, c.w});
  }
  // Grows to a power of two and never shrinks: 64 quads fit the first 9216 bytes exactly, while 65
  // need 9360 and get 16384. The old contents need no copying, as the whole list is written next.
  if (bytes.size() > capacity_) {
    capacity_ = std::bit_ceil(static_cast<std::uint64_t>(bytes.size()));
    vertices_ = hud_buffer(device, capacity_);
  }
  queue.write_buffer(vertices_, 0, bytes);
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-hud-pass";
  // Loads rather than clears, so the image already in view stays beneath the quads.
  desc.color_attachments = {{&view, nullptr, LoadOp::load(), StoreOp::Store}};
  RenderPass pass = encoder.begin_render_pass(desc);
  pass.set_pipeline(pipeline_);
  // Binds only the bytes just written; the rest of the buffer may still hold quads from a longer
  // earlier list.
  pass.set_vertex_buffer(0, vertices_, 0, bytes.size());
  pass.draw(static_cast<std::uint32_t>(6 * quads.size()), 1, 0, 0);
  pass.end();
}

}  // namespace fendrix_3d::hud
