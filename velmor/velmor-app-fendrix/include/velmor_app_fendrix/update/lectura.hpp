#pragma once
// velmor_app_fendrix::update — the handlers of the reading tile and of the
// statements about the person (src/update/lectura.cpp). None saves.
//
//   ReadingCopy        the reading as plain text onto the system clipboard;
//                      an empty reading leaves the clipboard alone
//   NarrativeRequest   relato::empezar with the reading; when it starts no
//                      job (busy, empty reading, no credential) update
//                      returns at once, without the common steps
//   NarrativeResult    relato::recibir
//   AfirmacionInput    a pointer press focuses the field; the event goes to
//                      the field with the clipboard
//   AfirmacionKey      the key applied; the feedback cleared
//   AfirmacionBlur     the field unfocused
//   AfirmacionSubmit   a read statement is appended and the field emptied;
//                      a blank text does nothing; else the feedback says what
//                      was missing (afirmacion_falta) and the text stays
//   AfirmacionRemove   statement i removed when i is in range

#include <string_view>

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

// The key of the feedback for a statement not read: what the corpus found.
std::string_view afirmacion_falta(bool area, bool juicio);

Paso manejar(model::Model& m, msg::ReadingCopy&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NarrativeRequest&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NarrativeResult&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AfirmacionInput&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AfirmacionKey&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AfirmacionBlur&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AfirmacionSubmit&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AfirmacionRemove&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
