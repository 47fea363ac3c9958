#pragma once
// A second chart of the same person laid over the natal wheel (internal):
// the body ring, the optional house ring, the cross-aspect lines and rows
// that transits, progressions, solar arcs and returns share.
//
// Invariants:
//   1. Layers are appended in this order: bodies, houses (returns only),
//      lines; nothing else in the model changes but the aspect table.
//   2. Cross aspects are the five majors under the modern western orbs; the
//      compose options' orb factor never reaches them.
//   3. Every cross aspect gets a row (applying not known); it gets a line
//      only when both of its bodies are placed.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "velmor_astrology/aspect.hpp"
#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/synastry.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_sky/instant.hpp"

namespace velmor_engine::bridge::overlays::detail {

// Where one overlay draws: the ring of its bodies, the ring of its lines and
// the factor its line strengths carry.
struct SecondChartRings {
  std::string_view source;
  std::uint32_t body_ring;
  float body_radius;
  velmor_render::LayerKind body_kind;
  bool glyph_house;  // transit glyphs carry no house: the houses are the natal ones
  std::uint32_t line_ring;
  float strength_factor;
};

inline constexpr SecondChartRings kTransitRings{"transit", 4, 0.82f, velmor_render::LayerKind::Outer, false, 5, 0.75f};
inline constexpr SecondChartRings kProgressionRings{"progression", 6, 0.48f, velmor_render::LayerKind::Bodies,
                                                    true, 7, 0.7f};
inline constexpr SecondChartRings kSolarArcRings{"solar_arc", 8, 0.43f, velmor_render::LayerKind::Bodies, true, 9,
                                                 0.7f};
inline constexpr SecondChartRings kReturnRings{"planetary_return", 12, 0.82f, velmor_render::LayerKind::Outer, true,
                                               13, 0.8f};
// The return chart's own cusps, drawn inside the natal house ring.
inline constexpr std::uint32_t kReturnHouseRing = 1;
inline constexpr float kReturnHouseRadius = 0.84f;

// max(1 − min(|orb| ÷ m, 1), 0.25) × factor, m = 8, 8, 7, 7, 5 for the
// majors and 3 otherwise; the bracket is rounded to f32 before the product,
// which is taken in f32.
float cross_strength(velmor_astrology::aspect::AspectKind kind, double orb, float factor);

// The cross aspects natal × second (natal body first) of the five majors.
std::vector<velmor_astrology::synastry::SynastryAspect> cross_aspects(const velmor_astrology::chart::NatalChart& natal,
                                                                      const velmor_astrology::chart::NatalChart& second);

// Appends the body layer, the house layer when `cusps_deg` is given, the line
// layer, and the rows of `aspects` (all of them).
void lay_second_chart(const velmor_astrology::chart::NatalChart& natal,
                      const velmor_astrology::chart::NatalChart& second, const SecondChartRings& rings,
                      std::span<const velmor_astrology::synastry::SynastryAspect> aspects,
                      const std::optional<std::vector<float>>& cusps_deg, velmor_render::RenderModel& model);

// 365.24219 days of 86,400 s: the tropical year every age is counted in.
inline constexpr double kDaysPerYear = 365.24219;
// The earliest return search: two such years before birth [s].
inline constexpr double kEarliestReturnStartSeconds = -63'113'850.432;

// The start of a return search: the natal moment + (day offset + age × 365.24219
// − 30 days), never earlier than two years before birth. The 30 days let
// a return that falls a little before the birthday be found.
velmor_sky::instant::Instant return_search_start(const velmor_sky::instant::Instant& natal, double age_years,
                                                 std::int64_t day_offset);

}  // namespace velmor_engine::bridge::overlays::detail
