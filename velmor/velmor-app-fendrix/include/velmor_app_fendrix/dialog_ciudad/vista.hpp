#pragma once
// velmor_app_fendrix::dialog_ciudad's views: pure functions from the model
// and the theme to view nodes, rebuilt every frame; they read the model and
// build messages, nothing else.
//
//   paleta_dialogo(theme)   the dialog's text-input palette: the theme's input
//                           colours, caret in fg_text, the palette's own measures
//   city_combo(m, theme)    the city field: while the dialog's focused field is
//                           City the text input (events as CityInput), else a
//                           26-px box with the city text or the placeholder and
//                           a "⌄" cell, whose click reports its screen rectangle
//                           as CityFieldClick
//   rotulo(fila, atlas, lugares, recientes, fuente)   a row's label and
//                           sublabel ("" when none); an index outside its list
//                           gives both empty
//   items(filas, m)         one SelectItem per row: rotulo's texts, the kind's
//                           icon, pickable except Escribir, SinResultados and
//                           Consultando
//   boton(label, color, theme, msg)   an 84 × 26 push button
//   fila_texto(text, size, color)     one 18-px line aligned to the start
//   city_dropdown(m, theme) the drop-down below the field, at least 260 wide;
//                           none without a dialog, with the picker closed or
//                           while the new-city form is open
//   city_alta_rows(m, theme)  the new-city form's rows, in the dialog where the
//                           drop-down was: the heading, the five fields (the
//                           edited one as the text input, events as AltaInput;
//                           the others boxes posting AltaFocus), the zone's note
//                           while a zone is written, and cancel and save. Save
//                           posts AltaConfirm in accent once the name and the
//                           position read, else it is muted and only clears the
//                           highlighted row. Empty without a form

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_select/select.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "foreign_geocode/geocode.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_cities/cities.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

using VistaCiudad = fendrix_compositor::View<model::Msg>;

inline constexpr float kAnchoMinimoMenu = 260.0f;

fendrix_widget_text_input::TextInputPalette paleta_dialogo(const fendrix_theme::Theme& theme);

VistaCiudad city_combo(const model::Model& m, const fendrix_theme::Theme& theme);

// first: the label; second: the sublabel, "" when there is none.
std::pair<std::string, std::string> rotulo(FilaCiudad fila, std::span<const velmor_cities::CityRef> atlas,
                                           std::span<const foreign_geocode::Lugar> lugares,
                                           std::span<const Reciente> recientes, const FuenteExtra& fuente);

std::vector<fendrix_widget_select::SelectItem> items(const FilasActuales& filas, const model::Model& m);

VistaCiudad boton(std::string label, fendrix_compositor::Color color, const fendrix_theme::Theme& theme, model::Msg msg);
VistaCiudad fila_texto(std::string text, float size, fendrix_compositor::Color color);

std::optional<VistaCiudad> city_dropdown(const model::Model& m, const fendrix_theme::Theme& theme);

std::vector<VistaCiudad> city_alta_rows(const model::Model& m, const fendrix_theme::Theme& theme);

}  // namespace velmor_app_fendrix::dialog_ciudad
