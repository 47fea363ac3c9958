/*
 * Shifts the natal placements to where they stand as seen from the birthplace and adds them as a
 * ring, records the aspects among the shifted positions, and then adds a ring of topocentric house
 * cusps. Bodies and aspects reach the model before the houses are tried. A failed house
 * calculation is therefore only logged to stderr, and the overlay stays without its house ring.
 */
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <string_view>

#include "bridge/placement_keys.hpp"
#include "point_common.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/house_system.hpp"
#include "velmor_astrology/topocentric.hpp"
#include "velmor_engine/bridge/overlays.hpp"
#include "velmor_engine/bridge/sky_overlays.hpp"

namespace velmor_engine::bridge::overlays {

namespace {

struct AspectDef {
  std::string_view key;
  float angle;
  float orb;
  bool minor;
};

// The ranges do not overlap: trine ends at 126° and sesquiquadrate begins at 133°. A separation
// thus fits at most one row and the row order does not matter, which a wider orb could change.
constexpr AspectDef kAspects[] = {
    {"conjunction", 0.0f, 8.0f, false},    {"sextile", 60.0f, 4.0f, false},
    {"square", 90.0f, 6.0f, false},        {"trine", 120.0f, 6.0f, false},
    {"opposition", 180.0f, 8.0f, false},   {"semi_sextile", 30.0f, 2.0f, true},
    {"semi_square", 45.0f, 2.0f, true},    {"sesquiquadrate", 135.0f, 2.0f, true},
    {"quincunx", 150.0f, 3.0f, true},
};

constexpr double kKmPerAu = 149'597'870.7;

}  // namespace

void build_topocentric_overlay(const velmor_astrology::chart::NatalChart& natal, bool include_minors,
                               velmor_render::RenderModel& model) {
  const double phi = natal.birth.location.latitude;
  std::vector<velmor_render::Glyph> glyphs;
  for (std::size_t i = 0; i < natal.placements.size(); ++i) {
    const auto& p = natal.placements[i];
    // The distance goes in as astronomical units: 384,400 km becomes about 0.00257.
    const auto [lon, lat] = velmor_astrology::topocentric::topocentric_ecliptic(
        p.longitude, p.latitude, p.distance_km / kKmPerAu, phi, natal.sidereal_time, natal.obliquity);
    const float deg = detail::degrees_f32(lon);
    velmor_render::Glyph g;
    g.key = detail::placement_key(natal, i);
    g.label = fmt::format("{:.2f}° topo", deg);
    g.longitude = deg;
    g.retrograde = p.speed < 0.0;
    glyphs.push_back(std::move(g));
  }

  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
      float w = detail::wrap(glyphs[i].longitude - glyphs[j].longitude, 360.0f);
      // Folds to the shorter way round: 350° and 10° differ by 340°, which becomes 20°.
      if (w > 180.0f) w = 360.0f - w;
      for (const AspectDef& a : kAspects) {
        if (a.minor && !include_minors) continue;
        const float off = std::fabs(w - a.angle);
        // The negated form also skips a NaN separation, since a comparison with NaN is false;
        // testing off > a.orb instead would record it as an aspect.
        if (!(a.orb >= off)) continue;
        model.aspect_summary.push_back(
            velmor_render::AspectSummary{"topocentric", glyphs[i].key, glyphs[j].key, std::string(a.key), off, {}});
        break;
      }
    }
  }
  sort_aspect_summary(model.aspect_summary);
  // This moves the glyphs away, so the aspect loops above have to read them first.
  model.layers.push_back(detail::ring_layer("topocentric", std::move(glyphs), 0.5f, 8, velmor_render::LayerKind::Bodies));

  const auto houses = velmor_astrology::house_system::Houses::compute(
      velmor_astrology::house_system::HouseSystem::Topocentric, natal.sidereal_time, phi, natal.obliquity);
  if (!houses) {
    const std::string line =
        fmt::format("[bridge] PolichPage no disponible en lat polar: {}\n", debug(houses.error()));
    std::fputs(line.c_str(), stderr);
    return;
  }
  velmor_render::Layer layer;
  std::vector<float> cusps;
  for (std::size_t n = 1; n <= 12; ++n) {
    const float cusp = detail::degrees_f32(houses->cusps[n - 1]);
    cusps.push_back(cusp);
    layer.glyphs.push_back(velmor_render::Glyph{fmt::format("h{}", n), {}, {}, cusp + 4.0f,
                                                static_cast<std::uint8_t>(n), false});
  }
  layer.geometry.value = velmor_render::Geometry::Cusps{std::move(cusps)};
  layer.source = "topocentric";
  layer.radius = 0.78f;
  layer.ring = 9;
  layer.kind = velmor_render::LayerKind::Houses;
  model.layers.push_back(std::move(layer));
}

}  // namespace velmor_engine::bridge::overlays
