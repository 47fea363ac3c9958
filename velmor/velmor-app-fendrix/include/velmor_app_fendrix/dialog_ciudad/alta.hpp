#pragma once
// velmor_app_fendrix::dialog_ciudad: the new-city form over the model. The
// form lives in m.city_picker.alta; m.alta_field (a CampoAlta) and m.alta_input
// edit one of its fields at a time.
//
//   abrir_alta(m)          the CrearCiudad row: the name is the query (also in
//                          the input, so the first key edits it rather than
//                          replacing it), the position from the dialog's form
//                          (a new chart at 0, 0 gives none), the zone guessed;
//                          the dialog's focus on the form's field
//   alta_focus(m, f)       message 83: f edited, the input holding its text,
//                          the dialog's focus on it
//   alta_input(m, f, ev)   message 84: the event applied, the text into field f;
//                          a coordinate edit guesses an empty zone again
//   alta_cancel(m)         message 86: the form closes, the picker stays open;
//                          a focus in the form goes back to the city field
//   alta_confirmar(m)      message 85: nothing without a form, a name, valid
//                          coordinates or a configuration directory; else the
//                          city is added to "velmor-cities.tsv" there. Refused:
//                          the failure's text as the picker's Fallo, the form
//                          open. Saved: remembered, the dialog's form filled,
//                          the picker closed, a focus in the form back on the
//                          city field

#include "fendrix_widget_text_input/state.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

void abrir_alta(model::Model& m);
void alta_focus(model::Model& m, CampoAlta campo);
void alta_input(model::Model& m, CampoAlta campo, const fendrix_widget_text_input::TextInputEvent& ev);
void alta_cancel(model::Model& m);
void alta_confirmar(model::Model& m);

}  // namespace velmor_app_fendrix::dialog_ciudad
