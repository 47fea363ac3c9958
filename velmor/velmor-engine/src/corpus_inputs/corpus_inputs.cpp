// The natal layers of a render model as corpus input records.

#include "velmor_engine/corpus_inputs.hpp"

#include "velmor_engine/bridge/overlays.hpp"

namespace velmor_engine {

// Walks the layers in model order and keeps only those whose source is "natal", so overlay layers
// add nothing to either list. Placements come from the glyphs of body layers and aspects from the
// line segments of aspect layers, in the order they are stored.
CorpusInputs corpus_inputs(const velmor_render::RenderModel& model) {
  CorpusInputs out;
  auto& [colocaciones, aspectos] = out;
  for (const velmor_render::Layer& layer : model.layers) {
    if (layer.source != "natal") continue;
    if (layer.kind == velmor_render::LayerKind::Bodies) {
      for (const velmor_render::Glyph& g : layer.glyphs) {
        // A glyph without a house is recorded with house 0.
        colocaciones.push_back({g.key, std::string(bridge::overlays::sign_key_of_degrees(g.longitude)),
                                g.house.value_or(0)});
      }
    } else if (layer.kind == velmor_render::LayerKind::Aspects) {
      const auto* lines = std::get_if<velmor_render::Geometry::Lines>(&layer.geometry.value);
      if (!lines) continue;
      for (const velmor_render::LineSeg& s : lines->segments) {
        // A segment that lacks either body key cannot name a pair, so it yields no aspect record.
        if (s.body_a.empty() || s.body_b.empty()) continue;
        aspectos.push_back({s.body_a, s.aspect, s.body_b});
      }
    }
  }
  return out;
}

}  // namespace velmor_engine
