#pragma once
// velmor_engine::corpus_inputs — a render model's natal placements and
// aspects in the interpretation corpus's input records.
//
//   corpus_inputs(model)   from the layers whose source is "natal" only: one
//                          Colocacion per glyph of a bodies layer (key, sign
//                          key of the longitude, house or 0), one AspectoEnCarta
//                          per line of an aspect layer whose two body keys are
//                          both named; overlay bodies and aspects never reach
//                          the corpus

#include <utility>
#include <vector>

#include "velmor_corpus/carta.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_engine {

using CorpusInputs = std::pair<std::vector<velmor_corpus::Colocacion>, std::vector<velmor_corpus::AspectoEnCarta>>;

CorpusInputs corpus_inputs(const velmor_render::RenderModel& model);

}  // namespace velmor_engine
