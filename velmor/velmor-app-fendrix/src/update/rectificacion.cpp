// The handlers of the birth-time rectification panel.

#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/update/rectificacion.hpp"

namespace velmor_app_fendrix::update {

namespace {

// The trial birth time moved: the chart, the sky panel and its stars follow.
Paso hora_de_prueba(model::Model& m, std::int64_t minutos) {
  m.time_offset = minutos;
  recompute_chart(m);
  m.astro_dirty = true;
  m.estrellas_dirty = true;
  return Paso::Sigue;
}

}  // namespace

Paso manejar(model::Model& m, msg::TimeShift&& p, const Handle&) { return hora_de_prueba(m, m.time_offset + p.minutes); }
Paso manejar(model::Model& m, msg::TimeReset&&, const Handle&) { return hora_de_prueba(m, 0); }

}  // namespace velmor_app_fendrix::update
