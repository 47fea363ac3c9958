/*
 * Directs the natal placements to the given age twice, direct and converse, and adds a ring layer
 * for each pass. The positions of both passes also gather in one list, which is then compared with
 * the natal placements and the four angles to produce the model's triggers. The angles are read
 * from the model, so they must be set before this runs.
 */
#include <fmt/format.h>

#include "bridge/placement_keys.hpp"
#include "point_common.hpp"
#include "velmor_astrology/primary_direction.hpp"
#include "velmor_engine/bridge/sky_overlays.hpp"
#include "velmor_render/gr.hpp"

namespace velmor_engine::bridge::overlays {

namespace {

constexpr float kTriggerOrb = 2.0f;
constexpr float kConvergenceOrb = 1.0f / 12.0f;  // five minutes of arc
constexpr std::size_t kMaxTriggers = 60;

}  // namespace

void build_primary_directions_overlay(const velmor_astrology::chart::NatalChart& natal, double age_years,
                                      bool ptolemy, velmor_render::RenderModel& model) {
  using velmor_render::gr::GrDirection;
  // Declared outside the loop because the trigger search needs both passes together.
  std::vector<velmor_render::gr::DirectedPoint> directed;
  for (const bool converse : {false, true}) {
    std::vector<velmor_render::Glyph> glyphs;
    for (std::size_t i = 0; i < natal.placements.size(); ++i) {
      const auto& p = natal.placements[i];
      const double lambda = velmor_astrology::primary_direction::directed_longitude(
          p.right_ascension, p.declination, age_years, converse, !ptolemy, natal.obliquity);
      const float deg = detail::wrap(detail::degrees_f32(lambda), 360.0f);
      const std::string key = detail::placement_key(natal, i);
      directed.push_back({key, converse ? GrDirection::Converse : GrDirection::Direct, deg});
      velmor_render::Glyph g;
      g.key = key;
      g.label = fmt::format("{:.2f}°", deg);
      g.longitude = deg;
      // Taken from the natal speed, so a body carries the same mark in both rings.
      g.retrograde = p.speed < 0.0;
      glyphs.push_back(std::move(g));
    }
    model.layers.push_back(detail::ring_layer(converse ? "pd_converse" : "pd_direct", std::move(glyphs), 0.0f,
                                              converse ? 11 : 10, velmor_render::LayerKind::Bodies));
  }

  std::vector<velmor_render::gr::NatalPoint> points;
  for (std::size_t i = 0; i < natal.placements.size(); ++i) {
    points.push_back({detail::placement_key(natal, i), detail::degrees_f32(natal.placements[i].longitude)});
  }
  // The order has to match model.angles, which is read with the same index: 0 is asc, 3 is ic.
  static constexpr const char* kAngles[] = {"asc", "mc", "desc", "ic"};
  for (std::size_t k = 0; k < 4; ++k) points.push_back({kAngles[k], model.angles[k]});

  // An assignment, so triggers already in the model are replaced.
  model.gr_triggers =
      velmor_render::gr::compute_gr_triggers(directed, points, kTriggerOrb, kConvergenceOrb, kMaxTriggers);
}

}  // namespace velmor_engine::bridge::overlays
