/*
 * Builds the scrollable column of tool panels for one dock category. A catalogue indexed by panel
 * holds each one's title, category, row estimate and view function; dock_tool_content walks the
 * category's list and makes a section from each entry. The scroll range needs a height before
 * layout has run, so it is estimated from row counts and combined with the height recorded at an
 * earlier paint. Row counters and views therefore go in pairs: a tile that grows needs its counter
 * changed too.
 */
#include "velmor_app_fendrix/tools.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fendrix_layout/style.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "fendrix_widget_scroll/scroll.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/chrome/config.hpp"
#include "velmor_app_fendrix/chrome/rectificar.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::tools {

namespace {

namespace fl = fendrix_layout;
namespace mdl = model;
using mdl::Model;
using mdl::ToolCat;
using mdl::ToolPanel;
using fendrix_theme::Theme;
using Msg = mdl::Msg;

// Rounds up without forming a + b - 1, which could overflow: 48 over 20 gives 2 + 1 = 3. b must
// not be zero.
std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// Adds up the glyphs over every layer of the kind; without a source, layers from all sources
// count.
std::uint64_t glifos_de(const velmor_render::RenderModel& r, velmor_render::LayerKind kind,
                        std::optional<std::string_view> source) {
  std::uint64_t n = 0;
  for (const velmor_render::Layer& l : r.layers)
    if (l.kind == kind && (!source || l.source == *source)) n += l.glyphs.size();
  return n;
}

// At least 1, so a chart without natal bodies still reserves a row.
std::uint64_t cuerpos_natales(const Model& m) {
  return std::max<std::uint64_t>(glifos_de(m.render, velmor_render::LayerKind::Bodies, "natal"), 1);
}

// Wraps a constant as a function of the model, so fixed heights fit the same catalogue column as
// computed ones.
template <std::uint64_t N>
std::uint64_t fijas(const Model&) {
  return N;
}

// The list is counted up to kFilasAspectos entries, plus one further row.
std::uint64_t filas_aspectos(const Model& m) {
  return std::min<std::uint64_t>(m.render.aspect_summary.size(), view::kFilasAspectos) + 1;
}
std::uint64_t filas_uraniano(const Model& m) {
  return std::max<std::uint64_t>(m.render.uranian_groups.size(), 1);
}
// One 24-px row per body (the box graph's), in rows of 20, and its header.
std::uint64_t filas_box_graph(const Model& m) { return ceil_div(cuerpos_natales(m) * 24, 20) + 1; }
template <velmor_render::LayerKind K>
std::uint64_t filas_capa(const Model& m) {
  return std::max<std::uint64_t>(glifos_de(m.render, K, std::nullopt), 1);
}
// Four fixed rows plus the estimated lines of the reading, which is zero when the model has no
// cusps.
std::uint64_t filas_corpus(const Model& m) { return 4 + detail::filas_de_lectura(m.render); }
// One row per age and per trigger on top of 18 fixed ones, so the estimate grows with what the
// user enters.
std::uint64_t filas_rectificador(const Model& m) { return m.rect_ages.size() + m.triggers.size() + 18; }

Vista tile_carta(const Model& m, const Theme& t) { return view::tile_carta<Msg>(m, t); }
Vista tile_aspectos(const Model& m, const Theme& t) { return view::tile_aspectos<Msg>(m, t); }
Vista tile_cuerpos(const Model& m, const Theme& t) { return view::tile_cuerpos<Msg>(m.render, t); }
Vista tile_cualidades(const Model& m, const Theme& t) { return view::tile_cualidades<Msg>(m.render, t); }
Vista tile_uraniano(const Model& m, const Theme& t) { return view::tile_uraniano<Msg>(m.render.uranian_groups, t); }
Vista tile_box_graph(const Model& m, const Theme& t) { return view::tile_box_graph<Msg>(m.render, t); }
Vista tile_lotes(const Model& m, const Theme& t) {
  return view::tile_layer_glyphs<Msg>(m.render, 4, "lots", volka_localize::t("velmor-enable-lots"), t);
}
Vista tile_estrellas(const Model& m, const Theme& t) {
  return view::tile_layer_glyphs<Msg>(m.render, 5, "fixed_stars", volka_localize::t("velmor-enable-fixed-stars"), t);
}
Vista tile_puntos_medios(const Model& m, const Theme& t) {
  return view::tile_layer_glyphs<Msg>(m.render, 6, "midpoints", volka_localize::t("velmor-enable-midpoints"), t);
}
Vista tile_corpus(const Model& m, const Theme& t) {
  return view::tile_corpus<Msg>(m.render, t, view::EstadoRelato{m.relato, m.relato_error, m.relato_busy});
}
// The astronomy tiles hold their placeholder until the first state arrives.
template <Vista (*Ver)(const astroview::AstroState&, const Theme&)>
Vista tile_astro(const Model& m, const Theme& t) {
  // Ver is a template argument and not a captured value, so each instance is a plain function that
  // the catalogue can hold.
  return m.astro ? Ver(*m.astro, t) : astroview::calculando<Msg>(t);
}
Vista tile_rectificador(const Model& m, const Theme& t) { return chrome::rectificar::rectify_view(m, t); }
Vista tile_configuracion(const Model& m, const Theme& t) { return chrome::config::config_view(m, t); }

std::string_view titulo(ToolPanel p) { return mdl::kToolPanelTitle[static_cast<std::size_t>(p)]; }

// The catalogue's categories agree with the drawer order of kPanelesDe:
// each listed panel names its category and nothing else claims one.
consteval bool catalogo_coherente(const std::array<std::optional<ToolCat>, 19>& cats) {
  std::size_t listados = 0;
  for (std::size_t c = 0; c < mdl::kPanelesDe.size(); ++c)
    for (ToolPanel p : mdl::kPanelesDe[c]) {
      // The panel's numeric value is its index in cats, so a wrong or missing category stops the
      // check here.
      if (cats[static_cast<std::size_t>(p)] != static_cast<ToolCat>(c)) return false;
      ++listados;
    }
  // The loop above cannot see a panel that claims a category without being listed; comparing the
  // totals reveals it.
  std::size_t con_categoria = 0;
  for (const auto& c : cats) con_categoria += c ? 1 : 0;
  return listados == con_categoria;
}

// Indexed by the value of ToolPanel. The third entry, AspectosTopo, has no category and so must
// not appear in any drawer's list.
constexpr std::array<std::optional<ToolCat>, 19> kCategorias = {
    ToolCat::Principal,  ToolCat::Principal,  std::nullopt,        ToolCat::Principal,  ToolCat::Analisis,
    ToolCat::Analisis,   ToolCat::Analisis,   ToolCat::Analisis,   ToolCat::Analisis,   ToolCat::Analisis,
    ToolCat::Analisis,   ToolCat::Astronomia, ToolCat::Astronomia, ToolCat::Astronomia, ToolCat::Astronomia,
    ToolCat::Astronomia, ToolCat::Astronomia, ToolCat::Sistema,    ToolCat::Sistema};
// Moving a panel to another drawer without updating both tables fails to compile.
static_assert(catalogo_coherente(kCategorias));

Vista chevron(bool expanded, const Theme& theme) {
  Vista caja = Vista{}.with_children({});
  caja.children.push_back(glyphs::icon_view<Msg>(expanded ? glyphs::IconKind::ChevronDown : glyphs::IconKind::ChevronRight,
                                                 12.0f, view::rgba_de(theme.fg_muted)));
  // A fixed box that does not shrink keeps the titles aligned whichever way the arrow points.
  caja.style.size = {fl::Dimension::length(18.0f), fl::Dimension::length(28.0f)};
  caja.style.flex_shrink = 0.0f;
  caja.style.align_items = fl::AlignItems::Center;
  caja.style.justify_content = fl::JustifyContent::Center;
  return caja;
}

Vista cabecera_de_seccion(const detail::Panel& p, bool expanded, const Theme& theme) {
  Vista t = Vista{}.text_aligned(std::string(p.titulo), 12.0f, theme.fg_text, fendrix_text::TextAlign::Start);
  // Zero width with grow 1 gives the title whatever the arrow and padding leave, regardless of the
  // text's own length.
  t.style.size.width = fl::Dimension::percent(0.0f);
  t.style.flex_grow = 1.0f;
  Vista fila = Vista{}.with_children({});
  fila.children.push_back(chevron(expanded, theme));
  fila.children.push_back(std::move(t));
  fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(28.0f)};
  fila.style.padding.left = fl::LengthPercentage::length(6.0f);
  fila.style.padding.right = fl::LengthPercentage::length(8.0f);
  fila.style.align_items = fl::AlignItems::Center;
  fila.style.flex_shrink = 0.0f;
  // The accent argument is 0.3 when open and 0 when closed, which marks open sections.
  fila.painter = fendrix_widget_panel::panel_signature_painter(
      {theme.bg_panel_alt, theme.accent, 0.0, expanded ? 0.3f : 0.0f, 0.04f});
  fila.hover_background = theme.bg_row_hover;
  // The button role, the label and the click handler together are what enfocables looks for to
  // give this header a keyboard focus key.
  return std::move(fila)
      .role(fendrix_compositor::Role::Button)
      .aria_label(std::string(p.titulo))
      .aria_expanded(expanded)
      .with_on_click(mdl::msg::PanelToggle{p.panel});
}

Vista seccion(const detail::Panel& p, const Model& m, const Theme& theme) {
  const bool expanded = m.panel_expanded(p.panel);
  Vista card = Vista{}.with_children({});
  card.children.push_back(cabecera_de_seccion(p, expanded, theme));
  // The tile is built only when open, so a closed panel costs no more than its header.
  if (expanded) {
    Vista contenido = Vista{}.with_children({});
    contenido.children.push_back(p.tile(m, theme));
    contenido.style.flex_direction = fl::FlexDirection::Column;
    contenido.style.size.width = fl::Dimension::percent(1.0f);
    contenido.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
    // Without this the flex layout would squeeze the content to fit the pane instead of letting
    // the column overflow and scroll.
    contenido.style.flex_shrink = 0.0f;
    card.children.push_back(std::move(contenido));
  }
  card.style.flex_direction = fl::FlexDirection::Column;
  card.style.size.width = fl::Dimension::percent(1.0f);
  card.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
  card.style.flex_shrink = 0.0f;
  card.painter = fendrix_widget_panel::panel_signature_painter({theme.bg_panel, theme.accent, 8.0, 0.30117649f, 0.04f});
  card.corner_radius = 8.0;
  // Keeps the square header and the tile inside the card's rounded corners.
  card.clip_children = true;
  return card;
}

Vista cabecera_de_categoria(ToolCat cat, const Theme& theme) {
  Vista t = Vista{}.text_aligned(detail::titulo_de(cat), 10.0f, theme.fg_muted, fendrix_text::TextAlign::Start);
  t.style.size.width = fl::Dimension::percent(1.0f);
  Vista fila = Vista{}.with_children({});
  fila.children.push_back(std::move(t));
  // These 24 px plus the column's 4 px of padding above and below are the 32 that tools_content_h
  // starts from.
  fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(24.0f)};
  fila.style.padding.left = fl::LengthPercentage::length(10.0f);
  fila.style.padding.right = fl::LengthPercentage::length(8.0f);
  fila.style.align_items = fl::AlignItems::Center;
  fila.style.flex_shrink = 0.0f;
  fila.background = theme.bg_panel_alt;
  return fila;
}

}  // namespace

namespace detail {

// Looked up by the numeric value of ToolPanel, so the rows must stay in the enum's order, and the
// index into kCategorias must match the row. A new panel needs an entry here, in kCategorias and,
// if it has a category, in that drawer's list.
const std::array<Panel, 19> kCatalogo = {{
    {ToolPanel::Carta, titulo(ToolPanel::Carta), kCategorias[0], fijas<10>, tile_carta},
    {ToolPanel::Aspectos, titulo(ToolPanel::Aspectos), kCategorias[1], filas_aspectos, tile_aspectos},
    {ToolPanel::AspectosTopo, titulo(ToolPanel::AspectosTopo), kCategorias[2], filas_aspectos, tile_aspectos},
    {ToolPanel::Cuerpos, titulo(ToolPanel::Cuerpos), kCategorias[3], cuerpos_natales, tile_cuerpos},
    {ToolPanel::Cualidades, titulo(ToolPanel::Cualidades), kCategorias[4], fijas<12>, tile_cualidades},
    {ToolPanel::Uraniano, titulo(ToolPanel::Uraniano), kCategorias[5], filas_uraniano, tile_uraniano},
    {ToolPanel::BoxGraph, titulo(ToolPanel::BoxGraph), kCategorias[6], filas_box_graph, tile_box_graph},
    {ToolPanel::Lotes, titulo(ToolPanel::Lotes), kCategorias[7], filas_capa<velmor_render::LayerKind::Lots>, tile_lotes},
    {ToolPanel::EstrellasFijas, titulo(ToolPanel::EstrellasFijas), kCategorias[8],
     filas_capa<velmor_render::LayerKind::Stars>, tile_estrellas},
    {ToolPanel::PuntosMedios, titulo(ToolPanel::PuntosMedios), kCategorias[9],
     filas_capa<velmor_render::LayerKind::Midpoints>, tile_puntos_medios},
    {ToolPanel::Corpus, titulo(ToolPanel::Corpus), kCategorias[10], filas_corpus, tile_corpus},
    {ToolPanel::Cielo, titulo(ToolPanel::Cielo), kCategorias[11], fijas<12>, tile_astro<astroview::view_cielo<Msg>>},
    {ToolPanel::OrtoOcaso, titulo(ToolPanel::OrtoOcaso), kCategorias[12], fijas<12>,
     tile_astro<astroview::view_ortoocaso<Msg>>},
    {ToolPanel::Sundial, titulo(ToolPanel::Sundial), kCategorias[13], fijas<8>, tile_astro<astroview::view_sundial<Msg>>},
    {ToolPanel::Mareas, titulo(ToolPanel::Mareas), kCategorias[14], fijas<10>, tile_astro<astroview::view_mareas<Msg>>},
    {ToolPanel::Eclipses, titulo(ToolPanel::Eclipses), kCategorias[15], fijas<10>,
     tile_astro<astroview::view_eclipses<Msg>>},
    {ToolPanel::Efemerides, titulo(ToolPanel::Efemerides), kCategorias[16], fijas<14>,
     tile_astro<astroview::view_efemerides<Msg>>},
    {ToolPanel::Rectificador, titulo(ToolPanel::Rectificador), kCategorias[17], filas_rectificador, tile_rectificador},
    {ToolPanel::Configuracion, titulo(ToolPanel::Configuracion), kCategorias[18], fijas<22>, tile_configuracion},
}};

// Uses Unicode case mapping, so accented letters in a label are raised as well.
std::string titulo_de(ToolCat cat) {
  return platform_unicode::to_upper(mdl::kToolCatLabel[static_cast<std::size_t>(cat)]);
}

// Under the menu bar (30) and the dock drawer's own header (40) the column
// sits in, above the status line (22): without the header the last 40 px of
// a long panel stayed below the pane at the end of the scroll.
float viewport_h(float window_h) { return std::fmax(window_h - 30.0f - 22.0f - 40.0f, 60.0f); }

// Each phrase takes its wrapped lines, at least one even when empty, plus one more row: text
// filling two lines and part of a third counts 3 + 1 = 4. Length is in Unicode scalars, so an
// accented letter stored as two bytes counts once.
std::uint64_t filas_de_frases(std::span<const lectura::Frase> frases) {
  std::uint64_t n = 0;
  for (const lectura::Frase& f : frases)
    n += std::max<std::uint64_t>(ceil_div(platform_unicode::scalar_count(f.texto), kLetrasPorLinea), 1) + 1;
  return n;
}

std::uint64_t filas_de_lectura(const velmor_render::RenderModel& render) {
  const view::LecturaDelModelo l = view::leer_modelo(render);
  // Without cusps neither the chart's phrases nor the passing ones are counted.
  if (!l.con_cuspides) return 0;
  return filas_de_frases(l.carta) + filas_de_frases(l.pasando);
}

// A cast from float to integer is undefined outside the target's range, so the ends are handled
// first: NaN, zero and negatives give 0, too large gives the maximum, and 27.3 gives 27.
std::uint64_t a_u64(float x) {
  // 2^64 is the first f32 beyond the range; everything below it converts.
  constexpr float kTope = 18446744073709551616.0f;
  // The negated form is what catches NaN, which fails every ordered comparison.
  if (!(x > 0.0f)) return 0;
  if (x >= kTope) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

}  // namespace detail

std::uint64_t panel_rows(ToolPanel panel, const Model& m) {
  const std::size_t i = static_cast<std::size_t>(panel);
  // A value outside the catalogue counts as no rows instead of reading past the array.
  if (i >= detail::kCatalogo.size()) return 0;
  return detail::kCatalogo[i].filas(m);
}

std::uint64_t renglones(std::string_view text, float font_size) {
  // Assumes a 300 px line and letters half as wide as the font size: at 12 px that is 300 / 6 = 50
  // letters, so 120 letters take 3 lines. A size of zero divides to infinity, which a_u64 turns
  // into the maximum, giving one line. The lower bound of 1 keeps ceil_div from dividing by zero.
  const std::uint64_t k = std::max<std::uint64_t>(detail::a_u64(std::fmax(300.0f / (font_size * 0.5f), 1.0f)), 1);
  return std::max<std::uint64_t>(ceil_div(platform_unicode::scalar_count(text), k), 1);
}

// Mirrors the layout made in dock_tool_content, so sizes changed there must be changed here. Three
// closed panels give 32 + 3 · 34 = 134.
float tools_content_h(ToolCat cat, const Model& m) {
  float h = 32.0f;
  for (ToolPanel p : mdl::kPanelesDe[static_cast<std::size_t>(cat)]) {
    // The 28 px section header plus the column's 6 px gap.
    h += 34.0f;
    if (m.panel_expanded(p)) h += static_cast<float>(panel_rows(p, m)) * detail::kAltoFila + 22.0f;
  }
  return h;
}

float tools_scroll_h(ToolCat cat, const Model& m) {
  const std::size_t i = static_cast<std::size_t>(cat);
  // Reads 0 when the category has no recorded height, and the estimate then decides alone.
  const float medido = i < m.tools_alto.size() ? m.tools_alto[i].px() : 0.0f;
  // The larger value wins, so a column that was laid out taller than estimated can still be
  // scrolled to its foot.
  return std::max(tools_content_h(cat, m), medido);
}

namespace foco_teclado {

// Keyboard focus reaches every enabled button of the column. A key names
// the same button from frame to frame while the rows stand as they are:
// several house rows share "sí", so the name goes with how many buttons of
// that name come before it.
void enfocables(Vista& v, std::unordered_map<std::string, std::uint64_t>& vistos) {
  const auto& s = v.semantics;
  // A click handler may sit in on_click or among the rarer positional ones; a button with none of
  // them gets no key.
  const bool pulsable = v.on_click || (v.rare && (v.rare->on_click_at || v.rare->on_click_screen));
  if (s && s->role == fendrix_compositor::Role::Button && !s->disabled.value_or(false) && pulsable) {
    // The accessible label comes first, then the visible text; a button with neither shares the
    // empty name and is told apart by its count.
    const std::string nombre = s->label ? *s->label : v.text ? v.text->text : std::string();
    // A name seen for the first time starts at 0, and the post-increment hands the next one 1.
    const std::uint64_t n = vistos[nombre]++;
    // The zero byte separates name from count, so "a1" with 0 and "a" with 10 do not form the same
    // string.
    v.raro().focus_key = std::hash<std::string>{}(nombre + '\0' + std::to_string(n));
  }
  // Parents come before their children and children in order, with one shared map, so the counting
  // follows the tree's order across the whole column.
  for (Vista& c : v.children) enfocables(c, vistos);
}

}  // namespace foco_teclado

// Order matters here: the sections are assembled first, then the height recorder is attached and
// the focus keys are given, and only then is the column moved into the scroll area.
Vista dock_tool_content(ToolCat cat, const Model& m, const Theme& theme) {
  Vista columna = Vista{}.with_children({});
  const auto paneles = mdl::kPanelesDe[static_cast<std::size_t>(cat)];
  columna.children.reserve(paneles.size() + 1);
  columna.children.push_back(cabecera_de_categoria(cat, theme));
  // The drawer's list sets the order on screen; the catalogue is just looked up by panel value.
  for (ToolPanel p : paneles) columna.children.push_back(seccion(detail::kCatalogo[static_cast<std::size_t>(p)], m, theme));
  columna.style.flex_direction = fl::FlexDirection::Column;
  columna.style.size.width = fl::Dimension::percent(1.0f);
  columna.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
  // This padding and the gap below are part of the constants in tools_content_h.
  columna.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(4.0f));
  columna.style.gap.height = fl::LengthPercentage::length(6.0f);
  columna.style.flex_shrink = 0.0f;

  // The laid-out height is recorded while painting, for the next frame's
  // range and the update's clamp: the estimate alone leaves the foot of the
  // rectification panel and of the settings out of reach.
  if (const std::size_t i = static_cast<std::size_t>(cat); i < m.tools_alto.size()) {
    // The cell is captured by value because the painter runs after this function has returned.
    columna = std::move(columna).paint_with(
        [cell = m.tools_alto[i]](platform_vector_scene::Scene&, fendrix_text::Typesetter&,
                                 fendrix_compositor::PaintRect r) { cell.escribir(r.h); });
  }
  // A new map for each build restarts the counts at 0, which is what keeps the keys equal from
  // frame to frame.
  std::unordered_map<std::string, std::uint64_t> vistos;
  foco_teclado::enfocables(columna, vistos);
  const float v = detail::viewport_h(m.window_size[1]);
  const float h = tools_scroll_h(cat, m);
  // The stored offset may exceed the range after a panel closes or the window grows, so it is
  // limited again on each build. The same h and v go to scroll_y, so that offset and thumb agree.
  const float offset = fendrix_widget_scroll::clamp_offset(m.tools_scroll, h, v);
  fendrix_widget_scroll::ScrollPalette paleta;
  paleta.track = theme.bg_panel_alt;
  paleta.thumb = theme.border;
  paleta.thumb_hover = theme.accent;
  Vista area = fendrix_widget_scroll::scroll_y<Msg>(offset, h, v, std::move(columna), paleta, &Msg::ToolsScroll);

  Vista out = Vista{}.with_children({});
  out.children.push_back(std::move(area));
  // Zero height with grow 1 takes the space the dock has left. Together with the zero minimum size
  // below, it stops a long column from pushing the pane taller than the dock.
  out.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(0.0f)};
  out.style.flex_grow = 1.0f;
  out.style.flex_shrink = 1.0f;
  out.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
  out.background = theme.bg_panel;
  return out;
}

}  // namespace velmor_app_fendrix::tools
