// The handlers of the reading tile (copy, narrative) and of the statements
// about the person that the rectification weighs.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/relato.hpp"
#include "velmor_app_fendrix/update/lectura.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "velmor_corpus/semantica.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::update {

namespace semantica = velmor_corpus::semantica;

// Picks the message key that names what the statement lacks: with an area but no judgement, for
// example, the first two tests fail and the third gives "velmor-afirmacion-sin-juicio".
std::string_view afirmacion_falta(bool area, bool juicio) {
  if (!area && !juicio) return "velmor-afirmacion-no-entendida";
  if (!area) return "velmor-afirmacion-sin-area";
  if (!juicio) return "velmor-afirmacion-sin-juicio";
  // Both found: leer would have read it; should it not, it was not understood.
  return "velmor-afirmacion-no-entendida";
}

Paso manejar(model::Model& m, msg::ReadingCopy&&, const Handle&) {
  const std::string texto = view::lectura_en_texto(m.render);
  // An empty reading leaves the clipboard as it was.
  if (!texto.empty()) m.clipboard.set(texto);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::NarrativeRequest&&, const Handle& h) {
  const std::string texto = view::lectura_en_texto(m.render);
  // The answer from empezar decides the outcome: true gives Sigue, false gives Vuelve.
  return relato::empezar(m, texto, h) ? Paso::Sigue : Paso::Vuelve;
}

Paso manejar(model::Model& m, msg::NarrativeResult&& p, const Handle&) {
  relato::recibir(m, std::move(p));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AfirmacionInput&& p, const Handle&) {
  // Only a pointer press gives the field the focus; other events reach the input without changing
  // it.
  if (std::holds_alternative<fendrix_widget_text_input::TextInputEvent::PointerDown>(p.ev.valor)) {
    m.afirmacion_focus = true;
  }
  m.afirmacion_input.handle(p.ev, m.clipboard);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AfirmacionKey&& p, const Handle&) {
  m.afirmacion_input.apply_key(p.ev);
  // The error spoke of the text before this key, so it goes with the edit.
  m.afirmacion_error.reset();
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AfirmacionBlur&&, const Handle&) {
  m.afirmacion_focus = false;
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AfirmacionSubmit&&, const Handle&) {
  const std::string texto = m.afirmacion_input.text();
  // Only a statement that was read is added and empties the field; on failure the text stays, so
  // the user can amend it.
  if (auto leida = semantica::leer(texto, m.corpus)) {
    m.afirmaciones.push_back(std::move(*leida));
    m.afirmacion_input = fendrix_widget_text_input::TextInputState::create();
    m.afirmacion_error.reset();
    return Paso::Sigue;
  }
  // Blank text adds nothing and raises no error; one already shown stays.
  if (platform_unicode::trim_white_space(texto).empty()) return Paso::Sigue;
  // Area and judgement are looked for separately, so that the error can name the missing one.
  const bool area = semantica::casa_de(texto, m.corpus).has_value();
  const bool juicio = semantica::valencia_de(texto) != semantica::kSinValencia;
  m.afirmacion_error = volka_localize::t(afirmacion_falta(area, juicio));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AfirmacionRemove&& p, const Handle&) {
  // An index past the end is ignored. Erasing moves the later statements down by one: after
  // removing index 1 of 3, the old index 2 is 1.
  if (p.index < m.afirmaciones.size()) m.afirmaciones.erase(m.afirmaciones.begin() + static_cast<std::ptrdiff_t>(p.index));
  return Paso::Sigue;
}

}  // namespace velmor_app_fendrix::update
