/*
 * Builds the settings panel as a tree of views from the model and the theme, keeping no state of
 * its own. Each control shows a value read from the model and carries the message that asks for a
 * change, so nothing is modified here. The segmented controls speak in indices: the helpers in
 * detail turn model values into positions, and the messages turn positions back into values or
 * send them as they are. Label order and index order must therefore change together.
 */
#include "velmor_app_fendrix/chrome/config.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_layout/style.hpp"
#include "fendrix_text/draw.hpp"
#include "velmor_app_fendrix/update/vista.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::config {

namespace {

namespace fl = fendrix_layout;
namespace ms = model::msg;
using model::Msg;
using fendrix_theme::Theme;

// Position i here names the value at position i of kArmonicos, which is what a click sends.
constexpr std::array<std::string_view, 5> kEtiquetasArmonico = {"H1", "H4", "H5", "H7", "H9"};

// Takes the labels from the house-system table itself at compile time, so a position in the
// control is also the position HouseSystemPick carries.
constexpr std::array<std::string_view, update::kSistemasDeCasas.size()> etiquetas_de_casas() {
  std::array<std::string_view, update::kSistemasDeCasas.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = update::kSistemasDeCasas[i].label;
  return out;
}
constexpr auto kEtiquetasCasas = etiquetas_de_casas();

bool capa_activa(const model::Model& m, model::OverlayKind k) {
  return std::find(m.overlays.begin(), m.overlays.end(), k) != m.overlays.end();
}

}  // namespace

namespace detail {

// Print mode wins over the dark flag. The results 0, 1 and 2 follow the order of the labels in
// config_view: Oscuro, Claro, print.
std::size_t indice_de_tema(const model::VelmorConfig& cfg) {
  if (cfg.print_mode) return 2;
  return cfg.theme_dark ? 0 : 1;
}

// The search starts at the second entry because the first is also the fallback: a harmonic not in
// the table selects position 0.
std::size_t indice_de_armonico(std::uint32_t harmonic) {
  const auto it = std::find(kArmonicos.begin() + 1, kArmonicos.end(), harmonic);
  return it == kArmonicos.end() ? 0 : static_cast<std::size_t>(it - kArmonicos.begin());
}

// An unlisted system returns the table's size, one past the last valid index, which config_view
// treats as no selection.
std::size_t indice_de_casas(velmor_model::HouseSystem system) {
  for (std::size_t i = 0; i < update::kSistemasDeCasas.size(); ++i)
    if (update::kSistemasDeCasas[i].value == system) return i;
  return update::kSistemasDeCasas.size();
}

// The drawer that holds the panel decides the width; when the item is not in the left dock, the
// right sidebar is used. A 360-px drawer leaves 360 - 8 - 24 = 328, and a very narrow one gives 0,
// never a negative width.
float ancho_del_panel(const model::Model& m) {
  const auto& izquierda = m.dock_left;
  const bool a_la_izquierda =
      std::find(izquierda.begin(), izquierda.end(), model::DockItem::Sistema) != izquierda.end();
  const float cajon = (a_la_izquierda ? m.left_sidebar : m.right_sidebar).width;
  return std::max(cajon - 2.0f * 4.0f - 12.0f - 12.0f, 0.0f);
}

// Finds the fewest rows whose widest one fits, and returns the segments per row. With zero or one
// label, or when nothing fits, the answer is 1, so a caller may use it as a loop step without risk
// of standing still.
std::size_t segmentos_por_fila(std::span<const std::string_view> labels, float lado, float disponible) {
  const std::size_t n = labels.size();
  for (std::size_t filas = 1; filas < n; ++filas) {
    // A row shares its width equally: each segment as wide as the row's
    // widest label wants, and half a pixel for the layout's rounding.
    const std::size_t por = (n + filas - 1) / filas;
    float mas_ancha = 0.0f;
    for (std::size_t desde = 0; desde < n; desde += por) {
      const std::size_t k = std::min(n, desde + por) - desde;
      float segmento = 0.0f;
      for (std::size_t i = desde; i < desde + k; ++i)
        segmento = std::max(segmento, fendrix_text::text_width(labels[i], 11.5f) + 2.0f * lado + 0.5f);
      // Adds 4 px for the control's edges and 2 px between neighbours: 8 segments of 36 px need 4
      // + 288 + 14 = 306.
      mas_ancha = std::max(mas_ancha, 4.0f + static_cast<float>(k) * segmento + 2.0f * static_cast<float>(k - 1));
    }
    if (mas_ancha <= disponible) return por;
  }
  return 1;
}

fendrix_widget_segmented::SegmentedPalette paleta_segmentada(const Theme& theme) {
  return {theme.bg_button, theme.bg_panel, theme.fg_text, theme.fg_muted, theme.bg_row_hover};
}

fendrix_widget_switch::SwitchPalette paleta_interruptor(const Theme& theme) {
  return {theme.bg_button, theme.accent, theme.fg_text};
}

fendrix_widget_slider::SliderPalette paleta_deslizador(const Theme& theme) {
  fendrix_widget_slider::SliderPalette p;  // the slider's own numbers
  p.track = theme.bg_button;
  p.fill = theme.accent;
  p.track_hover = theme.bg_button_hover;
  p.fg_label = theme.fg_muted;
  p.fg_value = theme.fg_text;
  return p;
}

}  // namespace detail

// The message is the one sent on a click, so the caller must already have put the intended change
// in it; the row only shows the current state as 0 or 1.
Vista switch_row(std::string label, bool on, Msg message, const fendrix_widget_switch::SwitchPalette& palette,
                 const Theme& theme) {
  Vista texto = Vista{}.text_aligned(std::move(label), 12.0f, theme.fg_text, fendrix_text::TextAlign::Start);
  texto.style.size.width = fl::Dimension::percent(1.0f);
  Vista caja_texto = Vista{}.with_children({});
  caja_texto.children.push_back(std::move(texto));
  // Starting from zero width and growing, the label box takes what the switch leaves: 284 px in a
  // 328-px row. A long label therefore cannot push the switch out.
  caja_texto.style.size = {fl::Dimension::percent(0.0f), fl::Dimension::percent(1.0f)};
  caja_texto.style.flex_grow = 1.0f;
  caja_texto.style.align_items = fl::AlignItems::Center;

  Vista caja_switch = Vista{}.with_children({});
  caja_switch.children.push_back(fendrix_widget_switch::switch_view<Msg>(on ? 1.0f : 0.0f, std::move(message), palette));
  caja_switch.style.size = {fl::Dimension::length(44.0f), fl::Dimension::length(24.0f)};
  // Without this, a narrow row could squeeze the switch below its 44 px.
  caja_switch.style.flex_shrink = 0.0f;

  Vista fila = Vista{}.with_children({});
  fila.children.push_back(std::move(caja_texto));
  fila.children.push_back(std::move(caja_switch));
  fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(28.0f)};
  fila.style.align_items = fl::AlignItems::Center;
  fila.style.flex_shrink = 0.0f;
  return fila;
}

Vista config_view(const model::Model& m, const Theme& theme) {
  namespace fs = fendrix_widget_segmented;
  const fs::SegmentedPalette seg = detail::paleta_segmentada(theme);
  const fendrix_widget_switch::SwitchPalette sw = detail::paleta_interruptor(theme);
  const fendrix_widget_slider::SliderPalette sl = detail::paleta_deslizador(theme);
  const model::VelmorConfig& cfg = m.cfg;
  auto t = [](const char* clave) { return volka_localize::t(clave); };

  std::vector<Vista> h;
  // Only a capacity hint; the house rows vary in number, and the vector grows if more are needed.
  h.reserve(29);
  h.push_back(view::section_label<Msg>("Tema", theme));
  // Held in a named string because modos stores views; a view of the temporary would dangle before
  // the control is built.
  const std::string impresion = t("velmor-print");
  const std::array<std::string_view, 3> modos = {"Oscuro", "Claro", impresion};
  h.push_back(fs::segmented_view<Msg>(std::span<const std::string_view>(modos), detail::indice_de_tema(cfg),
                                      [](std::size_t i) -> Msg { return ms::ThemeModePick{i}; }, seg));

  h.push_back(view::section_label<Msg>(t("velmor-harmonic"), theme));
  h.push_back(fs::segmented_view<Msg>(
      std::span<const std::string_view>(kEtiquetasArmonico), detail::indice_de_armonico(m.harmonic),
      [](std::size_t i) -> Msg { return ms::HarmonicSet{detail::kArmonicos[i]}; }, seg));

  h.push_back(view::section_label<Msg>("Casas", theme));
  // Eight labels with the segments' usual 8-px sides need about 374 px, more
  // than the tile has in the 360-px tools column: "Topo" would be cut off.
  // Sides of 3.5 px fit them all (about 320 px with the whole pixels the
  // layout rounds to); a narrower column takes them in as many rows as it
  // needs, each row a control of its own.
  const std::span<const std::string_view> casas(kEtiquetasCasas);
  const std::size_t elegida = detail::indice_de_casas(m.active_house_system());
  constexpr float kLado = 3.5f;
  const std::size_t por_fila = detail::segmentos_por_fila(casas, kLado, detail::ancho_del_panel(m));
  for (std::size_t desde = 0; desde < casas.size(); desde += por_fila) {
    const std::size_t n = std::min(por_fila, casas.size() - desde);
    // Each row counts from 0, so the chosen index is shifted by the row's start, and the message
    // adds it back. With 4 per row and system 5 chosen, the first row gets 5, past its last
    // segment, and the second gets 1. Rows after the chosen one get the full count, which matches
    // no segment either. desde is captured by value because the callback outlives this iteration.
    Vista fila = fs::segmented_view<Msg>(
        casas.subspan(desde, n), elegida >= desde ? elegida - desde : casas.size(),
        [desde](std::size_t i) -> Msg { return ms::HouseSystemPick{desde + i}; }, seg);
    for (Vista& segmento : fila.children) {
      // Must be the same side that segmentos_por_fila measured with, or the computed rows would no
      // longer fit.
      segmento.style.padding.left = fl::LengthPercentage::length(kLado);
      segmento.style.padding.right = fl::LengthPercentage::length(kLado);
    }
    if (desde > 0) fila.style.margin.top = fl::Dimension::length(2.0f);
    h.push_back(std::move(fila));
  }

  h.push_back(view::section_label<Msg>("Rueda", theme));
  // The position in this list is what WheelOptionToggle carries, so reordering or inserting an
  // entry changes which option a click reaches.
  const std::pair<std::string, bool> opciones[] = {
      {"Aspectos menores", cfg.minor_aspects},       {t("velmor-coord-labels"), cfg.coord_labels},
      {"Dial 3D", cfg.dial_3d},                      {"Cruz ascensional", cfg.asc_cross},
      {t("velmor-radix-asc"), cfg.radix_ascensional},
  };
  for (std::uint8_t i = 0; i < std::size(opciones); ++i)
    h.push_back(switch_row(opciones[i].first, opciones[i].second, ms::WheelOptionToggle{i}, sw, theme));
  h.push_back(fendrix_widget_slider::slider_view<Msg>(t("velmor-rotation"), cfg.rot_offset_deg, 0.0f, 360.0f, sl,
                                                      [](float d) -> Msg { return ms::ChartRotate{d}; }));

  h.push_back(view::section_label<Msg>(t("velmor-astronomy"), theme));
  // Unlike the wheel options, this message carries the new value itself, the opposite of the one
  // shown.
  h.push_back(switch_row(t("velmor-use-now"), cfg.use_now, ms::UseNowSet{!cfg.use_now}, sw, theme));
  const std::string calculando = "calculando…";
  // Until the model holds an astronomy reading, both lines show the placeholder instead of reading
  // through an empty value.
  h.push_back(view::line<Msg>("instante: " + (m.astro ? m.astro->iso : calculando), 11.0f, theme.fg_muted));
  h.push_back(view::line<Msg>("lugar: " + (m.astro ? m.astro->lugar : calculando), 11.0f, theme.fg_muted));

  h.push_back(view::section_label<Msg>("Capas", theme));
  // kOrdenDeCapas sets the order on screen, while the label is looked up by the enumerator's own
  // value, so the rows can be reordered without touching the label table.
  for (model::OverlayKind k : detail::kOrdenDeCapas)
    h.push_back(switch_row(std::string(model::kOverlayKindLabel[static_cast<std::size_t>(k)]), capa_activa(m, k),
                           ms::OverlayToggle{k}, sw, theme));
  return view::tile_container<Msg>(std::move(h));
}

}  // namespace velmor_app_fendrix::chrome::config
