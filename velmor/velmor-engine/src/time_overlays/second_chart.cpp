#include "time_overlays/second_chart.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>

#include <fmt/format.h>

#include "bridge/placement_keys.hpp"
#include "velmor_engine/bridge/overlays.hpp"

namespace velmor_engine::bridge::overlays::detail {

namespace {

using velmor_astrology::aspect::AspectKind;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::synastry::SynastryAspect;
using velmor_render::Geometry;
using velmor_render::Glyph;
using velmor_render::Layer;
using velmor_render::LayerKind;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSecondsPerDay = 86'400.0;

constexpr std::array<AspectKind, 5> kMajors = {AspectKind::Conjunction, AspectKind::Opposition, AspectKind::Trine,
                                               AspectKind::Square, AspectKind::Sextile};

float degrees(double radians) { return static_cast<float>(radians * kDegreesPerRadian); }

// The placements of `chart` that may stand for `body`: the first one holding
// it, then the south node when it mirrors that body (the library gives the
// south node the body of its node, so NatalChart::placement alone would
// always answer the north one).
std::vector<std::size_t> candidates(const NatalChart& chart, velmor_sky::body::Body body) {
  const std::optional<std::size_t> south = south_node_index(chart);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < chart.placements.size(); ++i) {
    if (chart.placements[i].body == body && (!south || i != *south)) {
      out.push_back(i);
      break;
    }
  }
  if (south && chart.placements[*south].body == body) out.push_back(*south);
  return out;
}

// How far the aspect's orb is from the one measured between placement i of
// the natal chart and j of the second, as the library measures it:
// w = λi − λj folded into [−180°, 180°], orb = |w| − exact.
double mismatch(const NatalChart& natal, std::size_t i, const NatalChart& second, std::size_t j,
                const SynastryAspect& a) {
  double w = (natal.placements[i].longitude - second.placements[j].longitude) * kDegreesPerRadian;
  while (w > 180.0) w -= 360.0;
  while (w < -180.0) w += 360.0;
  return std::fabs(std::fabs(w) - velmor_astrology::aspect::exact_angle(a.kind) - a.orb);
}

Layer body_layer(const NatalChart& second, const SecondChartRings& rings) {
  Layer layer{Geometry{Geometry::Ring{}}, std::string(rings.source), {}, rings.body_radius, rings.body_ring,
              rings.body_kind};
  for (std::size_t i = 0; i < second.placements.size(); ++i) {
    const velmor_astrology::placement::BodyPlacement& p = second.placements[i];
    std::optional<std::uint8_t> house;
    if (rings.glyph_house) house = p.house;
    layer.glyphs.push_back(Glyph{placement_key(second, i), fmt::format("{:.1f}°", p.within_sign * kDegreesPerRadian),
                                 std::nullopt, degrees(p.longitude), house, p.speed < 0.0});
  }
  return layer;
}

}  // namespace

float cross_strength(AspectKind kind, double orb, float factor) {
  const double m = velmor_render::aspect_max_orb(aspect_key(kind));
  const double bracket = std::max(1.0 - std::min(std::fabs(orb) / m, 1.0), 0.25);
  return static_cast<float>(bracket) * factor;
}

std::vector<SynastryAspect> cross_aspects(const NatalChart& natal, const NatalChart& second) {
  return velmor_astrology::synastry::find_synastry_aspects(
      natal, second, velmor_astrology::aspect::OrbTable::modern_western(), kMajors);
}

void lay_second_chart(const NatalChart& natal, const NatalChart& second, const SecondChartRings& rings,
                      std::span<const SynastryAspect> aspects, const std::optional<std::vector<float>>& cusps_deg,
                      velmor_render::RenderModel& model) {
  Layer bodies = body_layer(second, rings);

  Layer lines{Geometry{Geometry::Lines{}}, std::string(rings.source), {}, 0.0f, rings.line_ring, LayerKind::Aspects};
  auto& segments = std::get<Geometry::Lines>(lines.geometry.value).segments;
  std::set<std::tuple<std::size_t, std::size_t, std::uint8_t>> taken;  // (i, j, kind) already drawn
  for (const SynastryAspect& a : aspects) {
    double best = std::numeric_limits<double>::infinity();
    std::optional<std::pair<std::size_t, std::size_t>> pick;
    bool pick_taken = true;
    for (std::size_t i : candidates(natal, a.body_a)) {
      for (std::size_t j : candidates(second, a.body_b)) {
        const double m = mismatch(natal, i, second, j, a);
        const bool t = taken.contains({i, j, static_cast<std::uint8_t>(a.kind)});
        // Equal measures (a body square to both nodes) go to the pair not yet drawn.
        if (m < best - 1e-9 || (std::fabs(m - best) <= 1e-9 && pick_taken && !t)) {
          best = m;
          pick = {i, j};
          pick_taken = t;
        }
      }
    }
    if (!pick) continue;  // a body is not placed: the row stays, the line goes
    taken.insert({pick->first, pick->second, static_cast<std::uint8_t>(a.kind)});
    segments.push_back(velmor_render::LineSeg{
        std::string(aspect_key(a.kind)), placement_key(natal, pick->first), placement_key(second, pick->second),
        degrees(natal.placements[pick->first].longitude), degrees(second.placements[pick->second].longitude),
        cross_strength(a.kind, a.orb, rings.strength_factor), static_cast<float>(std::fabs(a.orb))});
  }

  model.layers.push_back(std::move(bodies));
  if (cusps_deg) {
    Layer houses{Geometry{Geometry::Cusps{*cusps_deg}}, std::string(rings.source), {}, kReturnHouseRadius,
                 kReturnHouseRing, LayerKind::Houses};
    model.layers.push_back(std::move(houses));
  }
  model.layers.push_back(std::move(lines));
  populate_cross_aspect_summary(aspects, rings.source, model);
}

velmor_sky::instant::Instant return_search_start(const velmor_sky::instant::Instant& natal, double age_years,
                                                 std::int64_t day_offset) {
  double seconds = (static_cast<double>(day_offset) + age_years * kDaysPerYear - 30.0) * kSecondsPerDay;
  if (!(seconds >= kEarliestReturnStartSeconds)) seconds = kEarliestReturnStartSeconds;  // NaN too
  return velmor_sky::instant::Instant(natal.jd1(), natal.jd2() + seconds / kSecondsPerDay);
}

}  // namespace velmor_engine::bridge::overlays::detail
