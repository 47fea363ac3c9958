#pragma once
// velmor_app_fendrix::chrome::graficas — the central graphic area and the
// pieces every chart canvas shares.
//
//   center_view(model, theme)            tab strip, view selector, graphic area
//   graphic_for(model, chart, render, size, theme, interactive)
//                                        the graphic of one chart in the current view;
//                                        interactive fills its parent, else a size × size square
//   tile_cell(model, i, tab, theme)      one mosaic cell (caption and a 360 graphic)
//   chart_switcher(view)                 the selector's label of a view
//   selector_pick(i)                     the message of segment i (beyond 8: view 0)
//   graphics_palette(model)              print, else dark, else light palette
//   canvas_background(model)             white, (14, 15, 22) or (245, 246, 250)
//   canvas_column(controls, canvas, size, fill)
//   custom_canvas(model, commands, size, theme, fill)
//   zoom_controls(model, theme), zoom_label(zoom), sphere_controls(north, theme)
//   sphere_view_of(q)                    the 2.5D sphere's yaw and pitch of an orientation
//   sign_color_theme(model, i), rgba_of(colour), canon_glyph(key)
//   natal_body_lons(render), topo_body_lons(render)
//   pipelines_estrellas(device)          the star canvas' pipeline set of that device
//
// Every view is rebuilt from the model each frame and keeps no state; every
// control leaves as a model::Msg. The only thing written is the graphic
// area's painted rectangle, into Model::center_rect.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_raster/gpu.hpp"
#include "fendrix_theme/theme.hpp"
#include "platform_gpu/gpu.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_render/sphere3d.hpp"
#include "velmor_render/wheel.hpp"

namespace velmor_app_fendrix::chrome::graficas {

// The view selector's box, and its width in the compact form (nine 30-px
// segments with the control's gaps and padding).
inline constexpr float kSelectorW = 520.0f;
inline constexpr float kSelectorCompactoW = 9.0f * 30.0f + 20.0f;

using Msg = model::Msg;
using Vista = fendrix_compositor::View<Msg>;
using Color = fendrix_theme::Color;

// Design sides of the single view and of a mosaic cell.
inline constexpr float kSizeSingle = 720.0f;
inline constexpr float kSizeCell = 360.0f;

Vista center_view(const model::Model& m, const fendrix_theme::Theme& theme);
Vista graphic_for(const model::Model& m, const velmor_model::Chart& chart, const velmor_render::RenderModel& render,
                  float size, const fendrix_theme::Theme& theme, bool interactive);
Vista tile_cell(const model::Model& m, std::size_t index, const model::OpenTab& tab, const fendrix_theme::Theme& theme);

std::string_view chart_switcher(model::ChartView view);
Msg selector_pick(std::size_t segment);

velmor_render::palette::Palette graphics_palette(const model::Model& m);
Color canvas_background(const model::Model& m);

Vista canvas_column(std::optional<Vista> controls, Vista canvas, float size, bool fill);
Vista custom_canvas(const model::Model& m, std::vector<velmor_render::draw::DrawCommand> commands, float size,
                    const fendrix_theme::Theme& theme, bool fill);
Vista zoom_controls(const model::Model& m, const fendrix_theme::Theme& theme);
// zoom × 100 with no decimals and "%".
std::string zoom_label(float zoom);
Vista sphere_controls(const model::Quat& north, const fendrix_theme::Theme& theme);

// The viewpoint of the 2.5D sphere that sees the sky as the GPU sphere's
// camera does for the orientation q (same side, same way up), as yaw and
// pitch in degrees; a degenerate q gives (0, 0).
velmor_render::sphere3d::SphereView sphere_view_of(const model::Quat& q);

velmor_render::draw::Rgba sign_color_theme(const model::Model& m, std::size_t sign_index);
Color rgba_of(const Color& c);
std::string canon_glyph(std::string_view key);
std::vector<std::pair<std::string, float>> natal_body_lons(const velmor_render::RenderModel& render);
std::vector<std::pair<std::string, float>> topo_body_lons(const velmor_render::RenderModel& render);

// One set per device: the set made with the last device asked for is kept
// with that device, and a call with another device (after a device loss the
// runtime paints with a new one) makes that device's own set. Racing first
// calls make one set.
std::shared_ptr<const fendrix_raster::gpu::GpuPipelines> pipelines_estrellas(const platform_gpu::Device& device);

namespace detail {

// The key of the hit whose circle holds (x, y) and whose centre is nearest,
// the first on ties; none when no circle holds it.
std::optional<std::string> nearest_hit(const std::vector<velmor_render::draw::BodyHit>& hits, double x, double y);

// The wheel's canvas node: clicks pick a hit through the fit of `size` and
// `pan`, drags pan, a right click opens the chart menu at the pointer.
Vista wheel_node(velmor_render::draw::WheelDrawing drawing, float size, Color background, std::array<float, 2> pan);

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::graficas
