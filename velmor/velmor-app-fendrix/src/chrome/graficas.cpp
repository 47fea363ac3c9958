/*
 * Builds the centre of the window from the model: the tab strip, the view selector and below them
 * one graphic or a mosaic of all open tabs. center_view lays these out and graphic_for picks the
 * builder for the current ChartView, for the single graphic and the mosaic cells alike. Most
 * canvases end in canvas_column, which puts their control row above a wrapper sized either to fill
 * the area or to a fixed square. Input is never applied here: clicks and drags become messages.
 * Painting, which comes after building, stores the painted rectangles in slots shared with the
 * model.
 */
#include "velmor_app_fendrix/chrome/graficas.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <span>

#include <fmt/format.h>

#include "fendrix_layout/style.hpp"
#include "fendrix_widget_segmented/segmented.hpp"
#include "kirvan_geo_core/tipos.hpp"
#include "velmor_app_fendrix/astrocarto.hpp"
#include "fendrix_text/draw.hpp"
#include "velmor_app_fendrix/chrome/dock.hpp"
#include "velmor_app_fendrix/chrome/graficas/armonico.hpp"
#include "velmor_app_fendrix/chrome/graficas/cielo.hpp"
#include "velmor_app_fendrix/chrome/graficas/dial.hpp"
#include "velmor_app_fendrix/chrome/graficas/gpu.hpp"
#include "velmor_app_fendrix/chrome/impresion.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "velmor_render/sphere3d/compose.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::graficas {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace ms = model::msg;
using velmor_render::draw::Rgba;

namespace {

constexpr fl::Dimension kGfLleno = fl::Dimension::percent(1.0f);
constexpr fl::Dimension kGfAuto = fl::Dimension::automatic();

fl::Dimension gf_px(float v) { return fl::Dimension::length(v); }
fl::LengthPercentage gf_lp(float v) { return fl::LengthPercentage::length(v); }

Rgba gf_rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A fixed-size button of the canvases' control rows, named for a screen
// reader by `nombre` (the drawing alone says nothing to one).
Vista gf_boton(Vista contenido, float w, Msg mensaje, std::string nombre, const fendrix_theme::Theme& theme) {
  Vista b = Vista{}.with_children({});
  b.children.push_back(std::move(contenido));
  b.style.size = {gf_px(w), gf_px(24.0f)};
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.style.flex_shrink = 0.0f;
  b.corner_radius = 4.0;
  b.background = theme.bg_panel;
  b.hover_background = theme.bg_row_hover;
  return std::move(b).role(fc::Role::Button).aria_label(std::move(nombre)).with_on_click(std::move(mensaje));
}

// The row is 26 high and so holds the 24 high buttons of gf_boton; its width follows its content
// and it does not shrink when space is short.
Vista gf_fila_controles(std::vector<Vista> hijos) {
  Vista fila = Vista{}.with_children(std::move(hijos));
  fila.style.size = {kGfAuto, gf_px(26.0f)};
  fila.style.gap = {gf_lp(4.0f), gf_lp(4.0f)};
  fila.style.align_items = fl::AlignItems::Center;
  fila.style.flex_shrink = 0.0f;
  return fila;
}

Vista gf_glifo(glyphs::IconKind kind, float s, const Color& c) { return glyphs::icon_view<Msg>(kind, s, gf_rgba(c)); }

Vista gf_wheel_canvas(const model::Model& m, const velmor_render::RenderModel& render, float size,
                      const fendrix_theme::Theme& theme, bool fill) {
  velmor_render::draw::CompositionOpts o;
  o.focus = m.wheel_pick;
  o.palette = graphics_palette(m);
  o.size = size;
  o.rotation = m.cfg.rot_offset_deg;
  // The zoom goes into the composition, so the drawing and its hit circles are scaled together.
  // wheel_node therefore gives the canvas a scale of 1; passing m.zoom there as well would apply
  // it twice.
  o.scale = m.zoom;
  o.show_bodies = true;
  o.show_angles = m.cfg.asc_cross;
  o.show_coordinates = m.cfg.coord_labels;
  o.show_minor_aspects = m.cfg.minor_aspects;
  o.halo = m.cfg.dial_3d;
  Vista lienzo = detail::wheel_node(velmor_render::draw::compose_wheel_with_hits(render, o), size,
                                    canvas_background(m), m.pan);
  return canvas_column(zoom_controls(m, theme), std::move(lienzo), size, fill);
}

Vista gf_sphere25_canvas(const model::Model& m, const velmor_render::RenderModel& render, float size,
                         const fendrix_theme::Theme& theme, bool fill) {
  velmor_render::sphere3d::SphereOpts o;
  o.size = size;
  o.palette = graphics_palette(m);
  // The sphere is composed again on each build from the orientation in the model. Pan and zoom are
  // left out of the commands and given to the canvas as its transform.
  auto comandos = velmor_render::sphere3d::compose::compose_sphere(render, sphere_view_of(m.sphere_orient), o);
  Vista lienzo = velmor_canvas_fendrix::canvas_view_ex<Msg>(std::move(comandos), size, canvas_background(m),
                                                           {m.pan[0], m.pan[1], m.zoom});
  // Dragging here turns the sphere instead of panning it, with the same message the arrow buttons
  // send. Phases other than Move produce no message.
  lienzo = std::move(lienzo).draggable([](fc::DragPhase fase, float dx, float dy) -> std::optional<Msg> {
    if (fase != fc::DragPhase::Move) return std::nullopt;
    return ms::SphereDrag{dx, dy};
  });
  // The orientation that brings north up is worked out from this chart's render, so in a mosaic
  // each cell's N button carries its own.
  const auto n = sphere_gpu::north_orient(render);
  return canvas_column(sphere_controls({n.x, n.y, n.z, n.w}, theme), std::move(lienzo), size, fill);
}

// The map tile keeps where it painted in a cell of its own; a layer laid
// over it, painted after it, copies that into the model's canvas slot.
Vista gf_astrocarto(const model::Model& m, const velmor_model::Chart& chart, const velmor_render::RenderModel& render,
                    float size, const fendrix_theme::Theme& theme, bool fill) {
  // Shared ownership is needed because both paint closures run after this function has returned.
  auto celda = std::make_shared<kirvan_geo_core::tipos::RectCell>();
  Vista copia;
  copia.style.position = fl::Position::Absolute;
  copia.style.inset = fl::Edges<fl::Dimension>::all(gf_px(0.0f));
  copia = std::move(copia).paint_with(
      [celda, slot = m.graphic_rect](platform_vector_scene::Scene&, fendrix_text::Typesetter&, fc::PaintRect) {
        // If the tile has not stored a rectangle yet, the model's slot keeps its earlier value.
        if (const auto r = celda->load()) slot->poner(model::Rect4{r->x, r->y, r->w, r->h});
      });
  Vista caja = Vista{}.with_children({});
  // The order matters: the tile must be painted before the copying layer, or the layer would find
  // the cell still empty.
  caja.children.push_back(astrocarto::tile_astrocarto<Msg>(chart, render, theme, m.zoom, m.pan[0], m.pan[1], celda));
  caja.children.push_back(std::move(copia));
  caja.style.flex_direction = fl::FlexDirection::Column;
  if (fill) {
    caja.style.size = {kGfLleno, kGfLleno};
    caja.style.flex_grow = 1.0f;
    // The zero minimum lets the box shrink below its content's size when the window is small.
    caja.style.min_size = {gf_px(0.0f), gf_px(0.0f)};
  } else {
    // A mosaic cell has no height to fill: the map takes the design square.
    caja.style.size = {gf_px(size), gf_px(size)};
    caja.style.flex_shrink = 0.0f;
  }
  return caja;
}

// Collects key and longitude pairs from body layers whose source matches exactly. Layer order and
// repeated keys are kept, and a render without such a layer gives an empty list.
std::vector<std::pair<std::string, float>> gf_body_lons(const velmor_render::RenderModel& render,
                                                        std::string_view source) {
  std::vector<std::pair<std::string, float>> out;
  for (const auto& layer : render.layers) {
    if (layer.source != source || layer.kind != velmor_render::LayerKind::Bodies) continue;
    for (const auto& g : layer.glyphs) out.emplace_back(g.key, g.longitude);
  }
  return out;
}

// The caption and the cross are siblings with click messages of their own, so closing a tab does
// not also activate it. Both messages carry the tab's position in m.tabs, which is meaningful only
// for the tab list this view was built from.
Vista gf_tab(const model::Model& m, std::size_t i, const fendrix_theme::Theme& theme) {
  Vista caption = Vista{}.with_text(m.tabs[i].chart.label, 12.0f, theme.fg_text);
  caption.style.size = {kGfAuto, kGfLleno};
  caption.style.padding.left = gf_lp(10.0f);
  caption.style.padding.right = gf_lp(6.0f);
  caption.style.align_items = fl::AlignItems::Center;
  caption = std::move(caption).role(fc::Role::Tab).aria_selected(i == m.active_tab).with_on_click(ms::TabActivate{i});

  Vista cerrar = Vista{}.with_children({});
  cerrar.children.push_back(gf_glifo(glyphs::IconKind::Cross, 11.0f, theme.fg_muted));
  cerrar.style.size = {gf_px(18.0f), kGfLleno};
  cerrar.style.align_items = fl::AlignItems::Center;
  cerrar.style.justify_content = fl::JustifyContent::Center;
  cerrar.hover_background = theme.bg_row_hover;
  // Named after the tab it closes: with several charts open, "cerrar" alone
  // does not say which.
  cerrar = std::move(cerrar)
               .role(fc::Role::Button)
               .aria_label(volka_localize::t_args("velmor-a11y-close-tab", {{"nombre", m.tabs[i].chart.label}}))
               .with_on_click(ms::TabClose{i});

  Vista tab = Vista{}.with_children({});
  tab.children.push_back(std::move(caption));
  tab.children.push_back(std::move(cerrar));
  tab.style.size = {kGfAuto, kGfLleno};
  tab.style.margin.right = gf_px(2.0f);
  tab.style.align_items = fl::AlignItems::Center;
  tab.style.flex_shrink = 0.0f;
  tab.background = i == m.active_tab ? theme.bg_app : theme.bg_panel;
  return tab;
}

Vista gf_tab_strip(const model::Model& m, const fendrix_theme::Theme& theme) {
  Vista strip = Vista{}.with_children({});
  strip.style.size = {kGfLleno, gf_px(28.0f)};
  strip.style.padding = {gf_lp(4.0f), gf_lp(4.0f), gf_lp(2.0f), gf_lp(0.0f)};
  strip.style.align_items = fl::AlignItems::Center;
  strip.style.flex_shrink = 0.0f;
  strip.background = theme.bg_panel_alt;
  // The two extra places are for the spacer and the mosaic toggle.
  strip.children.reserve(m.tabs.size() + 2);
  for (std::size_t i = 0; i < m.tabs.size(); ++i) strip.children.push_back(gf_tab(m, i, theme));

  Vista espacio;
  espacio.style.size = {kGfAuto, kGfLleno};
  // The spacer takes all free width and so pushes the toggle to the far end of the strip.
  espacio.style.flex_grow = 1.0f;
  strip.children.push_back(std::move(espacio));

  // The label and the icon show the mode a click leads to, not the current one: in mosaic mode
  // they offer tabs.
  std::string rotulo_toggle = volka_localize::t(m.tile_mode ? "velmor-tabs" : "velmor-mosaic");
  Vista etiqueta = Vista{}.with_text(rotulo_toggle, 11.0f, theme.fg_muted);
  etiqueta.style.size = {kGfAuto, kGfLleno};
  etiqueta.style.align_items = fl::AlignItems::Center;
  Vista toggle = Vista{}.with_children({});
  toggle.children.push_back(
      gf_glifo(m.tile_mode ? glyphs::IconKind::Window : glyphs::IconKind::Grid, 14.0f, theme.fg_muted));
  toggle.children.push_back(std::move(etiqueta));
  toggle.style.size = {kGfAuto, kGfLleno};
  toggle.style.padding.left = gf_lp(8.0f);
  toggle.style.padding.right = gf_lp(8.0f);
  toggle.style.gap = {gf_lp(4.0f), gf_lp(4.0f)};
  toggle.style.align_items = fl::AlignItems::Center;
  toggle.style.justify_content = fl::JustifyContent::Center;
  toggle.style.flex_shrink = 0.0f;
  toggle.hover_background = theme.bg_row_hover;
  strip.children.push_back(
      std::move(toggle).role(fc::Role::Button).aria_label(std::move(rotulo_toggle)).with_on_click(ms::TileModeToggle{}));
  return strip;
}

// The selector's nine labels as they are laid out, with each segment's
// padding and the control's gaps and padding: what the control needs.
float gf_ancho_rotulos() {
  // Measured on the first call and kept for the rest of the run, because the selector is rebuilt
  // with every view. With nine labels the fixed part is 4 + 2 × 8 = 20, plus 9 × 16 = 144 of
  // segment padding, so 164 before any text width.
  static const float kAncho = [] {
    float w = 4.0f + 2.0f * static_cast<float>(model::kChartViewLabel.size() - 1);
    for (std::string_view l : model::kChartViewLabel) w += fendrix_text::text_width(l, 11.5f) + 16.0f;
    return w;
  }();
  return kAncho;
}

Vista gf_selector(const model::Model& m, const fendrix_theme::Theme& theme) {
  const fendrix_widget_segmented::SegmentedPalette pal{theme.bg_button, theme.bg_panel, theme.fg_text, theme.fg_muted,
                                                       theme.bg_row_hover};
  const std::span<const std::string_view> labels(model::kChartViewLabel);
  const auto elegido = static_cast<std::size_t>(m.chart_view);
  // Segment numbers, label indices and ChartView values share one numbering, so the order of the
  // labels cannot change without the enum.
  const auto pick = [](std::size_t i) { return selector_pick(i); };
  // A central area narrowed by the docks cannot give the 520 px: the
  // control then shows the views' drawings, each named by its label (the
  // screen reader's name and the tool tip), rather than cut labels.
  const float libre = std::max(dock::center_width(m) - 16.0f, 0.0f);
  // The 16 taken off above equals the bar's two side paddings of 8. If the labels need 560, the
  // limit is the 520 of kSelectorW: a centre of 530 leaves 514, and the drawings are used.
  const bool compacto = libre < std::min(kSelectorW, gf_ancho_rotulos());
  Vista caja = Vista{}.with_children({});
  if (compacto) {
    // One drawing per label in the same order, since the widget receives the two lists side by
    // side. Only the chosen one gets the full text colour.
    std::vector<Vista> iconos;
    iconos.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
      iconos.push_back(glyphs::view_icon_view<Msg>(i, 15.0f, gf_rgba(i == elegido ? theme.fg_text : theme.fg_muted)));
    caja.children.push_back(
        fendrix_widget_segmented::segmented_view_with<Msg>(labels, std::move(iconos), elegido, pick, pal));
  } else {
    caja.children.push_back(fendrix_widget_segmented::segmented_view<Msg>(labels, elegido, pick, pal));
  }
  caja.style.size = {gf_px(compacto ? std::min(libre, kSelectorCompactoW) : kSelectorW), kGfLleno};
  caja.style.align_items = fl::AlignItems::Center;
  caja.style.flex_shrink = 0.0f;

  Vista barra = Vista{}.with_children({});
  barra.children.push_back(std::move(caja));
  barra.style.size = {kGfLleno, gf_px(30.0f)};
  barra.style.padding = {gf_lp(8.0f), gf_lp(8.0f), gf_lp(2.0f), gf_lp(2.0f)};
  barra.style.align_items = fl::AlignItems::Center;
  barra.style.justify_content = fl::JustifyContent::Center;
  barra.style.flex_shrink = 0.0f;
  barra.background = theme.bg_panel;
  return barra;
}

}  // namespace

// --- the area --------------------------------------------------------------------

Vista center_view(const model::Model& m, const fendrix_theme::Theme& theme) {
  Vista area = Vista{}.with_children({});
  area.style.flex_direction = fl::FlexDirection::Column;
  // A height of 0 with growth 1 gives the area exactly what the strip and the selector leave over,
  // whatever its content would ask for.
  area.style.size = {kGfLleno, gf_px(0.0f)};
  area.style.flex_grow = 1.0f;
  area.style.min_size = {gf_px(0.0f), gf_px(0.0f)};
  area.style.align_items = fl::AlignItems::Center;
  area.style.justify_content = fl::JustifyContent::Center;
  // A mosaic needs at least two tabs. With fewer, the single graphic is shown even in tile mode,
  // and it is drawn from m.chart and m.render, not from an entry of m.tabs.
  if (m.tile_mode && m.tabs.size() >= 2) {
    Vista mosaico = Vista{}.with_children({});
    mosaico.style.size = {kGfLleno, kGfLleno};
    mosaico.style.flex_wrap = fl::FlexWrap::Wrap;
    mosaico.style.gap = {gf_lp(10.0f), gf_lp(10.0f)};
    mosaico.style.align_items = fl::AlignItems::Center;
    mosaico.style.align_content = fl::AlignContent::Center;
    mosaico.style.justify_content = fl::JustifyContent::Center;
    mosaico.children.reserve(m.tabs.size());
    for (std::size_t i = 0; i < m.tabs.size(); ++i) mosaico.children.push_back(tile_cell(m, i, m.tabs[i], theme));
    area.children.push_back(std::move(mosaico));
  } else {
    area.children.push_back(graphic_for(m, m.chart, m.render, kSizeSingle, theme, true));
  }
  // The wheel handler reads where the area was painted; the lock is held
  // only while the rectangle is stored.
  area = std::move(area).paint_with(
      [slot = m.center_rect](platform_vector_scene::Scene&, fendrix_text::Typesetter&, fc::PaintRect r) {
        // This runs at paint time, so until the new view is painted the slot still holds the
        // rectangle of the last painted one. The slot is captured by itself, and the closure needs
        // no reference to the model.
        slot->poner(model::Rect4{r.x, r.y, r.w, r.h});
      });

  Vista col = Vista{}.with_children({});
  col.children.push_back(gf_tab_strip(m, theme));
  col.children.push_back(gf_selector(m, theme));
  col.children.push_back(std::move(area));
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.size = {kGfLleno, kGfLleno};
  col.style.flex_grow = 1.0f;
  col.style.min_size = {gf_px(0.0f), gf_px(0.0f)};
  col.background = theme.bg_app;
  return col;
}

// The last flag reaches the canvases as their fill option: true fills the area, false keeps the
// square of the given size. It does not remove input, so the wheel in a mosaic cell still answers
// clicks and drags. Pan and zoom come from the model, not from the tab, so the cells of a mosaic
// move together.
Vista graphic_for(const model::Model& m, const velmor_model::Chart& chart, const velmor_render::RenderModel& render,
                  float size, const fendrix_theme::Theme& theme, bool interactive) {
  switch (m.chart_view) {
    case model::ChartView::Carto:
      return gf_astrocarto(m, chart, render, size, theme, interactive);
    case model::ChartView::Esfera25D:
      return gf_sphere25_canvas(m, render, size, theme, interactive);
    case model::ChartView::Uraniano:
      return dial::uranian_dial_canvas(m, render, size, theme, interactive);
    case model::ChartView::Armonica:
      return armonico::harmonic_wheel_canvas(m, render, size, theme, interactive);
    // The pane scrolls the current chart's page whatever the cell or size.
    case model::ChartView::Impresion:
      return impresion::print_view(m, theme);
    // Neither the chart nor the render is passed on, so the sky depends on the model alone and
    // shows the same content in each mosaic cell.
    case model::ChartView::Cielo:
      return sky_canvas(m, theme, size, interactive);
    // Uses the same orbit controls as the 2.5D sphere; only the canvas differs.
    case model::ChartView::Esfera3D: {
      const auto n = sphere_gpu::north_orient(render);
      return canvas_column(sphere_controls({n.x, n.y, n.z, n.w}, theme), sphere_canvas(m, render), size, interactive);
    }
    case model::ChartView::Sabana:
      return sabana_view(m, render, theme);
    // Takes the standard wheel and any value without a case of its own.
    default:
      return gf_wheel_canvas(m, render, size, theme, interactive);
  }
}

// The index must be the position of this tab in m.tabs: it decides the highlight and is what a
// click on the caption sends. The graphic uses the tab's own chart and render, at cell size and
// without filling.
Vista tile_cell(const model::Model& m, std::size_t index, const model::OpenTab& tab,
                const fendrix_theme::Theme& theme) {
  Vista caption = Vista{}.with_text(tab.chart.label, 11.0f, theme.fg_text);
  caption.style.size = {gf_px(kSizeCell), gf_px(22.0f)};
  caption.style.align_items = fl::AlignItems::Center;
  caption.style.justify_content = fl::JustifyContent::Center;
  caption.style.flex_shrink = 0.0f;
  caption.corner_radius = 4.0;
  caption.background = index == m.active_tab ? theme.bg_selected : theme.bg_panel;
  caption = std::move(caption)
                .role(fc::Role::Tab)
                .aria_selected(index == m.active_tab)
                .with_on_click(ms::TabActivate{index});
  return impresion::tile_cell_panel(std::move(caption), graphic_for(m, tab.chart, tab.render, kSizeCell, theme, false),
                                    theme, kSizeCell);
}

// The counterpart of selector_pick: a view's value is the index of its label. With nine labels the
// valid range is 0 to 8, and a value outside it gives the first label.
std::string_view chart_switcher(model::ChartView view) {
  const auto i = static_cast<std::size_t>(view);
  return i < model::kChartViewLabel.size() ? model::kChartViewLabel[i] : model::kChartViewLabel[0];
}

Msg selector_pick(std::size_t segment) {
  // The range is checked before the cast, so segment 9 or above selects Estandar and no invalid
  // view enters the model.
  return ms::ChartViewPick{segment < model::kChartViewLabel.size() ? static_cast<model::ChartView>(segment)
                                                                     : model::ChartView::Estandar};
}

// --- shared pieces of the canvases -------------------------------------------------

velmor_render::palette::Palette graphics_palette(const model::Model& m) {
  // Print mode is tested first and wins over the dark theme. canvas_background tests in the same
  // order; if the two disagreed, a drawing could get colours meant for another background.
  if (m.cfg.print_mode) return velmor_render::palette::Palette::print_palette();
  if (m.cfg.theme_dark) return velmor_render::palette::Palette::dark_palette();
  return velmor_render::palette::Palette::light_palette();
}

Color canvas_background(const model::Model& m) {
  if (m.cfg.print_mode) return {1.0f, 1.0f, 1.0f, 1.0f};
  if (m.cfg.theme_dark) return {14.0f / 255.0f, 15.0f / 255.0f, 22.0f / 255.0f, 1.0f};
  return {245.0f / 255.0f, 246.0f / 255.0f, 250.0f / 255.0f, 1.0f};
}

// The canvas sits in a wrapper so that its 100 % refers to the room below the controls and not to
// the whole column. Without fill the column's height follows its content: a size of 300 with a 26
// high control row and the gap of 4 comes to 330.
Vista canvas_column(std::optional<Vista> controls, Vista canvas, float size, bool fill) {
  Vista envoltura = Vista{}.with_children({});
  Vista col = Vista{}.with_children({});
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.gap = {gf_lp(4.0f), gf_lp(4.0f)};
  col.style.align_items = fl::AlignItems::Center;
  if (fill) {
    canvas.style.size = {kGfLleno, kGfLleno};
    col.style.size = {kGfLleno, kGfLleno};
    col.style.flex_grow = 1.0f;
    col.style.flex_shrink = 1.0f;
    col.style.min_size = {gf_px(0.0f), gf_px(0.0f)};
    // Zero height plus growth gives the wrapper what the control row leaves, and the zero minimum
    // lets it become smaller than the canvas content.
    envoltura.style.size = {kGfLleno, gf_px(0.0f)};
    envoltura.style.flex_grow = 1.0f;
    envoltura.style.min_size = {gf_px(0.0f), gf_px(0.0f)};
    // Clipping keeps a zoomed or panned drawing from being painted over the controls and the
    // neighbouring panels.
    envoltura.clip_children = true;
  } else {
    canvas.style.size = {kGfLleno, kGfLleno};
    col.style.size = {gf_px(size), kGfAuto};
    col.style.flex_grow = 0.0f;
    col.style.flex_shrink = 0.0f;
    envoltura.style.size = {gf_px(size), gf_px(size)};
    envoltura.style.flex_shrink = 0.0f;
  }
  envoltura.children.push_back(std::move(canvas));
  if (controls) col.children.push_back(std::move(*controls));
  col.children.push_back(std::move(envoltura));
  return col;
}

// For canvases that arrive as finished draw commands. Zoom and pan are applied as the canvas
// transform, so the commands must not contain them already.
Vista custom_canvas(const model::Model& m, std::vector<velmor_render::draw::DrawCommand> commands, float size,
                    const fendrix_theme::Theme& theme, bool fill) {
  Vista lienzo = velmor_canvas_fendrix::canvas_view_ex<Msg>(std::move(commands), size, canvas_background(m),
                                                           {m.pan[0], m.pan[1], m.zoom});
  lienzo = std::move(lienzo).draggable([](fc::DragPhase fase, float dx, float dy) -> std::optional<Msg> {
    if (fase != fc::DragPhase::Move) return std::nullopt;
    return ms::GraphicPan{dx, dy};
  });
  return canvas_column(zoom_controls(m, theme), std::move(lienzo), size, fill);
}

// A zoom of 1.25 reads "125%" and 0.8 reads "80%"; fractions of a percent are rounded away.
std::string zoom_label(float zoom) { return fmt::format("{:.0f}%", static_cast<double>(zoom) * 100.0); }

Vista zoom_controls(const model::Model& m, const fendrix_theme::Theme& theme) {
  Vista etiqueta =
      Vista{}.text_aligned(zoom_label(m.zoom), 11.0f, theme.fg_muted, fendrix_text::TextAlign::Center);
  // The fixed width keeps the buttons in place when the text grows from "80%" to "125%".
  etiqueta.style.size = {gf_px(46.0f), gf_px(24.0f)};
  etiqueta.style.align_items = fl::AlignItems::Center;
  etiqueta.style.justify_content = fl::JustifyContent::Center;
  etiqueta.style.flex_shrink = 0.0f;
  std::vector<Vista> hijos;
  // The steps 0.8 and 1.25 are reciprocals, 0.8 × 1.25 = 1, so as factors one step out and one
  // step in cancel each other.
  hijos.push_back(gf_boton(gf_glifo(glyphs::IconKind::ZoomOut, 15.0f, theme.fg_text), 26.0f,
                           ms::GraphicZoom{0.8f}, volka_localize::t("velmor-a11y-zoom-out"), theme));
  hijos.push_back(std::move(etiqueta));
  hijos.push_back(gf_boton(gf_glifo(glyphs::IconKind::ZoomIn, 15.0f, theme.fg_text), 26.0f,
                           ms::GraphicZoom{1.25f}, volka_localize::t("velmor-a11y-zoom-in"), theme));
  hijos.push_back(gf_boton(gf_glifo(glyphs::IconKind::Refresh, 15.0f, theme.fg_text), 26.0f, ms::GraphicReset{},
                           volka_localize::t("velmor-a11y-zoom-reset"), theme));
  return gf_fila_controles(std::move(hijos));
}

// Each arrow sends the message of a pointer drag of 15 along one axis, so buttons and mouse share
// one path. Up is negative because screen y grows downwards.
Vista sphere_controls(const model::Quat& north, const fendrix_theme::Theme& theme) {
  struct Flecha {
    glyphs::IconKind kind;
    float dx, dy;
    // Holds the localization key, not the text: the table is built once, while the name is looked
    // up each time the row is built.
    const char* nombre;
  };
  static constexpr std::array<Flecha, 4> kFlechas = {
      {{glyphs::IconKind::ArrowLeft, -15.0f, 0.0f, "velmor-a11y-orbit-left"},
       {glyphs::IconKind::ArrowRight, 15.0f, 0.0f, "velmor-a11y-orbit-right"},
       {glyphs::IconKind::ArrowUp, 0.0f, -15.0f, "velmor-a11y-orbit-up"},
       {glyphs::IconKind::ArrowDown, 0.0f, 15.0f, "velmor-a11y-orbit-down"}}};
  std::vector<Vista> hijos;
  for (const Flecha& f : kFlechas)
    hijos.push_back(gf_boton(gf_glifo(f.kind, 14.0f, theme.fg_text), 30.0f, ms::SphereDrag{f.dx, f.dy},
                             volka_localize::t(f.nombre), theme));
  hijos.push_back(gf_boton(gf_glifo(glyphs::IconKind::Refresh, 14.0f, theme.fg_text), 30.0f, ms::SphereReset{},
                           volka_localize::t("velmor-a11y-orbit-reset"), theme));
  // Sends the orientation the caller supplied as an absolute one, unlike the arrows, which send
  // steps.
  hijos.push_back(gf_boton(Vista{}.with_text("N", 13.0f, theme.fg_text), 30.0f, ms::SphereOrient{north},
                           volka_localize::t("velmor-a11y-orbit-north"), theme));
  return gf_fila_controles(std::move(hijos));
}

// The vector sphere keeps the ecliptic in its x-y plane with the north pole
// on +z; the GPU sphere's scene has the pole on +y and longitude 90° on -z.
// A point (X, Y, Z) of that scene is (X, -Z, Y) here. The viewpoint is the
// GPU camera's eye; of the two yaw and pitch pairs that look from it (a
// half turn apart about the line of sight) the one whose screen up is
// nearer the camera's up is taken, so that both spheres show the same side
// of the sky the same way up (the vector sphere cannot roll: a rolled
// camera is matched up to its roll).
velmor_render::sphere3d::SphereView sphere_view_of(const model::Quat& q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero or non-finite quaternion cannot be normalized. Returning a default view here keeps NaN
  // from spreading through the divisions below.
  if (!std::isfinite(n) || n < 1e-6f) return {0.0f, 0.0f};
  // Normalizes q and negates its vector part, which for a unit quaternion is its inverse.
  const float x = -q.x / n, y = -q.y / n, z = -q.z / n, w = q.w / n;
  // t turned by the inverse of q.
  const auto girar = [&](float tx, float ty, float tz) {
    // The rotation written out without matrices: 2(u·t)u + (w² − u·u)t + 2w(u×t), with u the
    // vector part. For the identity u is 0 and w is 1, so t comes back unchanged.
    const float d = x * tx + y * ty + z * tz, uu = x * x + y * y + z * z;
    return std::array<float, 3>{2.0f * d * x + (w * w - uu) * tx + 2.0f * w * (y * tz - z * ty),
                                2.0f * d * y + (w * w - uu) * ty + 2.0f * w * (z * tx - x * tz),
                                2.0f * d * z + (w * w - uu) * tz + 2.0f * w * (x * ty - y * tx)};
  };
  // The camera's own axes carried back into the scene: +z points to the eye, +y is up and +x is
  // right.
  const auto ojo = girar(0.0f, 0.0f, 1.0f), arriba3 = girar(0.0f, 1.0f, 0.0f), derecha3 = girar(1.0f, 0.0f, 0.0f);
  // Both are unit vectors in the vector sphere's axes, so v[2] is the cosine of the angle from the
  // pole. Rounding can push it slightly past 1, where acos gives NaN, hence the clamp on the next
  // step.
  const std::array<float, 3> v{ojo[0], -ojo[2], ojo[1]}, arriba{arriba3[0], -arriba3[2], arriba3[1]};
  // The eye (sin ψ sin θ, cos ψ sin θ, cos θ); screen up (sin ψ cos θ, cos ψ cos θ, −sin θ).
  float pitch = std::acos(std::clamp(v[2], -1.0f, 1.0f));
  // Looking along the pole, the yaw is the one that keeps the camera's right.
  float yaw = std::hypot(v[0], v[1]) > 1e-6f ? std::atan2(v[0], v[1]) : std::atan2(derecha3[2], derecha3[0]);
  // The dot product of this view's screen up with the camera's up: negative means the view is
  // upside down and the other pair is nearer.
  const float sube = std::sin(yaw) * std::cos(pitch) * arriba[0] + std::cos(yaw) * std::cos(pitch) * arriba[1] -
                     std::sin(pitch) * arriba[2];
  // Adding half a turn to the yaw and negating the pitch leaves the eye in place and reverses the
  // up direction. For the identity the eye is (0, −1, 0), which first gives yaw 180° and pitch 90°
  // with sube = −1; after the swap it is yaw 0° and pitch −90°.
  if (sube < 0.0f) {
    // The direction of the half turn depends on the sign, so the yaw stays between −π and π.
    yaw += yaw > 0.0f ? -std::numbers::pi_v<float> : std::numbers::pi_v<float>;
    pitch = -pitch;
  }
  // Radians to degrees, 180 / π. The result is in degrees, yaw first.
  constexpr float kGrados = 57.29578f;
  return {yaw * kGrados, pitch * kGrados};
}

velmor_render::draw::Rgba sign_color_theme(const model::Model& m, std::size_t sign_index) {
  static constexpr std::array<std::string_view, 12> kSignos = {"aries", "taurus",      "gemini",    "cancer",
                                                               "leo",   "virgo",       "libra",     "scorpio",
                                                               "sagittarius", "capricorn", "aquarius", "pisces"};
  // The index wraps around, so 12 is aries again and 13 is taurus. The names are the palette's
  // lookup keys, so their order and spelling both matter.
  const Rgba c = graphics_palette(m).sign(kSignos[sign_index % 12]);
  // Cuts each channel down to a step of 1/255 without rounding: 0.5 gives 127.5 and becomes
  // 127/255.
  auto trunc8 = [](float v) { return std::trunc(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
  return {trunc8(c.r), trunc8(c.g), trunc8(c.b), trunc8(c.a)};
}

Color rgba_of(const Color& c) {
  // Rounds to the nearest step where sign_color_theme truncates: 0.5 gives 128/255 here. The
  // argument order of the inner max also matters: a NaN compares false, so the 0 is kept and the
  // channel becomes 0.
  auto paso = [](float v) { return std::trunc(std::min(255.0f, std::max(0.0f, v * 255.0f + 0.5f))) / 255.0f; };
  return {paso(c.r), paso(c.g), paso(c.b), paso(c.a)};
}

// Folds the node aliases into one name each, so that lookups by glyph need one entry per node. Any
// other key is returned unchanged.
std::string canon_glyph(std::string_view key) {
  if (key == "mean_node" || key == "ascending_node") return "north_node";
  if (key == "descending_node") return "south_node";
  return std::string(key);
}

std::vector<std::pair<std::string, float>> natal_body_lons(const velmor_render::RenderModel& render) {
  return gf_body_lons(render, "natal");
}
std::vector<std::pair<std::string, float>> topo_body_lons(const velmor_render::RenderModel& render) {
  return gf_body_lons(render, "topocentric");
}

// Keeps a single set of pipelines for the device last asked for. A different device replaces the
// set, while callers that still hold the old pointer keep the old set alive. The lock also covers
// creation, so two threads cannot build the set at the same time.
std::shared_ptr<const fendrix_raster::gpu::GpuPipelines> pipelines_estrellas(const platform_gpu::Device& device) {
  struct Celda {
    std::mutex mutex;
    std::optional<platform_gpu::Device> device;
    std::shared_ptr<const fendrix_raster::gpu::GpuPipelines> set;
  };
  static Celda celda;
  std::lock_guard<std::mutex> lock(celda.mutex);
  if (!celda.set || !celda.device || !(*celda.device == device)) {
    // The set is stored before the device. If creation throws, the cell still names the old device
    // and the next call tries again, instead of returning the old set for the new device.
    celda.set = fendrix_raster::gpu::GpuPipelines::create(device, platform_gpu::TextureFormat::Rgba8Unorm);
    celda.device = device;
  }
  return celda.set;
}

// --- the wheel's node ----------------------------------------------------------------

namespace detail {

// Returns the key of the body whose centre is nearest among the circles that contain the point.
// With circles of radius 8 at (10, 10) and (16, 10), the point (14, 10) lies in both; the squared
// distances are 16 and 4, so the second wins.
std::optional<std::string> nearest_hit(const std::vector<velmor_render::draw::BodyHit>& hits, double x, double y) {
  const velmor_render::draw::BodyHit* mejor = nullptr;
  double mejor_d2 = 0.0;
  for (const auto& h : hits) {
    const double dx = x - h.x, dy = y - h.y;
    const double d2 = dx * dx + dy * dy;
    const double r = h.radius;
    // Squares are compared, so no root is needed. The edge counts as inside: 3 across and 4 down
    // from a centre of radius 5 gives 25, which is not greater than 25.
    if (d2 > r * r) continue;
    // The strict comparison lets the earlier body win when two are equally near.
    if (!mejor || d2 < mejor_d2) {
      mejor = &h;
      mejor_d2 = d2;
    }
  }
  if (!mejor) return std::nullopt;
  return mejor->key;
}

Vista wheel_node(velmor_render::draw::WheelDrawing drawing, float size, Color background, std::array<float, 2> pan) {
  // The click closure outlives this call, so it shares ownership of the hit list. The bodies are
  // moved out separately from the commands, which go to the canvas below.
  auto hits = std::make_shared<const std::vector<velmor_render::draw::BodyHit>>(std::move(drawing.hits.bodies));
  // A click that hits no body still sends WheelPick, with an empty key, so the message also
  // reports a click on empty space.
  Vista lienzo = velmor_canvas_fendrix::canvas_view_clickable_ex<Msg>(
      std::move(drawing.commands), size, background, {pan[0], pan[1], 1.0f},
      [hits](double x, double y) -> Msg { return ms::WheelPick{nearest_hit(*hits, x, y)}; });
  // A drag that also lets the press through as a click when it never moves.
  lienzo = std::move(lienzo).draggable_at(
      [](fc::DragPhase fase, float dx, float dy, float, float) -> std::optional<Msg> {
        if (fase != fc::DragPhase::Move) return std::nullopt;
        return ms::GraphicPan{dx, dy};
      });
  // The first two numbers are passed on as the menu's position and the last two are ignored. The
  // handler is set on the view in place, before it is moved out in the return.
  lienzo.raro().on_right_click_screen = fc::share<std::optional<Msg>(float, float, float, float)>(
      [](float x, float y, float, float) -> std::optional<Msg> { return ms::CtxOpen{x, y}; });
  // To a screen reader the wheel is a picture; its clicks are the pointer's.
  return std::move(lienzo).role(fc::Role::Image).aria_label(volka_localize::t("velmor-a11y-wheel"));
}

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::graficas
