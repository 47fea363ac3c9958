/*
 * Draws a table of values as a coloured relief inside a rectangle of a GPU target. malla turns the
 * table into vertices and triangles, sombreada recolours them with a fixed light, and paint
 * uploads and draws the mesh. sombreada needs the column count malla used, since it rebuilds the
 * grid from the flat vertex list. The renderer and depth buffer live in a shared slot, are made at
 * the first paint and are guarded by its mutex.
 */
#include "velmor_app_fendrix/sabana_gpu.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace velmor_app_fendrix::sabana_gpu {

namespace {

using velmor_corpus::sabana::AspectoConOrbe;
using velmor_corpus::sabana::Sabana;

// The most cells a mesh of u16 indices can number.
constexpr std::size_t kSabMaxCeldas = 65536;

// A table shorter than rows × columns reads as 0 past its end, which gives flat ground instead of
// an out-of-bounds read.
float sab_celda(const Sabana& s, std::size_t k) { return k < s.valores.size() ? s.valores[k] : 0.0f; }

// The pixels of `rect` inside a width × height target, edges rounded to
// the nearest pixel boundary: x, y, w, h; none when empty.
std::optional<std::array<std::uint32_t, 4>> sab_tijera(const fendrix_compositor::PaintRect& r, std::uint32_t width,
                                                      std::uint32_t height) {
  // Clamped before the cast, because converting a negative or oversized float to u32 is undefined.
  // Edges are rounded, not sizes: x 10.4 with width 20.2 gives edges 10 and 31, so 21 pixels.
  const auto borde = [](float v, std::uint32_t max) {
    return static_cast<std::uint32_t>(std::clamp(std::round(v), 0.0f, static_cast<float>(max)));
  };
  const std::uint32_t x0 = borde(r.x, width), x1 = borde(r.x + r.w, width);
  const std::uint32_t y0 = borde(r.y, height), y1 = borde(r.y + r.h, height);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return std::array<std::uint32_t, 4>{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Collects segments from the aspect layers whose geometry is lines, and skips those that do not
// name both bodies.
std::vector<AspectoConOrbe> aspectos_con_orbe(const velmor_render::RenderModel& model) {
  std::vector<AspectoConOrbe> out;
  for (const auto& layer : model.layers) {
    if (layer.kind != velmor_render::LayerKind::Aspects) continue;
    const auto* lines = std::get_if<velmor_render::Geometry::Lines>(&layer.geometry.value);
    if (lines == nullptr) continue;
    for (const auto& seg : lines->segments) {
      if (seg.body_a.empty() || seg.body_b.empty()) continue;
      out.push_back({seg.body_a, seg.aspect, seg.body_b, seg.orb});
    }
  }
  return out;
}

// Vertices go row by row, so cell (r, c) is vertex r * cols + c. The sheet spans -1 to 1 in x and
// z whatever its size: three columns stand at -1, 0 and 1.
Malla malla(const Sabana& s, const velmor_render::palette::Palette& pal) {
  const std::size_t filas = s.filas.size(), cols = s.ejes.size();
  Malla m;
  // One row or column has no surface; past 65,536 cells the u16 indices
  // would wrap into a wrong mesh, so none is drawn (the summary still is).
  if (filas <= 1 || cols <= 1 || filas > kSabMaxCeldas / cols) return m;
  const auto& bajo = pal.base_blue;
  const auto& alto = pal.south_node;
  m.vertices.reserve(filas * cols);
  for (std::size_t r = 0; r < filas; ++r)
    for (std::size_t c = 0; c < cols; ++c) {
      // The clamp keeps both height and colour in range: 0.5 gives a height of 0.275 and the
      // colour midway between the two ends.
      const float v = std::clamp(sab_celda(s, r * cols + c), 0.0f, 1.0f);
      const float x = 2.0f * (static_cast<float>(c) / static_cast<float>(cols - 1) - 0.5f);
      const float z = 2.0f * (static_cast<float>(r) / static_cast<float>(filas - 1) - 0.5f);
      m.vertices.push_back({{x, 0.55f * v, z},
                            {bajo.r + v * (alto.r - bajo.r), bajo.g + v * (alto.g - bajo.g),
                             bajo.b + v * (alto.b - bajo.b)}});
    }
  m.indices.reserve(6 * (filas - 1) * (cols - 1));
  // The casts cannot wrap: at most 65,536 vertices means a last index of 65,535, and with two rows
  // or more cols is at most 32,768.
  const auto c16 = static_cast<std::uint16_t>(cols);
  for (std::size_t r = 0; r + 1 < filas; ++r)
    for (std::size_t c = 0; c + 1 < cols; ++c) {
      const auto i = static_cast<std::uint16_t>(r * cols + c);
      // Two triangles per cell, sharing a diagonal and wound the same way. With four columns the
      // first cell gives 0, 4, 1 and 1, 4, 5.
      m.indices.insert(m.indices.end(), {i, static_cast<std::uint16_t>(i + c16), static_cast<std::uint16_t>(i + 1),
                                         static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + c16),
                                         static_cast<std::uint16_t>(i + c16 + 1)});
    }
  return m;
}

// Cells a few hundredths apart make a relief lower than a pixel or two on
// screen: the ramp spans the heights the sheet has, not the whole 0 … 0.55,
// and the light falls on slopes made steeper for the shading alone, so that
// a ridge shows its lit and its shaded side.
Malla sombreada(Malla m, std::size_t cols, const velmor_render::palette::Palette& pal) {
  const std::size_t n = m.vertices.size();
  // Anything but two or more full rows of at least two columns comes back unchanged. This covers
  // the empty mesh of malla and keeps the first-vertex read and the divisions below valid.
  if (cols < 2 || n < 2 * cols || n % cols != 0) return m;
  const std::size_t filas = n / cols;
  float hmin = m.vertices[0].pos.y, hmax = hmin;
  for (const auto& v : m.vertices) {
    hmin = std::min(hmin, v.pos.y);
    hmax = std::max(hmax, v.pos.y);
  }
  const float rango = hmax - hmin;
  const auto& bajo = pal.base_blue;
  const auto& alto = pal.south_node;
  const auto altura = [&](std::size_t r, std::size_t c) { return m.vertices[r * cols + c].pos.y; };
  // The light in the sheet's frame: from the left (−x), the front (+z), above.
  constexpr float kLx = -0.45f, kLy = 0.8f, kLz = 0.4f;
  const float ln = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
  const float dx = 2.0f / static_cast<float>(cols - 1), dz = 2.0f / static_cast<float>(filas - 1);
  // Low relief is steepened for the light alone: a range of 0.05 gives a factor of 7, and 0.35 or
  // more gives 1. A nearly flat sheet keeps 1, which avoids dividing by almost zero.
  const float relieve = rango > 1e-4f ? std::max(1.0f, 0.35f / rango) : 1.0f;
  std::vector<fendrix_3d::math::Vec3> colores(n);
  for (std::size_t r = 0; r < filas; ++r)
    for (std::size_t c = 0; c < cols; ++c) {
      // Slopes use the neighbours on both sides, or the cell itself at a border. The index
      // distance is then 2 or 1, and dividing by it keeps border slopes on the same scale.
      const std::size_t c0 = c > 0 ? c - 1 : c, c1 = c + 1 < cols ? c + 1 : c;
      const std::size_t r0 = r > 0 ? r - 1 : r, r1 = r + 1 < filas ? r + 1 : r;
      const float gx = relieve * (altura(r, c1) - altura(r, c0)) / (static_cast<float>(c1 - c0) * dx);
      const float gz = relieve * (altura(r1, c) - altura(r0, c)) / (static_cast<float>(r1 - r0) * dz);
      const float nn = std::sqrt(gx * gx + 1.0f + gz * gz);
      // The cosine between the surface normal (-gx, 1, -gz) and the light, both brought to unit
      // length by nn and ln.
      const float luz = (-gx * kLx + kLy - gz * kLz) / (nn * ln);
      // 1 on flat ground, brighter towards the light, darker away from it.
      const float f = std::clamp(0.3f + 0.7f * luz * ln / kLy, 0.3f, 1.35f);
      // Without a usable range the ramp falls back to the full height scale of malla, so a flat
      // sheet at 0.275 takes the middle colour.
      const float t = rango > 1e-4f ? (altura(r, c) - hmin) / rango : altura(r, c) / 0.55f;
      const float k = std::clamp(t, 0.0f, 1.0f);
      // The light factor can reach 1.35, so each channel is capped at 1.
      colores[r * cols + c] = {std::min(1.0f, f * (bajo.r + k * (alto.r - bajo.r))),
                               std::min(1.0f, f * (bajo.g + k * (alto.g - bajo.g))),
                               std::min(1.0f, f * (bajo.b + k * (alto.b - bajo.b)))};
    }
  for (std::size_t i = 0; i < n; ++i) m.vertices[i].color = colores[i];
  return m;
}

// Reads the table and not the mesh, so it also works where malla draws nothing. Without a peak the
// text is empty.
std::string resumen(const Sabana& s) {
  const auto pico = s.pico();
  if (!pico) return {};
  return fmt::format("{} cuerpos × {} dimensiones · pico: {} en {} ({:.0f}%)", s.filas.size(), s.ejes.size(),
                     pico->fila, pico->eje, static_cast<double>(pico->valor) * 100.0);
}

// Takes a point in mesh coordinates. A label stays on the drawn relief only if rect, orientation
// and distance are those given to paint.
std::optional<std::pair<float, float>> project_label(const fendrix_3d::math::Vec3& p,
                                                     const fendrix_compositor::PaintRect& rect,
                                                     const fendrix_3d::math::Quat& orientation, float distance) {
  return sphere_gpu::project_point(al_escenario(p), rect, orientation, distance);
}

Slot slot() { return std::make_shared<SlotState>(); }

void paint(const Slot& slot, platform_gpu::Device& device, platform_gpu::Queue& queue,
           platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t target_width,
           std::uint32_t target_height, const fendrix_compositor::PaintRect& rect, const Malla& mesh,
           const fendrix_3d::math::Quat& orientation, float distance) {
  // The negated comparisons also reject a NaN width or height, which a plain < 1 would let
  // through.
  if (!slot || target_width == 0 || target_height == 0 || !(rect.w >= 1.0f) || !(rect.h >= 1.0f) ||
      mesh.vertices.empty()) {
    return;
  }
  const auto tijera = sab_tijera(rect, target_width, target_height);
  if (!tijera) return;
  const std::lock_guard lock(slot->mutex);
  // GPU resources belong to the device that made them, so a change of device rebuilds the renderer
  // and drops the depth buffer.
  if (!slot->gpu || !(slot->gpu->device == device)) {
    slot->gpu.reset();
    auto r = fendrix_3d::renderer::Renderer3d::with_mesh(device, sphere_gpu::kCanvasFormat, {}, {});
    r.model = marco();
    // No lights and full white ambient: the shading is already in the vertex colours, and lighting
    // them again would alter it.
    r.lights.clear();
    r.ambient = {1, 1, 1};
    slot->gpu.emplace(SabanaGpu{std::move(r), std::nullopt, device});
  }
  SabanaGpu& g = *slot->gpu;
  // The geometry is set at every paint, so a changed mesh needs no separate notice.
  g.renderer.set_geometry(device, mesh.vertices, mesh.indices);
  g.renderer.upload(queue, rect.w / rect.h, sphere_gpu::camera_from_orient(orientation, distance));
  // Sized to the whole target and not to rect, because the attachments of one render pass must
  // have equal sizes.
  fendrix_3d::scene::ensure_depth(g.depth, device, target_width, target_height);

  platform_gpu::RenderPassDescriptor d;
  d.label = "velmor-sabana";
  // Load keeps what is already painted on the target, so the sheet is drawn over it.
  d.color_attachments = {{&target, nullptr, platform_gpu::LoadOp::load(), platform_gpu::StoreOp::Store}};
  d.depth_stencil_attachment = platform_gpu::RenderPassDepthStencilAttachment{&g.depth->view, 1.0f,
                                                                              platform_gpu::StoreOp::Store};
  platform_gpu::RenderPass pass = encoder.begin_render_pass(d);
  pass.set_viewport(rect.x, rect.y, rect.w, rect.h, 0.0f, 1.0f);
  // The viewport takes the exact rectangle, but the scissor needs whole pixels inside the target,
  // hence the clamped values.
  pass.set_scissor_rect((*tijera)[0], (*tijera)[1], (*tijera)[2], (*tijera)[3]);
  g.renderer.draw(pass);
  pass.end();
}

}  // namespace velmor_app_fendrix::sabana_gpu
