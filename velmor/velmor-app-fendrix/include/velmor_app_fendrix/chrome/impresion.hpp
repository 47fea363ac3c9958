#pragma once
// velmor_app_fendrix::chrome::impresion — the printable chart sheet, its
// scrolling pane, and the framed panels of the mosaic.
//
//   print_page(chart, render, settings)   the page: 600 wide, at least 776 high,
//       always dark on white: wheel, "Aspectos" and the two-column table, the
//       header block (label, place, date, coordinates) and the angles block
//       over the wheel's top corners. It reads only its three arguments, so a
//       worker thread can build it from copies
//   print_page(model, render, settings)   the same with model.chart
//   print_page_content(model)             with model.render and model.cfg
//   print_view(model, theme)              the pane of the view "Hoja": the
//       print button (message 33), the colour-mode button (message 73) and
//       the page in a vertical scroll area (PrintScroll)
//   print_sheet_h(render)                 the page height the pane scrolls:
//       max(15 c + 662, 776), c the left column's row count (at most 17);
//       an estimate, the laid-out page may be shorter
//   print_viewport_h(window_height)       the scroll viewport, max(h − 142, 80),
//       while the central area has not been painted yet
//   print_fit(pane_w, pane_h, sheet_h)    the page's scale in a scroll host of
//       that size (its width less room for the scroll bar, over 600, at most
//       1), the scaled page height it scrolls and the viewport height
//   print_fit_of(model)                   the same for the host inside the
//       central area as last painted (Model::center_rect), for the update's
//       clamp; unscaled with print_viewport_h before the first paint
//   print_theme(mono)                     the built-in "Print" theme; with mono
//       its fg_muted is black too
//   rueda_de_hoja(render, settings, pal)  the sheet's wheel and the zoom that
//       keeps every one of its texts inside its square
//   caja_de_texto(commands, i)            the box a text command covers
//
//   tile_cell_panel(caption, graphic, theme, width)   a column width + 16 wide,
//       padding 8, 6 between the two, corner radius 8, clipped, its ground the
//       widget kit's signature panel in bg_panel with the theme's accent

#include <cstddef>
#include <span>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::chrome::impresion {

// Fixed measures of the page, logical pixels.
inline constexpr float kPageW = 600.0f;
inline constexpr float kPageMinH = 776.0f;
inline constexpr float kWheelSide = 584.0f;
inline constexpr std::size_t kMaxRows = 34;

fendrix_compositor::View<model::Msg> print_page(const velmor_model::Chart& chart,
                                                const velmor_render::RenderModel& render,
                                                const model::VelmorConfig& settings);
fendrix_compositor::View<model::Msg> print_page(const model::Model& m, const velmor_render::RenderModel& render,
                                                const model::VelmorConfig& settings);
fendrix_compositor::View<model::Msg> print_page_content(const model::Model& m);
fendrix_compositor::View<model::Msg> print_view(const model::Model& m, const fendrix_theme::Theme& theme);
float print_sheet_h(const velmor_render::RenderModel& render);
float print_viewport_h(float window_height);

// Room kept beside the centred page for the 10-px scroll bar drawn over the
// content's right (on both sides, 12 each), the least scale, and the pane's
// height above the scroll host: padding 12 and 8, the two buttons (30 and
// 26) with their margins of 10.
inline constexpr float kPrintBarRoom = 24.0f;
inline constexpr float kPrintMinScale = 0.1f;
inline constexpr float kPrintPaneChrome = 12.0f + 8.0f + 30.0f + 10.0f + 26.0f + 10.0f;
struct PrintFit {
  float scale = 1.0f;
  float content_h = 0.0f;
  float viewport_h = 0.0f;
};
PrintFit print_fit(float pane_w, float pane_h, float sheet_h);
PrintFit print_fit_of(const model::Model& m);
fendrix_theme::Theme print_theme(bool mono);

// The sheet's wheel: its commands in its square of side kWheelSide and the
// zoom (at most 1, about the square's centre) that keeps every text of it
// inside the square.
struct RuedaDeHoja {
  std::vector<velmor_render::draw::DrawCommand> comandos;
  float zoom = 1.0f;
};
RuedaDeHoja rueda_de_hoja(const velmor_render::RenderModel& render, const model::VelmorConfig& cfg,
                          const velmor_render::palette::Palette& pal);

// The box of the text command at `i`, in the drawing's units: a coordinate
// label's own box, else the wheel's measure of a text.
struct Caja {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};
Caja caja_de_texto(std::span<const velmor_render::draw::DrawCommand> comandos, std::size_t i);

fendrix_compositor::View<model::Msg> tile_cell_panel(fendrix_compositor::View<model::Msg> caption,
                                                     fendrix_compositor::View<model::Msg> graphic,
                                                     const fendrix_theme::Theme& theme, float width);

}  // namespace velmor_app_fendrix::chrome::impresion
