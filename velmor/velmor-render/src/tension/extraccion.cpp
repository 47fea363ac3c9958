// The plain lists the analysis reads out of a render model: bodies,
// retrograde keys and house cusps, each taken from layers picked by kind and
// source key (never by ring: several overlays share ring numbers).

#include "velmor_render/tension.hpp"

namespace velmor_render::tension {

namespace {

bool natal_bodies(const Layer& l) { return l.kind == LayerKind::Bodies && l.source == "natal"; }

template <class Pick>
std::optional<std::vector<float>> first_cusps(const RenderModel& model, Pick pick) {
  for (const Layer& l : model.layers) {
    if (l.kind != LayerKind::Houses || !pick(l)) continue;
    const auto* cusps = std::get_if<Geometry::Cusps>(&l.geometry.value);
    if (cusps == nullptr || cusps->longitudes.size() < 12) return std::nullopt;
    return cusps->longitudes;
  }
  return std::nullopt;
}

}  // namespace

std::vector<Cuerpo> cuerpos_de(const RenderModel& model) {
  std::vector<Cuerpo> out;
  for (const Layer& l : model.layers)
    if (natal_bodies(l))
      for (const Glyph& g : l.glyphs) out.emplace_back(g.key, g.longitude);
  return out;
}

std::vector<std::string> retrogrados_de(const RenderModel& model) {
  std::vector<std::string> out;
  for (const Layer& l : model.layers)
    if (natal_bodies(l))
      for (const Glyph& g : l.glyphs)
        if (g.retrograde) out.push_back(g.key);
  return out;
}

std::vector<Cuerpo> cuerpos_de_modulo(const RenderModel& model, std::string_view source) {
  std::vector<Cuerpo> out;
  for (const Layer& l : model.layers)
    if ((l.kind == LayerKind::Bodies || l.kind == LayerKind::Outer) && l.source == source)
      for (const Glyph& g : l.glyphs) out.emplace_back(g.key, g.longitude);
  return out;
}

std::optional<std::vector<float>> cuspides_de(const RenderModel& model) {
  return first_cusps(model, [](const Layer& l) { return l.source != "topocentric"; });
}

std::optional<std::vector<float>> cuspides_de_modulo(const RenderModel& model,
                                                     std::string_view source) {
  return first_cusps(model, [&](const Layer& l) { return l.source == source; });
}

}  // namespace velmor_render::tension
