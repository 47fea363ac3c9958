#pragma once
// velmor_app_fendrix::chrome::graficas — the two canvases the GPU draws: the
// 3D celestial sphere (view 5) and the chart sheet's relief (view 7), each
// one node with a GPU painter, a label overlay and a drag that turns the
// shared orientation.
//
//   sphere_canvas(m, render)             sphere_gpu::paint under sphere_labels' glyphs and texts
//   sabana_canvas(m, sheet, mesh, theme) sabana_gpu::paint under the rows' and columns' names
//   sabana_view(m, render, theme)        view 7: the sheet of this frame over its caption,
//                                        or the two lines saying the corpus has no profiles
//
// Both scenes are seen by sphere_gpu::camera_from_orient with the model's
// orientation and a distance from its zoom, and the labels are projected with
// that same camera, so they stay on what they name. Every drag move sends
// SphereDrag (dx, dy); the release sends nothing.

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_theme/theme.hpp"
#include "platform_vector_scene/scene.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/sabana_gpu.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"
#include "velmor_corpus/sabana.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::chrome::graficas {

fendrix_compositor::View<model::Msg> sphere_canvas(const model::Model& m, const velmor_render::RenderModel& render);
fendrix_compositor::View<model::Msg> sabana_canvas(const model::Model& m,
                                                   std::shared_ptr<const velmor_corpus::sabana::Sabana> sheet,
                                                   std::shared_ptr<const sabana_gpu::Malla> mesh,
                                                   const fendrix_theme::Theme& theme);
fendrix_compositor::View<model::Msg> sabana_view(const model::Model& m, const velmor_render::RenderModel& render,
                                                 const fendrix_theme::Theme& theme);

namespace detail {

// The cameras' distances: min(9, max(1.7, 3.0 / max(zoom, 0.25))) for the
// sphere, min(9, max(1.8, 3.2 / max(zoom, 0.25))) for the sheet.
float sphere_distance(float zoom);
float sabana_distance(float zoom);

// How far the sheet's points may project from the centre, in normalised
// device coordinates, at zoom 1.
inline constexpr float kSabanaMargenNdc = 0.92f;
// What the sheet's camera fits, in the sheet's frame: the mesh's vertices
// and the edge labels' corner points.
std::vector<sphere_gpu::m3::Vec3> sabana_bordes(const sabana_gpu::Malla& mesh);
// The sheet's distance in `rect`: at zoom 1 the nearest at which every point
// projects within kSabanaMargenNdc for the rectangle's aspect and the
// orientation q, scaled by the zoom as sabana_distance scales 3.2 (a closer
// camera zoomed in, a farther one out); sabana_distance(zoom) for a
// rectangle under 1 × 1 or no points.
float sabana_fit_distance(const sphere_gpu::m3::Quat& q, const fendrix_compositor::PaintRect& rect, float zoom,
                          std::span<const sphere_gpu::m3::Vec3> puntos);

// A text label as it is laid out: one block of `size`, line height 1, at most
// `max_width` wide, its top-left corner at (x, y).
struct TextoRotulo {
  std::string texto;
  float size = 0.0f;
  float max_width = 0.0f;
  double x = 0.0, y = 0.0;
  platform_vector_scene::Color color{};
  friend bool operator==(const TextoRotulo&, const TextoRotulo&) = default;
};
// A glyph label's draw commands, or a text label.
using Rotulo = std::variant<std::vector<velmor_render::draw::DrawCommand>, TextoRotulo>;

// What the sphere's overlay draws in `rect`, label by label, those that do
// not project left out: glyphs of the label's size stroked max(0.09·size, 1),
// a text of n characters n·size wide with its corner at (x − n·size/2, y − size/2).
std::vector<Rotulo> sphere_rotulos(const std::vector<sphere_gpu::SphereLabel>& labels,
                                   const fendrix_compositor::PaintRect& rect, const sphere_gpu::m3::Quat& q,
                                   float distance);

// The sheet's edge labels as scene points, rows first: row i at
// (−1.12, 0, v(i)), column k at (v(k), 0, 1.12), v(k) = (k / max(n − 1, 1) − 0.5) × 2.
std::vector<std::pair<std::string, sphere_gpu::m3::Vec3>> sabana_puntos(const velmor_corpus::sabana::Sabana& sheet);

// Those labels laid out in `rect`: size 10, 52 wide, the corner at (x − 26, y − 5).
std::vector<TextoRotulo> sabana_rotulos(const velmor_corpus::sabana::Sabana& sheet,
                                        const fendrix_compositor::PaintRect& rect, const sphere_gpu::m3::Quat& q,
                                        float distance, platform_vector_scene::Color colour);

// The sheet's labels moved, each as little as it needs, so that no two
// overlap (2 px apart at least) and none leaves `rect`, their boxes measured
// as they are laid out; a label that finds no room is left out.
std::vector<TextoRotulo> sabana_colocados(std::vector<TextoRotulo> rotulos, const fendrix_compositor::PaintRect& rect,
                                          fendrix_text::Typesetter& ts);

void pintar_rotulos(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                    const std::vector<Rotulo>& rotulos);

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::graficas
