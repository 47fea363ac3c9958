/*
 * Extracts the natal bodies and the natal aspects of a render model into plain containers.
 */
#include "velmor_app_fendrix/view/cualidades.hpp"

namespace velmor_app_fendrix::view {

// Keeps the order of layers and glyphs, repeated keys included.
std::vector<std::pair<std::string, float>> cuerpos_natales(const velmor_render::RenderModel& render) {
  std::vector<std::pair<std::string, float>> out;
  for (const velmor_render::Layer& l : render.layers) {
    if (l.source != "natal" || l.kind != velmor_render::LayerKind::Bodies) continue;
    for (const velmor_render::Glyph& g : l.glyphs) out.emplace_back(g.key, g.longitude);
  }
  return out;
}

// Keys are ordered by sorted_pair, so a lookup must order its pair the same way. When a pair
// occurs twice the later aspect wins.
std::map<std::pair<std::string, std::string>, std::string> mapa_de_aspectos(const velmor_render::RenderModel& render) {
  std::map<std::pair<std::string, std::string>, std::string> out;
  for (const velmor_render::AspectSummary& s : render.aspect_summary)
    if (s.source == "natal") out[sorted_pair(s.body_a, s.body_b)] = s.aspect;
  return out;
}

}  // namespace velmor_app_fendrix::view
