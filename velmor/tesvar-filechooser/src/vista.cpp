/*
 * Builds the dialog's view tree from the current Estado and changes nothing in it: clicks and
 * typing leave as Msg values for the dialog's state code to apply. vista stacks a bar with the Up
 * button and path, the list of entries, the name field when saving, and the row of action buttons.
 * pregunta yields a separate layer while a replacement awaits an answer, and during that time
 * neither the list nor the name field is shown as focused. Colours come from one shared theme, and
 * bar and row sizes from the dialogo constants.
 */
#include "tesvar_filechooser/vista.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "volka_localize/localize.hpp"

namespace tesvar_filechooser::vista {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace msg = dialogo::msg;
using dialogo::Msg;

namespace {

// The theme is built on the first call and lives until the program ends, so the references callers
// hold stay valid.
const fendrix_theme::Theme& tema() {
  static const fendrix_theme::Theme t = fendrix_theme::Theme::default_();
  return t;
}

fl::LengthPercentage px(float v) { return fl::LengthPercentage::length(v); }

// One line of text that ends in an ellipsis rather than leave its box.
View linea(std::string texto, fc::Color color, float peso = 400.0f) {
  View v = View{}.text_aligned(std::move(texto), 14.0f, color, fendrix_text::TextAlign::Start).ellipsis(1);
  v.text->weight = peso;
  v.style.flex_grow = 1.0f;
  v.style.flex_shrink = 1.0f;
  // A zero minimum lets the box shrink below the natural width of its text; otherwise a long name
  // would push its neighbours out and the ellipsis would not show.
  v.style.min_size.width = fl::Dimension::length(0.0f);
  return v;
}

// An absent al_pulsar means a disabled button: it gets no click handler, no hover colour and no
// pointer cursor, is announced as disabled and is drawn at half opacity. Callers therefore switch
// a button off by passing nullopt, with no separate flag.
View boton(const std::string& texto, std::optional<Msg> al_pulsar, bool principal = false) {
  const auto& t = tema();
  View b = View{}.with_text(texto, 14.0f, principal ? fc::Color::rgba8(255, 255, 255) : t.fg_text);
  b = std::move(b).role(fc::Role::Button).aria_label(texto);
  b.style.padding = {px(16), px(16), px(0), px(0)};
  b.style.size.height = fl::Dimension::length(dialogo::kAltoBarra);
  b.style.min_size.width = fl::Dimension::length(88.0f);
  // Buttons keep their width in a narrow window; the flexible text or spacer beside them gives way
  // instead.
  b.style.flex_shrink = 0.0f;
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = 6.0;
  b.background = principal ? t.accent : t.bg_button;
  if (al_pulsar) {
    b.on_click = std::move(al_pulsar);
    b.hover_background = principal ? t.accent : t.bg_button_hover;
    b = std::move(b).cursor(fc::Cursor::Pointer);
  } else {
    b = std::move(b).aria_disabled(true).with_alpha(0.5f);
  }
  return b;
}

View fila_horizontal(std::vector<View> hijos) {
  View v = View{}.with_children(std::move(hijos));
  v.style.flex_direction = fl::FlexDirection::Row;
  v.style.align_items = fl::AlignItems::Center;
  v.style.gap = {px(8), px(8)};
  v.style.size.height = fl::Dimension::length(dialogo::kAltoBarra);
  v.style.flex_shrink = 0.0f;
  return v;
}

// Draws entry i, where i counts from the start of e.entradas and not from the first visible row,
// and must be below its size. The click messages carry the same index, so they still name the
// right entry after scrolling.
View fila_de_entrada(const dialogo::Estado& e, std::size_t i) {
  const auto& t = tema();
  const dialogo::Entrada& en = e.entradas[i];
  const bool marcada = e.marcada == i;
  View texto = linea(en.carpeta ? en.nombre + "/" : en.nombre, t.fg_text, en.carpeta ? 600.0f : 400.0f);
  std::vector<View> hijos;
  hijos.push_back(std::move(texto));
  View r = View{}.with_children(std::move(hijos)).role(fc::Role::ListItem).aria_label(en.nombre);
  // The label holds the bare name, without the slash and heavier weight that mark a folder on
  // screen, so the description tells assistive technology that it is one.
  if (en.carpeta) r.semantics->description = std::make_shared<const std::string>(volka_localize::t("tesvar-filechooser-folder"));
  // The mark remains visible when focus moves to the name field, but only one place may claim the
  // semantic focus, and none here while the replace question is open.
  if (marcada) r.semantics->focused = e.foco == dialogo::Foco::Lista && !e.por_reemplazar;
  r.style.flex_direction = fl::FlexDirection::Row;
  r.style.align_items = fl::AlignItems::Center;
  r.style.size.height = fl::Dimension::length(dialogo::kAltoFila);
  r.style.flex_shrink = 0.0f;
  r.style.padding = {px(10), px(10), px(0), px(0)};
  r.corner_radius = 4.0;
  if (marcada) r.background = t.bg_selected;
  // A marked row keeps its selection colour under the pointer, so hovering does not make it look
  // unmarked.
  r.hover_background = marcada ? t.bg_selected : t.bg_row_hover;
  r.on_click = msg::Marcar{i};
  r.raro().on_double_tap = msg::AbrirFila{i};
  return r;
}

View lista(const dialogo::Estado& e) {
  const auto& t = tema();
  std::vector<View> filas;
  // A notice row stands in when there is nothing to list; a read error takes precedence over the
  // plain "empty" text.
  if (e.error_carpeta || e.entradas.empty()) {
    View aviso = View{}.text_aligned(e.error_carpeta ? *e.error_carpeta : volka_localize::t("tesvar-filechooser-empty"),
                                     14.0f, e.error_carpeta ? t.fg_destructive : t.fg_muted,
                                     fendrix_text::TextAlign::Start);
    aviso = std::move(aviso).role(fc::Role::Label);
    aviso.style.padding = fl::Edges<fl::LengthPercentage>::all(px(10));
    filas.push_back(std::move(aviso));
  }
  // Only the rows in the visible window are built. With 6 entries, primera 3 and filas_visibles 3,
  // fin is 6 and rows 3, 4 and 5 appear. A filas_visibles of 0 counts as 1, so a tiny window still
  // shows a row, and min stops the loop at the last entry.
  const std::size_t fin = std::min(e.entradas.size(), e.primera + std::max<std::size_t>(e.filas_visibles, 1));
  for (std::size_t i = e.primera; i < fin; ++i) filas.push_back(fila_de_entrada(e, i));
  View l = View{}.with_children(std::move(filas)).role(fc::Role::List).aria_label(volka_localize::t("tesvar-filechooser-list"));
  l.style.flex_direction = fl::FlexDirection::Column;
  l.style.flex_grow = 1.0f;
  // Lets the list give up height before the fixed bars do; clip_children then cuts off whatever no
  // longer fits.
  l.style.min_size.height = fl::Dimension::length(0.0f);
  l.style.padding = fl::Edges<fl::LengthPercentage>::all(px(4));
  l.background = t.sunken();
  l.corner_radius = 8.0;
  l.clip_children = true;
  return l;
}

View campo_nombre(const dialogo::Estado& e) {
  const auto& t = tema();
  using Sink = fendrix_widget_text_input::InputSink<Msg>;
  // The sink holds no dialog state, so one instance serves every redraw; it wraps each text event
  // in CampoNombre and leaves the editing to the state code.
  static const Sink kSink{Sink::Events{fc::share<Msg(fendrix_widget_text_input::TextInputEvent)>(
      [](fendrix_widget_text_input::TextInputEvent ev) { return Msg(msg::CampoNombre{std::move(ev)}); })}};
  fendrix_widget_text_input::TextInputPalette paleta;
  paleta.bg = t.bg_input;
  paleta.bg_focus = t.bg_input_focus;
  paleta.border = t.border;
  paleta.border_focus = t.border_focus;
  paleta.text = t.fg_text;
  paleta.placeholder = t.fg_placeholder;
  paleta.caret = t.fg_text;
  paleta.height = dialogo::kAltoBarra;
  const std::string nombre = volka_localize::t("tesvar-filechooser-name");
  const bool enfocado = e.foco == dialogo::Foco::Nombre && !e.por_reemplazar;
  View campo = fendrix_widget_text_input::build_input<Msg>(e.nombre, "", enfocado, paleta, kSink, true);
  campo = std::move(campo).aria_label(nombre);
  if (enfocado) campo.semantics->focused = true;
  View caja = View{}.with_children({});
  // The input sits in a growing box of its own, which takes the width the label leaves and may
  // shrink to zero.
  caja.children.push_back(std::move(campo));
  caja.style.flex_grow = 1.0f;
  caja.style.min_size.width = fl::Dimension::length(0.0f);
  View etiqueta = View{}.with_text(nombre, 14.0f, t.fg_muted);
  etiqueta.style.flex_shrink = 0.0f;
  std::vector<View> hijos;
  hijos.push_back(std::move(etiqueta));
  hijos.push_back(std::move(caja));
  return fila_horizontal(std::move(hijos));
}

}  // namespace

View vista(const dialogo::Estado& e) {
  const auto& t = tema();
  std::vector<View> arriba;
  // Two cases have nowhere to go up to: "/" is its own parent, and a single relative name such as
  // "x" has an empty one. Either disables the Up button.
  const bool en_raiz = e.carpeta.parent_path() == e.carpeta || e.carpeta.parent_path().empty();
  arriba.push_back(boton(volka_localize::t("tesvar-filechooser-up"), en_raiz ? std::nullopt : std::optional<Msg>(msg::Subir{})));
  View ruta = linea(e.carpeta.string(), t.fg_text);
  ruta = std::move(ruta).role(fc::Role::Label).aria_label(e.carpeta.string());
  arriba.push_back(std::move(ruta));

  std::vector<View> hijos;
  hijos.push_back(fila_horizontal(std::move(arriba)));
  hijos.push_back(lista(e));
  if (e.pedido.guardar) hijos.push_back(campo_nombre(e));
  // Saving needs some text in the name field, whatever row is marked; opening needs a marked row.
  // Otherwise the main button is disabled.
  const bool se_puede = e.pedido.guardar ? !e.nombre.is_empty() : e.marcada.has_value();
  View hueco;
  // An empty view that takes all the spare width pushes the two buttons to the right end of the
  // row.
  hueco.style.flex_grow = 1.0f;
  std::vector<View> abajo;
  abajo.push_back(std::move(hueco));
  abajo.push_back(boton(volka_localize::t("cancel"), msg::Cancelar{}));
  abajo.push_back(boton(volka_localize::t(e.pedido.guardar ? "tesvar-filechooser-save" : "tesvar-filechooser-open"),
                        se_puede ? std::optional<Msg>(msg::Confirmar{}) : std::nullopt, true));
  hijos.push_back(fila_horizontal(std::move(abajo)));

  View raiz = View{}.with_children(std::move(hijos)).role(fc::Role::Dialog).aria_label(e.pedido.titulo);
  raiz.style.flex_direction = fl::FlexDirection::Column;
  raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(px(dialogo::kMargen));
  raiz.style.gap = {px(dialogo::kSeparacion), px(dialogo::kSeparacion)};
  raiz.background = t.bg_panel;
  return raiz;
}

// Returns nullopt unless por_reemplazar holds a path. The layer fills its parent and centres the
// panel, so it is meant to lie over the view that vista returns.
std::optional<View> pregunta(const dialogo::Estado& e) {
  if (!e.por_reemplazar) return std::nullopt;
  const auto& t = tema();
  // The question shows only the file name, not its folder.
  const std::string nombre = e.por_reemplazar->filename().string();
  const std::string texto = volka_localize::t_args("tesvar-filechooser-replace-question", {{"name", nombre}});
  View frase = View{}.text_aligned(texto, 15.0f, t.fg_text, fendrix_text::TextAlign::Start);
  frase = std::move(frase).role(fc::Role::Label);
  frase.style.max_size.width = fl::Dimension::length(420.0f);
  View hueco;
  hueco.style.flex_grow = 1.0f;
  std::vector<View> botones;
  botones.push_back(std::move(hueco));
  // Cancel here answers the question with no, unlike the Cancelar message of the main view, which
  // ends the whole dialog.
  botones.push_back(boton(volka_localize::t("cancel"), msg::Reemplazar{false}));
  botones.push_back(boton(volka_localize::t("tesvar-filechooser-replace"), msg::Reemplazar{true}, true));
  std::vector<View> hijos;
  hijos.push_back(std::move(frase));
  hijos.push_back(fila_horizontal(std::move(botones)));
  View panel = View{}.with_children(std::move(hijos)).role(fc::Role::Alert).aria_label(texto);
  panel.style.flex_direction = fl::FlexDirection::Column;
  panel.style.gap = {px(16), px(16)};
  panel.style.padding = fl::Edges<fl::LengthPercentage>::all(px(20));
  panel.style.max_size.width = fl::Dimension::percent(0.9f);
  panel.style.min_size.width = fl::Dimension::length(260.0f);
  panel.background = t.bg_panel_alt;
  panel.corner_radius = 10.0;
  View capa = View{}.with_children({});
  capa.children.push_back(std::move(panel));
  capa.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  capa.style.align_items = fl::AlignItems::Center;
  capa.style.justify_content = fl::JustifyContent::Center;
  // Black at 45 percent opacity dims the dialog behind the panel while leaving it visible.
  capa.background = fc::Color{0.0f, 0.0f, 0.0f, 0.45f};
  return capa;
}

}  // namespace tesvar_filechooser::vista
