// The handlers of the birth-time rectification panel.

#include <cmath>
#include <cstddef>
#include <optional>

#include "velmor_app_fendrix/rectify_ops.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/update/rectificacion.hpp"

namespace velmor_app_fendrix::update {

namespace {

// The trial birth time moved: the chart, the sky panel and its stars follow.
Paso hora_de_prueba(model::Model& m, std::int64_t minutos) {
  // The offset is set before recompute_chart, which reads it from the model. The two flags start
  // nothing here: update consumes them in paso_astro and paso_estrellas once the handler has
  // returned.
  m.time_offset = minutos;
  recompute_chart(m);
  m.astro_dirty = true;
  m.estrellas_dirty = true;
  return Paso::Sigue;
}

// fmin/fmax: a NaN step gives a bound, never a NaN age.
double edad_valida(double edad) { return std::fmin(std::fmax(edad, 0.0), kEdadMaxima); }

// The value when it differs from the one held, else none: a second pick unpicks.
template <class T, class U>
void alternar(std::optional<T>& actual, U valor) {
  // Picking 3 while 3 is held empties the optional; picking 5 instead replaces it with 5.
  if (actual && *actual == valor) {
    actual.reset();
  } else {
    actual = static_cast<T>(valor);
  }
}

}  // namespace

// Shifts add up, so an offset of 10 moved by -4 gives 6.
Paso manejar(model::Model& m, msg::TimeShift&& p, const Handle&) { return hora_de_prueba(m, m.time_offset + p.minutes); }
Paso manejar(model::Model& m, msg::TimeReset&&, const Handle&) { return hora_de_prueba(m, 0); }

Paso manejar(model::Model& m, msg::RectAgeAdd&&, const Handle&) {
  m.rect_ages.push_back(kEdadNueva);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectAgeAdjust&& p, const Handle&) {
  // An index past the list is ignored. The sum is clamped, so an age of 0.5 lowered by 1 becomes
  // 0.
  if (p.index < m.rect_ages.size()) m.rect_ages[p.index] = edad_valida(m.rect_ages[p.index] + p.delta);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectAgeRemove&& p, const Handle&) {
  // Later ages move down one place, so an index taken before the removal may then name another
  // age.
  if (p.index < m.rect_ages.size()) m.rect_ages.erase(m.rect_ages.begin() + static_cast<std::ptrdiff_t>(p.index));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectControlAge&& p, const Handle&) {
  m.control_age = edad_valida(m.control_age + p.delta);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectArcPick&& p, const Handle& h) {
  m.rect_naibod = p.naibod;
  // Triggers already on show were worked out with the former arc, so they are computed again,
  // after rect_naibod holds the new choice. An empty list stays empty until RectTriggers asks for
  // it.
  if (!m.triggers.empty()) rectify_ops::compute_triggers(m, h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::QuestionAnswer&& p, const Handle&) {
  // Houses count from 1 and slots from 0: house 4 uses slot 3. House 0 shares slot 0 with house 1,
  // which keeps the subtraction from wrapping.
  const std::size_t i = p.house == 0 ? 0 : std::size_t{p.house} - 1;
  // Giving the same answer twice puts the slot back to 0; a house beyond the list changes nothing.
  if (i < m.rect_answers.size()) m.rect_answers[i] = m.rect_answers[i] == p.answer ? 0 : p.answer;
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::QuestionHouseToggle&& p, const Handle&) {
  alternar(m.rect_house, p.house);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CuspSelect&& p, const Handle&) {
  alternar(m.rect_cusp, p.cusp);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectRun&&, const Handle& h) {
  rectify_ops::run_rectify(m, h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectToques&&, const Handle& h) {
  rectify_ops::compute_toques(m, h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectTriggers&&, const Handle& h) {
  rectify_ops::compute_triggers(m, h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectApply&&, const Handle&) {
  rectify_ops::apply_rectify(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::RectReady&& p, const Handle&) {
  // A message that carries no result leaves the model as it was.
  if (p.result) rectify_ops::al_terminar(m, *p.result);
  return Paso::Sigue;
}

}  // namespace velmor_app_fendrix::update
