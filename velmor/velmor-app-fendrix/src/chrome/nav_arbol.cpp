#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_layout/style.hpp"
#include "fendrix_text/draw.hpp"
#include "fendrix_widget_scroll/scroll.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "fendrix_widget_tree/tree.hpp"
#include "velmor_app_fendrix/chrome/nav.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::nav {

namespace {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace ms = model::msg;
using model::Msg;
using Vista = fc::View<Msg>;
using Color = fendrix_theme::Color;
using glyphs::IconKind;
using fendrix_text::TextAlign;

fl::Dimension px(float v) { return fl::Dimension::length(v); }
fl::LengthPercentage lp(float v) { return fl::LengthPercentage::length(v); }

Vista glifo(IconKind kind, float size, const Color& c) { return glyphs::icon_view<Msg>(kind, size, view::rgba_de(c)); }

// A button's text: one line at the start, giving way (cut short) before the
// glyph does in a narrow drawer. A text is drawn from the top of its box, so
// the box keeps the text's own height and the button's row centres it.
Vista rotulo(std::string s, float size, const Color& c) {
  Vista t = Vista{}.text_aligned(std::move(s), size, c, TextAlign::Start).ellipsis(1);
  t.style.max_size.height = px(22.0f);
  t.style.min_size.width = px(0.0f);
  t.style.flex_shrink = 1.0f;
  return t;
}

// One button of the header row.
Vista nav_header(std::string texto, IconKind kind, Msg msg, const fendrix_theme::Theme& th) {
  Vista b = Vista{}.with_children({});
  b.children.push_back(glifo(kind, 13.0f, th.fg_muted));
  b.children.push_back(rotulo(texto, 10.5f, th.fg_muted));
  b.style.size.height = px(22.0f);
  b.style.padding.left = lp(4.0f);
  b.style.padding.right = lp(5.0f);
  b.style.gap = {lp(3.0f), lp(3.0f)};
  b.style.align_items = fl::AlignItems::Center;
  b.style.flex_shrink = 0.0f;
  b.corner_radius = 4.0;
  b.hover_background = th.bg_row_hover;
  b.on_click = std::move(msg);
  return std::move(b).role(fc::Role::Button).aria_label(texto);
}

// The toolbar's buttons. A disabled one is drawn muted and has no click: the
// message is never made, so update cannot act on a missing selection.
Vista nav_toolbar(std::string texto, Msg msg, bool enabled, const fendrix_theme::Theme& th) {
  Vista b = Vista{}.with_children({});
  b.children.push_back(glifo(IconKind::Plus, 13.0f, enabled ? th.accent : th.fg_muted));
  b.children.push_back(rotulo(texto, 11.0f, enabled ? th.fg_text : th.fg_muted));
  b.style.size.height = px(22.0f);
  b.style.padding.left = lp(3.0f);
  b.style.padding.right = lp(5.0f);
  b.style.align_items = fl::AlignItems::Center;
  b.style.min_size.width = px(0.0f);
  // The seven buttons want more than a 232-px drawer: the text buttons give
  // way, and what they cannot show is cut at their own edge, not drawn over
  // the next one.
  b.clip_children = true;
  b.corner_radius = 4.0;
  if (enabled) {
    b.hover_background = th.bg_row_hover;
    b.on_click = std::move(msg);
  }
  return std::move(b).role(fc::Role::Button).aria_label(texto).aria_disabled(!enabled);
}

// A 24 × 22 button holding a drawing: no text on screen, so the label is
// what a screen reader says.
Vista boton_de_dibujo(Vista dibujo, std::string_view nombre, Msg msg, bool enabled, const fendrix_theme::Theme& th) {
  Vista b = Vista{}.with_children({});
  b.children.push_back(std::move(dibujo));
  b.style.size = {px(24.0f), px(22.0f)};
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.style.flex_shrink = 0.0f;
  b.corner_radius = 4.0;
  if (enabled) {
    b.hover_background = th.bg_row_hover;
    b.on_click = std::move(msg);
  }
  return std::move(b).role(fc::Role::Button).aria_label(nombre).aria_disabled(!enabled);
}

// The icon form.
Vista nav_toolbar(IconKind kind, std::string_view nombre, Msg msg, bool enabled, bool destructive,
                  const fendrix_theme::Theme& th) {
  const Color& c = !enabled ? th.fg_muted : destructive ? th.fg_destructive : th.fg_text;
  return boton_de_dibujo(glifo(kind, 15.0f, c), nombre, std::move(msg), enabled, th);
}

Vista cabecera(const fendrix_theme::Theme& th) {
  Vista titulo = Vista{}.text_aligned("Datos", 12.0f, th.fg_text, TextAlign::Start).ellipsis(1);
  titulo.style.min_size.width = px(0.0f);
  titulo.style.flex_grow = 1.0f;
  titulo.style.flex_shrink = 1.0f;
  Vista fila = Vista{}.with_children({});
  fila.children.push_back(std::move(titulo));
  fila.children.push_back(nav_header("Abrir", IconKind::FolderOpen, ms::GroupImportRequest{}, th));
  fila.children.push_back(nav_header("Guardar", IconKind::Save, ms::GroupExportRequest{}, th));
  fila.style.size = {fl::Dimension::percent(1.0f), px(28.0f)};
  fila.style.padding.left = lp(8.0f);
  fila.style.padding.right = lp(5.0f);
  fila.style.align_items = fl::AlignItems::Center;
  fila.style.flex_shrink = 0.0f;
  fila.background = th.bg_panel;
  return fila;
}

// The icon form of a text button: the kind's own drawing (faded when it
// cannot act), the text its tool tip and its accessible name.
Vista nav_toolbar_icono(Vista icono, const std::string& texto, Msg msg, bool enabled, const fendrix_theme::Theme& th) {
  Vista b = boton_de_dibujo(std::move(icono), texto, std::move(msg), enabled, th);
  b.alpha = enabled ? std::nullopt : std::optional<float>(0.45f);
  return std::move(b).tooltip(texto);
}

// The drawer's width on the side that holds the tree: the panel's own.
float ancho_del_cajon(const model::Model& m) {
  const bool izquierda = std::find(m.dock_left.begin(), m.dock_left.end(), model::DockItem::Arbol) != m.dock_left.end();
  return (izquierda ? m.left_sidebar : m.right_sidebar).width;
}

// What the toolbar wants with the three text buttons: its padding and
// gaps, the four icon buttons and each text button's glyph, padding and text.
float ancho_con_textos(std::span<const std::string> textos) {
  float w = 12.0f + 6.0f * 2.0f + 4.0f * 24.0f;
  for (const std::string& t : textos) w += 3.0f + 13.0f + 5.0f + fendrix_text::text_width(t, 11.0f);
  return w;
}

Vista barra(const model::Model& m, const fendrix_theme::Theme& th) {
  const bool sel = m.selected.has_value();
  const std::array<std::string, 3> textos{"grupo", "contacto", volka_localize::t("velmor-tile-carta")};
  // A drawer too narrow for the words shows the three as drawings with
  // their names as tool tips, rather than words cut mid-letter.
  const bool iconos = ancho_con_textos(textos) > ancho_del_cajon(m);
  Vista fila = Vista{}.with_children({});
  fila.children.reserve(7);
  if (iconos) {
    fila.children.push_back(nav_toolbar_icono(glyphs::group_icon_view<Msg>(17.0f), textos[0], ms::NavNewGroup{}, true, th));
    fila.children.push_back(
        nav_toolbar_icono(glyphs::contact_icon_view<Msg>(17.0f), textos[1], ms::ContactNew{}, true, th));
    fila.children.push_back(nav_toolbar_icono(
        glyphs::chart_kind_colored<Msg>(velmor_model::ChartKind::Natal, 17.0f), textos[2], ms::ChartNew{}, sel, th));
  } else {
    fila.children.push_back(nav_toolbar(textos[0], ms::NavNewGroup{}, true, th));
    fila.children.push_back(nav_toolbar(textos[1], ms::ContactNew{}, true, th));
    fila.children.push_back(nav_toolbar(textos[2], ms::ChartNew{}, sel, th));
  }
  fila.children.push_back(nav_toolbar(IconKind::Pencil, "Renombrar", ms::RenameStart{}, sel, false, th));
  fila.children.push_back(nav_toolbar(IconKind::Scissors, "Cortar", ms::NavCut{}, sel, false, th));
  fila.children.push_back(nav_toolbar(IconKind::Clipboard, "Pegar", ms::NavPaste{}, m.cut_key.has_value(), false, th));
  fila.children.push_back(nav_toolbar(IconKind::Trash, "Eliminar", ms::NavDelete{}, sel, true, th));
  fila.style.size = {fl::Dimension::percent(1.0f), px(28.0f)};
  fila.style.padding = {lp(6.0f), lp(6.0f), lp(3.0f), lp(3.0f)};
  fila.style.gap = {lp(2.0f), lp(2.0f)};
  fila.style.align_items = fl::AlignItems::Center;
  fila.style.flex_shrink = 0.0f;
  fila.background = th.bg_panel_alt;
  return fila;
}

// The "Nueva" pill of the library's root "Cartas" group.
Vista pildora(const std::string& key, const fendrix_theme::Theme& th) {
  Vista t = Vista{}.with_text("Nueva", 10.5f, th.bg_app);
  Vista b = Vista{}.with_children({});
  b.children.push_back(glifo(IconKind::Plus, 11.0f, th.bg_app));
  b.children.push_back(std::move(t));
  b.style.size.height = px(20.0f);
  b.style.padding.left = lp(7.0f);
  b.style.padding.right = lp(9.0f);
  b.style.gap = {lp(3.0f), lp(3.0f)};
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = 10.0;
  b.background = th.accent;
  b.hover_background = th.bg_selected;
  b.on_click = ms::NavNewChart{key};
  return std::move(b).role(fc::Role::Button).aria_label("Nueva");
}

// The row's plus: a new chart in the row's group or contact, named for a
// screen reader after the row.
Vista mas(const std::string& key, const std::string& nombre, const fendrix_theme::Theme& th) {
  Vista b = Vista{}.with_children({});
  b.children.push_back(glifo(IconKind::Plus, 13.0f, th.accent));
  b.style.size = {px(20.0f), px(20.0f)};
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = 5.0;
  b.hover_background = th.bg_row_hover;
  b.on_click = ms::NavNewChart{key};
  return std::move(b).role(fc::Role::Button).aria_label(
      volka_localize::t_args("velmor-a11y-new-chart-in", {{"nombre", nombre}}));
}

Vista etiqueta_de_tipo(std::optional<velmor_model::ChartKind> kind, const fendrix_theme::Theme& th) {
  Vista t = Vista{}.text_aligned(std::string(chart_kind_label(kind)), 9.5f, th.fg_muted, TextAlign::End);
  t.style.flex_shrink = 0.0f;
  return t;
}

fendrix_widget_text_input::TextInputPalette paleta_campo(const fendrix_theme::Theme& th) {
  fendrix_widget_text_input::TextInputPalette p;
  p.bg = th.bg_input;
  p.bg_focus = th.bg_input_focus;
  p.border = th.border;
  p.border_focus = th.border_focus;
  p.text = th.fg_text;
  p.placeholder = th.fg_placeholder;
  p.caret = th.fg_text;
  p.selection = th.bg_selected;
  p.shadow_blur = 4.0;
  p.shadow_alpha = 44;
  p.shadow_dy = 1.5;
  p.radius = 8.0f;
  p.height = 34.0f;
  p.show_caret = true;
  p.glass = true;
  return p;
}

fendrix_widget_tree::TreeRow<Msg> fila(const model::Model& m, const library::NavNode& n,
                                       const fendrix_theme::Theme& th) {
  fendrix_widget_tree::TreeRow<Msg> r;
  const bool rama = n.kind != library::NavKind::Chart;
  r.label = n.label;
  r.depth = static_cast<std::uint32_t>(n.depth);
  r.expandable = rama;
  r.expanded = rama && m.expanded.contains(n.key);
  r.selected = m.selected == n.key;
  r.on_activate = ms::NavClick{n.key};
  r.on_toggle = rama ? Msg{ms::NavToggle{n.key}} : Msg{ms::NavClick{n.key}};
  r.on_context = ms::NavCtxOpen{n.key};
  // Two rows of one name (two contacts in two groups) take the focus apart.
  r.focus_key = std::hash<std::string>{}(n.key);
  switch (n.kind) {
    case library::NavKind::Group: r.icon = glyphs::group_icon_view<Msg>(17.0f); break;
    case library::NavKind::Contact: r.icon = glyphs::contact_icon_view<Msg>(17.0f); break;
    case library::NavKind::Chart:
      r.icon = glyphs::chart_kind_colored<Msg>(n.chart_kind.value_or(velmor_model::ChartKind::Natal), 17.0f);
      break;
  }
  if (m.renaming == n.key) {
    using Sink = fendrix_widget_text_input::InputSink<Msg>;
    static const Sink kSink{Sink::Events{fc::share<Msg(fendrix_widget_text_input::TextInputEvent)>(
        [](fendrix_widget_text_input::TextInputEvent ev) { return Msg::RenameField(std::move(ev)); })}};
    r.content = fendrix_widget_text_input::build_input<Msg>(m.rename_input, "nombre…", true, paleta_campo(th), kSink,
                                                            true);
    return r;
  }
  if (!rama)
    r.trailing = etiqueta_de_tipo(n.chart_kind, th);
  else if (n.kind == library::NavKind::Group && n.depth == 0 && n.label == "Cartas")
    r.trailing = pildora(n.key, th);
  else
    r.trailing = mas(n.key, n.label, th);
  return r;
}

}  // namespace

std::string_view chart_kind_label(std::optional<velmor_model::ChartKind> kind) {
  static constexpr std::array<std::string_view, 14> kRotulos{
      "radix",       "tránsito",     "prog. secund.", "prog. terc.", "prog. menor", "arco solar", "revol. solar",
      "revol. lunar", "sinastría",   "compuesta",     "davison",     "profección",  "direc. primaria", "mundana"};
  const auto i = static_cast<std::size_t>(kind.value_or(velmor_model::ChartKind::Natal));
  return i < kRotulos.size() ? kRotulos[i] : kRotulos[0];
}

float nav_content_h(const model::Model& m) {
  return static_cast<float>(visible_nav_nodes(m).size()) * kNavRowH + 8.0f;
}

// Under the menu bar (30), the status line (22), the dock drawer's own
// header (40) that the tree sits in, then the tree's header and toolbar.
// Without the drawer's header the last rows stayed below the pane at the
// end of the scroll.
float nav_viewport_h(float window_height) {
  return std::max(window_height - 30.0f - 22.0f - 40.0f - 28.0f - 28.0f, 60.0f);
}

Vista nav_tree(const model::Model& m, const fendrix_theme::Theme& theme) {
  const auto visibles = visible_nav_nodes(m);
  const float alto = static_cast<float>(visibles.size()) * kNavRowH + 8.0f;
  const float visible = nav_viewport_h(m.window_size[1]);
  const float offset = fendrix_widget_scroll::clamp_offset(m.nav_scroll, alto, visible);

  // Only the rows in and near the viewport are built (a large library has
  // thousands); a spacer holds the place of those above, and the tree keeps
  // the whole content's height, so rows and scroll bar sit where they would.
  const auto [desde, hasta] = fendrix_widget_tree::ventana_para(visibles.size(), kNavRowH, offset, visible);
  fendrix_widget_tree::TreeSpec<Msg> filas_arbol;
  filas_arbol.rows.reserve(hasta - desde);
  for (std::size_t i = desde; i < hasta; ++i) filas_arbol.rows.push_back(fila(m, visibles[i], theme));
  filas_arbol.palette = {theme.bg_panel, theme.bg_selected, theme.bg_row_hover, theme.fg_text,
                         theme.fg_muted, theme.fg_muted,    theme.border,       theme.accent};
  filas_arbol.row_height = kNavRowH;
  filas_arbol.indent = 16.0f;
  filas_arbol.guides = true;
  filas_arbol.name = volka_localize::t("velmor-tree");

  const fendrix_widget_scroll::ScrollPalette estilo{theme.bg_panel_alt, theme.border, theme.accent, 10.0f, 48.0f, 0.55f};
  Vista arbol = fendrix_widget_tree::tree_view_con<Msg>(std::move(filas_arbol), {}, {});
  // The scroll area's content holder has no height of its own to take a
  // percentage of.
  arbol.style.size.height = px(alto);
  // The scroll bar is drawn over the content's right edge: while it shows,
  // the rows end before it, so that no text or ellipsis lies under it.
  if (alto > visible) arbol.style.padding.right = lp(estilo.bar_width);
  if (desde > 0) {
    Vista hueco;
    hueco.style.size = {fl::Dimension::percent(1.0f), px(static_cast<float>(desde) * kNavRowH)};
    hueco.style.flex_shrink = 0.0f;
    arbol.children.insert(arbol.children.begin(), std::move(hueco));
  }


  Vista caja = Vista{}.with_children({});
  caja.children.push_back(fendrix_widget_scroll::scroll_y<Msg>(offset,
                                                               alto, visible, std::move(arbol), estilo, &Msg::NavScroll));
  caja.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(0.0f)};
  caja.style.min_size = {px(0.0f), px(0.0f)};
  caja.style.flex_grow = 1.0f;
  caja.style.flex_shrink = 1.0f;

  Vista panel = Vista{}.with_children({});
  panel.children.reserve(3);
  panel.children.push_back(cabecera(theme));
  panel.children.push_back(barra(m, theme));
  panel.children.push_back(std::move(caja));
  panel.style.flex_direction = fl::FlexDirection::Column;
  panel.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  panel.style.min_size = {px(0.0f), px(0.0f)};
  panel.background = theme.bg_panel;
  return panel;
}

}  // namespace velmor_app_fendrix::chrome::nav
