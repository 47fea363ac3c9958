/*
 * Adds a ring of fixed stars to a render model. A constant table holds each star's J2000
 * longitude; the builder shifts them all by the precession between 2000 and the birth year, wraps
 * them to the circle and appends them as one layer. The returned count is the number of glyphs
 * added.
 */
#include <string_view>

#include "point_common.hpp"
#include "velmor_engine/bridge/point_overlays.hpp"

namespace velmor_engine::bridge::overlays {

namespace {

struct Star {
  std::string_view label;
  std::string_view name;
  double longitude_j2000;  // ecliptic, degrees
};

constexpr Star kStars[] = {
    {"✦Ald", "Aldebaran", 69.79}, {"✦Reg", "Regulus", 149.83}, {"✦Ant", "Antares", 249.77},
    {"✦Fom", "Fomalhaut", 333.87}, {"✦Spi", "Spica", 203.84},   {"✦Sir", "Sirius", 104.1},
    {"✦Alg", "Algol", 56.18},      {"✦Veg", "Vega", 285.31},    {"✦Pol", "Pollux", 113.27},
};

// General precession in longitude, 50.29″ a year, in degrees.
constexpr double kPrecessionPerYear = 0.013969444444444444;

}  // namespace

std::size_t build_fixed_stars_overlay(const velmor_model::Chart& record, velmor_render::RenderModel& model) {
  // Only the calendar year counts, and years before 2000 shift backwards: 1990 gives about -0.14°,
  // which takes Regulus from 149.83° to about 149.69°.
  const double p = static_cast<double>(record.birth_data.year - 2000) * kPrecessionPerYear;
  std::vector<velmor_render::Glyph> glyphs;
  for (const Star& s : kStars) {
    velmor_render::Glyph g;
    g.key = std::string(s.label);
    g.label = std::string(s.name);
    g.longitude = static_cast<float>(detail::wrap(s.longitude_j2000 + p, 360.0));
    glyphs.push_back(std::move(g));
  }
  // Taken before the glyphs are moved into the layer, after which the vector's size can no longer
  // be relied on.
  const std::size_t count = glyphs.size();
  model.layers.push_back(
      detail::ring_layer("fixed_stars", std::move(glyphs), 1.04f, 16, velmor_render::LayerKind::Stars));
  return count;
}

}  // namespace velmor_engine::bridge::overlays
