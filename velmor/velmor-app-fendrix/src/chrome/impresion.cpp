/*
 * Lays out the printed chart sheet and the pane that previews it. print_page builds the sheet from
 * the chart, the render and the settings: the wheel, the aspect table under it and two blocks
 * pinned to the top corners, in the colours of the Print theme instead of the screen's. print_view
 * puts that sheet below two buttons, scales it to the width it gets and scrolls it. The sheet's
 * height is not measured but worked out by print_sheet_h, so a change to the row heights or to the
 * fixed parts of print_page has to be repeated there.
 */
#include "velmor_app_fendrix/chrome/impresion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <system_error>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fendrix_layout/style.hpp"
#include "platform_geometry/affine.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "fendrix_widget_scroll/scroll.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view/aspectos.hpp"
#include "velmor_app_fendrix/view/carta.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/wheel.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::impresion {

namespace {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace ms = model::msg;
using Msg = model::Msg;
using Vista = fc::View<Msg>;
using Color = fendrix_theme::Color;
using fendrix_text::TextAlign;

constexpr fl::Dimension kLleno = fl::Dimension::percent(1.0f);
constexpr fl::Dimension kAuto = fl::Dimension::automatic();
fl::Dimension px(float v) { return fl::Dimension::length(v); }
fl::LengthPercentage lp(float v) { return fl::LengthPercentage::length(v); }

// A left-aligned text in a box of its own, never shrunk.
Vista texto(std::string s, fl::Dimension w, fl::Dimension h, float size, const Color& c) {
  Vista t = Vista{}.text_aligned(std::move(s), size, c, TextAlign::Start);
  t.style.size = {w, h};
  t.style.flex_shrink = 0.0f;
  return t;
}

// A column of automatic height, 1 between rows, never shrunk.
Vista columna(std::vector<Vista> hijos, fl::Dimension w) {
  Vista c = Vista{}.with_children(std::move(hijos));
  c.style.flex_direction = fl::FlexDirection::Column;
  c.style.size = {w, kAuto};
  // With the 14 of a fila14 row this gap makes 15 a row, the figure print_sheet_h counts with.
  c.style.gap = {lp(1.0f), lp(1.0f)};
  c.style.flex_shrink = 0.0f;
  return c;
}

// A row of the angles block or of the aspect table: 14 high, 3 between items.
Vista fila14(std::vector<Vista> hijos) {
  Vista f = Vista{}.with_children(std::move(hijos));
  f.style.size = {kAuto, px(14.0f)};
  f.style.gap = {lp(3.0f), lp(3.0f)};
  f.style.align_items = fl::AlignItems::Center;
  f.style.flex_shrink = 0.0f;
  return f;
}

// A wrapper of automatic size that takes no room in the column, pinned 14
// from the top and 12 from the left or right edge.
Vista esquina(Vista bloque, bool derecha) {
  // The position goes on a wrapper, so the block inside keeps the size and style it was built
  // with.
  Vista w = Vista{}.with_children({});
  w.children.push_back(std::move(bloque));
  w.style.position = fl::Position::Absolute;
  w.style.inset.top = px(14.0f);
  if (derecha) w.style.inset.right = px(12.0f);
  else w.style.inset.left = px(12.0f);
  return w;
}

// Centres a square canvas in a row of full width. The canvas has no pan, takes the zoom that
// rueda_de_hoja worked out and stands on white whatever the theme.
Vista rueda(const velmor_render::RenderModel& render, const model::VelmorConfig& cfg,
            const velmor_render::palette::Palette& pal) {
  RuedaDeHoja r = rueda_de_hoja(render, cfg, pal);
  Vista lienzo = velmor_canvas_fendrix::canvas_view_ex<Msg>(std::move(r.comandos), kWheelSide,
                                                            Color{1.0f, 1.0f, 1.0f, 1.0f},
                                                            velmor_canvas_fendrix::ViewParams{0.0f, 0.0f, r.zoom});
  lienzo.style.size = {kLleno, kLleno};
  Vista caja = Vista{}.with_children({});
  caja.children.push_back(std::move(lienzo));
  // The canvas fills this box, so the fixed side and the zero shrink are what hold the wheel at
  // kWheelSide.
  caja.style.size = {px(kWheelSide), px(kWheelSide)};
  caja.style.flex_shrink = 0.0f;
  Vista f = Vista{}.with_children({});
  f.children.push_back(std::move(caja));
  f.style.size = {kLleno, px(kWheelSide)};
  f.style.flex_shrink = 0.0f;
  f.style.align_items = fl::AlignItems::Center;
  f.style.justify_content = fl::JustifyContent::Center;
  return f;
}

// Name, place, date and coordinates. An empty name or a missing place gets a default text, so the
// block keeps its four lines.
Vista cabecera(const velmor_model::Chart& chart, const fendrix_theme::Theme& th) {
  const velmor_model::StoredBirthData& b = chart.birth_data;
  std::vector<Vista> h;
  h.push_back(texto(chart.label.empty() ? std::string("Carta natal") : chart.label, kLleno, px(16.0f), 12.0f,
                    th.fg_text));
  h.push_back(texto(b.birthplace_label ? *b.birthplace_label : volka_localize::t("velmor-no-place"), kLleno,
                    px(13.5f), 9.5f, th.fg_muted));
  h.push_back(texto(view::texto_fecha(b), kLleno, px(13.5f), 9.5f, th.fg_muted));
  h.push_back(texto(view::texto_coordenadas(b.latitude_deg, b.longitude_deg), kLleno, px(13.5f), 9.5f, th.fg_muted));
  return columna(std::move(h), px(156.0f));
}

Vista angulos(const velmor_render::RenderModel& render, const fendrix_theme::Theme& th,
              const velmor_render::palette::Palette& pal) {
  // Labels are matched to render.angles by index, so the angles have to come in this order.
  static constexpr std::string_view kEtiquetas[4] = {"Asc", "MC", "Dc", "IC"};
  std::vector<Vista> h;
  h.push_back(texto(volka_localize::t("velmor-angles"), kLleno, px(15.0f), 11.0f, th.accent));
  for (std::size_t i = 0; i < 4; ++i) {
    const double a = render.angles[i];
    // The key of the sign that holds the angle picks both the glyph and its colour.
    const std::string_view signo = view::sign_key(a);
    std::vector<Vista> c;
    c.push_back(texto(std::string(kEtiquetas[i]), px(26.0f), kAuto, 11.0f, th.fg_text));
    c.push_back(texto(view::pos_en_signo(a), px(52.0f), kAuto, 11.0f, th.fg_muted));
    c.push_back(glyphs::sign_view<Msg>(signo, 14.0f, view::rgba_de(view::color_vista(pal.sign(signo)))));
    h.push_back(fila14(std::move(c)));
  }
  return columna(std::move(h), px(120.0f));
}

// Strength of a row: 1 − orb / 8 of its natal orb, else its topocentric one,
// held to 0.15 … 1; 0.15 without an orb.
double fuerza(const view::AspRow& r) {
  const std::optional<double> x = r.orb_geo ? r.orb_geo : r.orb_topo;
  if (!x) return 0.15;
  // An orb of 0 gives 1 and an orb of 2 gives 0.75; from 6.8 upwards the floor of 0.15 holds.
  return std::clamp(1.0 - *x / 8.0, 0.15, 1.0);
}

// One row of the table: a strength bar, the aspect's glyph, the two bodies and the natal and
// topocentric orbs. lons is built once by tabla and shared by its rows.
Vista fila_aspecto(const view::AspRow& r, const std::unordered_map<std::string, float>& lons,
                   const fendrix_theme::Theme& th, const velmor_render::palette::Palette& pal) {
  // A body without a longitude is passed on as an empty optional, not as 0, which would be a real
  // position.
  auto lon_de = [&](const std::string& k) -> std::optional<double> {
    const auto it = lons.find(k);
    if (it == lons.end()) return std::nullopt;
    return it->second;
  };
  const double s = fuerza(r);
  Color color = view::color_vista(pal.aspect(r.aspect));
  float ancho = 4.0f;
  // In mono the width shows the strength: 0.75 gives 3.25 and the floor of 0.15 gives 1.45, at
  // full opacity. In colour the width stays 4 and the opacity shows it, held to at least 0.4 so
  // that weak rows remain visible.
  if (pal.mono) {
    ancho = 1.0f + 3.0f * static_cast<float>(std::min(s, 1.0));
    color.a = 1.0f;
  } else {
    color.a = static_cast<float>(std::max(s, 0.4));
  }
  Vista barra;
  barra.style.size = {px(ancho), px(10.0f)};
  barra.style.flex_shrink = 0.0f;
  barra.corner_radius = 2.0;
  barra.background = color;
  // A strength above 0.55 means an orb under 3.6. Both orb columns take this one tone, which comes
  // from the natal orb when there is one.
  const Color orbe = s > 0.55 ? th.fg_text : th.fg_muted;
  std::vector<Vista> c;
  c.push_back(std::move(barra));
  c.push_back(glyphs::aspect_view_pal<Msg>(r.aspect, 16.0f, pal));
  c.push_back(view::print_body_sign<Msg>(r.body_a, lon_de(r.body_a), th, pal));
  c.push_back(view::print_body_sign<Msg>(r.body_b, lon_de(r.body_b), th, pal));
  c.push_back(texto(view::asp_orb_text(r.orb_geo), px(40.0f), kAuto, 10.0f, orbe));
  c.push_back(texto(view::asp_orb_text(r.orb_topo), px(40.0f), kAuto, 10.0f, orbe));
  return fila14(std::move(c));
}

// Shows at most kMaxRows rows, down the left column first and then down the right, so the sorted
// order reads by columns. The left one takes the odd row: 7 rows split into 4 and 3. print_sheet_h
// repeats both the limit and the split.
Vista tabla(const std::vector<view::AspRow>& filas, const velmor_render::RenderModel& render,
            const fendrix_theme::Theme& th, const velmor_render::palette::Palette& pal) {
  const std::size_t n = std::min(filas.size(), kMaxRows);
  const std::size_t izquierda = n - n / 2;
  const auto lons = view::body_lons(render);
  std::vector<Vista> a, b;
  for (std::size_t i = 0; i < n; ++i) (i < izquierda ? a : b).push_back(fila_aspecto(filas[i], lons, th, pal));
  Vista t = Vista{}.with_children({});
  t.children.push_back(columna(std::move(a), kAuto));
  t.children.push_back(columna(std::move(b), kAuto));
  t.style.size = {kLleno, kAuto};
  t.style.justify_content = fl::JustifyContent::SpaceBetween;
  t.style.flex_shrink = 0.0f;
  return t;
}

// etiqueta is used twice: passed on as the visible text first, then moved into the accessible
// label, so these two steps cannot change places.
Vista boton(std::string etiqueta, float alto, float size, Msg mensaje, const fendrix_theme::Theme& theme) {
  Vista b = Vista{}.with_children({});
  b.children.push_back(Vista{}.text_aligned(etiqueta, size, theme.fg_text, TextAlign::Center));
  b.style.size = {px(190.0f), px(alto)};
  b.style.margin.bottom = px(10.0f);
  b.style.flex_shrink = 0.0f;
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = 4.0;
  b.background = theme.bg_button;
  b.hover_background = theme.bg_button_hover;
  return std::move(b).role(fc::Role::Button).aria_label(std::move(etiqueta)).with_on_click(std::move(mensaje));
}

}  // namespace

// Gives the bounds of the text at index i as left, top, right, bottom. i has to be in range and
// point to a Text command; std::get throws for another kind.
Caja caja_de_texto(std::span<const velmor_render::draw::DrawCommand> comandos, std::size_t i) {
  using velmor_render::draw::DrawCommand;
  const auto& t = std::get<DrawCommand::Text>(comandos[i].value);
  // A coordinate label stands on its box, drawn just before it.
  if (i > 0) {
    // A shape with four points counts as the label's box only if its bounds hold the text's own
    // point; otherwise the estimate below is used.
    if (const auto* p = std::get_if<DrawCommand::Polygon>(&comandos[i - 1].value); p != nullptr && p->points.size() == 4) {
      const auto [xmin, xmax] = std::minmax({p->points[0].first, p->points[1].first, p->points[2].first, p->points[3].first});
      const auto [ymin, ymax] =
          std::minmax({p->points[0].second, p->points[1].second, p->points[2].second, p->points[3].second});
      if (t.x >= xmin && t.x <= xmax && t.y >= ymin && t.y <= ymax) return {xmin, ymin, xmax, ymax};
    }
  }
  // Others by the wheel's own measure of its sans-serif: 0.6 of the size a
  // letter, the size high.
  std::size_t letras = 0;
  // Counts letters by skipping UTF-8 continuation bytes, which start with the bits 10, so "é"
  // counts once though it takes two bytes.
  for (const char c : t.text) letras += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  // Half the width, as the text is taken to be centred on its point: 4 letters at size 10 reach 12
  // to each side, and 5 up and down.
  const float media = 0.3f * t.size * static_cast<float>(letras);
  return {t.x - media, t.y - 0.5f * t.size, t.x + media, t.y + 0.5f * t.size};
}

// Composes the wheel with the rotation and display switches of the settings, without focus or
// halo, and then finds the zoom at which its texts fit the square.
RuedaDeHoja rueda_de_hoja(const velmor_render::RenderModel& render, const model::VelmorConfig& cfg,
                          const velmor_render::palette::Palette& pal) {
  velmor_render::draw::CompositionOpts o;
  o.focus = std::nullopt;
  o.palette = pal;
  o.size = kWheelSide;
  o.rotation = cfg.rot_offset_deg;
  o.scale = 1.0f;
  o.show_bodies = true;
  o.show_angles = cfg.asc_cross;
  o.show_coordinates = cfg.coord_labels;
  o.show_minor_aspects = cfg.minor_aspects;
  o.halo = false;
  RuedaDeHoja out{velmor_render::draw::compose_wheel_with_hits(render, o).commands, 1.0f};
  // A label the wheel placed past its square (a crowded wheel pushes cusp
  // labels outwards) would be cut by the sheet's edge: the wheel is drawn
  // just small enough, about its centre, for every text to stay inside.
  const float c = 0.5f * kWheelSide;
  // Starting from half the side less 1 keeps the divisor from falling below the dividend further
  // down, so the wheel is shrunk or left as it is, never enlarged.
  float alcance = c - 1.0f;
  for (std::size_t i = 0; i < out.comandos.size(); ++i) {
    if (!std::holds_alternative<velmor_render::draw::DrawCommand::Text>(out.comandos[i].value)) continue;
    const Caja b = caja_de_texto(out.comandos, i);
    // Keeps the farthest reach of a text from the centre, to the left, right, top or bottom.
    alcance = std::max({alcance, c - b.x0, b.x1 - c, c - b.y0, b.y1 - c});
  }
  // With half a side of 300, say, and a label reaching 330, the zoom is 299 / 330, about 0.906,
  // which brings that label back to 299. When no text goes past the starting value the zoom is
  // exactly 1.
  out.zoom = (c - 1.0f) / alcance;
  return out;
}

// Works on a copy of the theme registered as "Print", which has to exist. Mono turns the muted
// tone to opaque black and leaves the other colours as they are.
fendrix_theme::Theme print_theme(bool mono) {
  fendrix_theme::Theme t = *fendrix_theme::Theme::by_name("Print");
  if (mono) t.fg_muted = Color{0.0f, 0.0f, 0.0f, 1.0f};
  return t;
}

Vista print_page(const velmor_model::Chart& chart, const velmor_render::RenderModel& render,
                 const model::VelmorConfig& settings) {
  const fendrix_theme::Theme th = print_theme(settings.sheet_mono);
  const velmor_render::palette::Palette pal = view::paleta_hoja(settings.sheet_mono);
  // print_sheet_h counts the rows of this same summary, so the render given to it has to be the
  // one drawn here.
  const std::vector<view::AspRow> filas = view::asp_rows_sorted(render.aspect_summary);

  Vista titulo = texto("Aspectos", kLleno, px(16.0f), 11.0f, th.accent);
  titulo.style.margin.top = px(6.0f);

  Vista page = Vista{}.with_children({});
  page.children.reserve(5);
  page.children.push_back(rueda(render, settings, pal));
  page.children.push_back(std::move(titulo));
  if (filas.empty())
    page.children.push_back(texto(volka_localize::t("velmor-empty"), kLleno, px(15.0f), 11.0f, th.fg_muted));
  else
    page.children.push_back(tabla(filas, render, th, pal));
  // The corner blocks come after the wheel so that they lie over it. Being absolute, they take no
  // place in the column and add nothing to the height that print_sheet_h counts.
  page.children.push_back(esquina(cabecera(chart, th), false));
  page.children.push_back(esquina(angulos(render, th, pal), true));
  page.style.flex_direction = fl::FlexDirection::Column;
  page.style.size = {px(kPageW), kAuto};
  // The sheet grows with its table but keeps this least height; print_sheet_h applies the same
  // floor.
  page.style.min_size = {px(kPageW), px(kPageMinH)};
  page.style.padding = fl::Edges<fl::LengthPercentage>::all(lp(8.0f));
  page.style.gap = {lp(6.0f), lp(6.0f)};
  page.style.flex_shrink = 0.0f;
  page.background = th.bg_app;
  return page;
}

Vista print_page(const model::Model& m, const velmor_render::RenderModel& render,
                 const model::VelmorConfig& settings) {
  return print_page(m.chart, render, settings);
}

Vista print_page_content(const model::Model& m) { return print_page(m, m.render, m.cfg); }

// Works out the height from the number of rows: 15 for each row of the left column, the longer
// one, and 662 for the rest, with kPageMinH as the floor. 7 rows put 4 on the left, so 60 + 662 =
// 722 unless the floor is higher.
float print_sheet_h(const velmor_render::RenderModel& render) {
  const std::size_t k = std::min(view::asp_rows_sorted(render.aspect_summary).size(), kMaxRows);
  const std::size_t c = k - k / 2;
  return std::max(15.0f * static_cast<float>(c) + 640.0f + 22.0f, kPageMinH);
}

// Takes 142 off the window's height and keeps at least 80: 900 gives 758, while 200 would give 58
// and gives 80. print_fit_of falls back on it when it has no usable central area.
float print_viewport_h(float window_height) { return std::max(window_height - 30.0f - 30.0f - 22.0f - 60.0f, 80.0f); }

// The scale goes by width alone, so a long sheet scrolls instead of shrinking further. It stays
// between kPrintMinScale and 1, so a wide pane does not enlarge the page.
PrintFit print_fit(float pane_w, float pane_h, float sheet_h) {
  PrintFit f;
  f.scale = std::clamp((pane_w - kPrintBarRoom) / kPageW, kPrintMinScale, 1.0f);
  // std::clamp bounds an infinite value but hands a NaN back unchanged; this catches the NaN.
  if (!std::isfinite(f.scale)) f.scale = 1.0f;
  f.content_h = sheet_h * f.scale;
  f.viewport_h = std::max(pane_h, 1.0f);
  return f;
}

// Works out the fit from the model, without a layout pass; the builder in print_view gets its own
// from the size it is laid out at.
PrintFit print_fit_of(const model::Model& m) {
  std::optional<model::Rect4> area;
  // A std::system_error from leer counts as having no area, and the fit then comes from the
  // window's height.
  try {
    if (m.center_rect) area = m.center_rect->leer();
  } catch (const std::system_error&) {
    area.reset();
  }
  // An area of 0.5 or less in either direction counts as none. The 16 is the pane's padding, 8 on
  // each side.
  if (area && area->w > 0.5f && area->h > 0.5f)
    return print_fit(area->w - 16.0f, area->h - kPrintPaneChrome, print_sheet_h(m.render));
  return {1.0f, print_sheet_h(m.render), print_viewport_h(m.window_size[1])};
}

// The page scaled to the width the pane gives it and scrolled vertically to
// its foot: the pane reads its own laid-out size (a layout builder), so a
// central area narrowed by both docks shows the whole page, smaller.
Vista print_view(const model::Model& m, const fendrix_theme::Theme& theme) {
  // The page is built here but scaled in the builder, where the room is known. The shared pointer
  // lets the builder's const call operator still move the page out.
  auto pagina = std::make_shared<Vista>(print_page(m, m.render, m.cfg));
  const fendrix_widget_scroll::ScrollPalette estilo{theme.bg_panel_alt, theme.border, theme.accent, 10.0f, 48.0f,
                                                    0.55f};
  Vista host;
  // No height of its own and a grow of 1 give host the room the buttons leave. The zero minimum
  // lets it be smaller than the sheet, which then scrolls inside it.
  host.style.size = {kLleno, fl::Dimension::percent(0.0f)};
  host.style.flex_grow = 1.0f;
  host.style.flex_shrink = 1.0f;
  host.style.min_size = {px(0.0f), px(0.0f)};
  host.style.flex_direction = fl::FlexDirection::Column;
  host.raro().layout_builder = fc::share<Vista(float, float)>(
      [pagina, alto = print_sheet_h(m.render), scroll = m.print_scroll, estilo](float w, float h) -> Vista {
        // Each frame's tree is built afresh, so its builder runs once.
        Vista hoja = pagina ? std::move(*pagina) : Vista{};
        const PrintFit f = print_fit(w, h, alto);
        Vista caja = Vista{}.with_children({});
        // The transform scales the drawing, while hoja keeps its full width in the layout through
        // its min_size and zero shrink. caja therefore carries the scaled size for centring and
        // scrolling, and the origin at the top left corner makes the drawing start where caja
        // does.
        hoja.raro().transform = platform_geometry::Affine::scale(f.scale, f.scale);
        hoja.raro().transform_origin = std::array<double, 4>{0.0, 0.0, 0.0, 0.0};
        caja.children.push_back(std::move(hoja));
        caja.style.size = {px(kPageW * f.scale), px(f.content_h)};
        caja.style.flex_shrink = 0.0f;
        Vista contenido = Vista{}.with_children({});
        contenido.children.push_back(std::move(caja));
        contenido.style.flex_direction = fl::FlexDirection::Column;
        contenido.style.size = {kLleno, kAuto};
        contenido.style.align_items = fl::AlignItems::Center;
        // The stored offset may come from a longer sheet or a lower viewport, so it is brought
        // into range for the present heights first.
        return fendrix_widget_scroll::scroll_y<Msg>(fendrix_widget_scroll::clamp_offset(scroll, f.content_h, f.viewport_h),
                                                    f.content_h, f.viewport_h, std::move(contenido), estilo,
                                                    &Msg::PrintScroll);
      });

  Vista pane = Vista{}.with_children({});
  pane.children.reserve(3);
  pane.children.push_back(boton("Imprimir hoja…", 30.0f, 13.0f, ms::PrintSheet{}, theme));
  // The label names the mode a press switches to, not the present one.
  pane.children.push_back(boton(volka_localize::t(m.cfg.sheet_mono ? "velmor-sheet-to-color" : "velmor-sheet-to-bw"),
                                26.0f, 12.0f, ms::SheetMonoToggle{}, theme));
  pane.children.push_back(std::move(host));
  pane.style.flex_direction = fl::FlexDirection::Column;
  pane.style.size = {kLleno, kLleno};
  pane.style.padding = {lp(8.0f), lp(8.0f), lp(12.0f), lp(8.0f)};
  pane.style.align_items = fl::AlignItems::Center;
  pane.style.justify_content = fl::JustifyContent::Start;
  return pane;
}

// Puts a caption above its graphic in a rounded panel. The 16 added to width makes up for the
// padding of 8 on each side, so a graphic of that width fits.
Vista tile_cell_panel(Vista caption, Vista graphic, const fendrix_theme::Theme& theme, float width) {
  Vista panel = Vista{}.with_children({});
  panel.children.push_back(std::move(caption));
  panel.children.push_back(std::move(graphic));
  panel.style.flex_direction = fl::FlexDirection::Column;
  panel.style.size = {fl::Dimension::length(width + 16.0f), fl::Dimension::automatic()};
  panel.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(8.0f));
  panel.style.gap = {fl::LengthPercentage::length(6.0f), fl::LengthPercentage::length(6.0f)};
  panel.style.align_items = fl::AlignItems::Center;
  panel.style.flex_shrink = 0.0f;
  panel.corner_radius = 8.0;
  panel.clip_children = true;
  panel.painter = fendrix_widget_panel::panel_signature_painter({theme.bg_panel, theme.accent, 8.0, 0.3011765f, 0.04f});
  return panel;
}

}  // namespace velmor_app_fendrix::chrome::impresion
