#pragma once
// The facts the reading tile and the reading text are told from (test seam).
//
//   hechos_de_lectura(render)   none without 12 house cusps; else the natal
//                               facts, then the planetary return's (12 cusps,
//                               more than 5 bodies; Marco::Anio) and the
//                               composite's (more than 5 bodies, no cusps;
//                               Marco::Compuesta), all annotated with the
//                               distilled archetype axes
//
// Nothing is cached: the built-in profiles are read again on every call,
// which costs a fraction of a millisecond (see bench/).

#include <optional>
#include <vector>

#include "velmor_render/estructura.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::view::detail {

// Absent when the model has no 12 house cusps.
std::optional<std::vector<velmor_render::estructura::Hecho>> hechos_de_lectura(const velmor_render::RenderModel& render);

}  // namespace velmor_app_fendrix::view::detail
