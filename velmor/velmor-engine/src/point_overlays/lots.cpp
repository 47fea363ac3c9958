/*
 * Turns the chart's lots into one ring of glyphs appended to the render model, and reports how
 * many glyphs that ring holds. When the lots cannot be computed, the error is returned before the
 * model is touched, so no partial ring is left behind.
 */
#include <fmt/format.h>

#include <string_view>

#include "point_common.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/lots.hpp"
#include "velmor_engine/bridge/point_overlays.hpp"

namespace velmor_engine::bridge::overlays {

namespace {

// By lot index; the last is a lot of the user's own formula.
constexpr std::string_view kLotNames[] = {"Fortune", "Spirit", "Eros", "Necessity", "Courage", "Victory", "Nemesis",
                                          "Lot"};

}  // namespace

std::expected<std::size_t, EngineError> build_lots_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                           velmor_render::RenderModel& model) {
  auto lots = velmor_astrology::lots::all_lots(natal);
  if (!lots) return std::unexpected(EngineError::quessel(fmt::format("all_lots: {}", debug(lots.error()))));
  std::vector<velmor_render::Glyph> glyphs;
  for (const auto& lot : *lots) {
    // The modulo keeps the index inside the table: with eight names, index 7 reads the last one
    // and 8 would start again at the first.
    const std::string_view name = kLotNames[static_cast<std::size_t>(lot.name) % std::size(kLotNames)];
    velmor_render::Glyph g;
    g.key = fmt::format("lot:{}", name.substr(0, 2));
    g.label = std::string(name);
    g.longitude = detail::degrees_f32(lot.position.longitude);
    g.house = lot.house;
    glyphs.push_back(std::move(g));
  }
  // Counted here because the next statement moves the vector away.
  const std::size_t count = glyphs.size();
  model.layers.push_back(detail::ring_layer("lots", std::move(glyphs), 0.54f, 13, velmor_render::LayerKind::Lots));
  return count;
}

}  // namespace velmor_engine::bridge::overlays
