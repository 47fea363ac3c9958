#pragma once
// The chart of the reading's end-to-end test and benchmark: 1990-03-15 07:05
// at Lima (UTC−5; the model's shared Lima record, moved to that exact
// time) with a transit overlay at 30 years and the solar return at 30, taken
// to relations as the reading tile does (cusps, facts, the return's facts
// tagged 2, the distilled axes, the discourse).
#include <string>
#include <vector>

#include "velmor_corpus/destilar.hpp"
#include "velmor_engine/ejes.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_model_testkit/records.hpp"
#include "velmor_render/discurso.hpp"
#include "velmor_render/estructura.hpp"
#include "velmor_render/tension.hpp"

namespace velmor_app_fendrix::testing {

inline velmor_model::Chart lima_1990() {
  velmor_model::Chart chart;
  chart.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  chart.contact_id = *velmor_model::ContactId::from_str("01BX5ZZKBKACTAV9WEVGEMMVRZ");
  chart.kind = velmor_model::ChartKind::Natal;
  chart.label = "Lima 1990";
  chart.birth_data = velmor_model_testkit::lima_1990();
  chart.birth_data.month = 3;
  chart.birth_data.day = 15;
  chart.birth_data.hour = 7;
  chart.birth_data.minute = 5;
  chart.birth_data.second = 0.0;
  chart.birth_data.time_certainty = velmor_model::TimeCertainty::Exact;
  return chart;
}

struct CartaDePrueba {
  std::string error;  // empty when the chart and its return were computed
  std::size_t cuspides_del_retorno = 0;
  std::size_t cuerpos_del_retorno = 0;
  std::vector<velmor_render::discurso::Relacion> relaciones;
};

inline CartaDePrueba carta_de_prueba() {
  namespace est = velmor_render::estructura;
  namespace tension = velmor_render::tension;
  using velmor_engine::PipelineRequest;
  CartaDePrueba out;
  const std::vector<PipelineRequest> requests = {{PipelineRequest::Transit{30.0}},
                                                 {PipelineRequest::PlanetaryReturn{"sun", 30.0, 0}}};
  const auto model = velmor_engine::compose(lima_1990(), 0, requests);
  if (!model) {
    out.error = velmor_engine::display(model.error());
    return out;
  }
  const auto cusps = tension::cuspides_de(*model);
  if (!cusps || cusps->size() != 12) {
    out.error = "no twelve cusps";
    return out;
  }
  std::vector<est::Hecho> facts = est::hechos(*cusps, tension::cuerpos_de(*model), model->aspect_summary,
                                              tension::retrogrados_de(*model));
  const auto return_cusps = tension::cuspides_de_modulo(*model, "planetary_return");
  const auto return_bodies = tension::cuerpos_de_modulo(*model, "planetary_return");
  out.cuspides_del_retorno = return_cusps ? return_cusps->size() : 0;
  out.cuerpos_del_retorno = return_bodies.size();
  if (out.cuspides_del_retorno == 12 && out.cuerpos_del_retorno > 5) {
    for (est::Hecho& h : est::referir(est::hechos(*return_cusps, return_bodies, {}, {}), est::Marco::Anio)) {
      facts.push_back(std::move(h));
    }
  }
  velmor_engine::ejes::anotar(facts, velmor_corpus::destilar::arquetipos_destilados());
  out.relaciones = velmor_render::discurso::discurso(facts);
  return out;
}

}  // namespace velmor_app_fendrix::testing
