// The fallback model, the ascensional radix model and primary directions by
// age.

#include "velmor_engine/radix.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "velmor_astrology/ascensional_radix.hpp"
#include "velmor_astrology/primary_direction.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/overlays.hpp"

namespace velmor_engine {

namespace {

using velmor_render::Geometry;
using velmor_render::Glyph;
using velmor_render::Layer;
using velmor_render::LayerKind;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// By aspect kind index; direction records keep the hyphenated names.
constexpr std::array<std::string_view, velmor_astrology::aspect::kAspectKindCount> kDirectionAspects = {
    "conjunction",  "opposition",  "trine",          "square",   "sextile",     "quincunx",
    "semi-sextile", "semi-square", "sesquiquadrate", "quintile", "bi-quintile", "septile",
};

// significator_key subtracts 22 to index this table, so reordering it would rename the angles in
// direction records.
constexpr std::array<std::string_view, 4> kAngleKeys = {"asc", "mc", "desc", "ic"};

// Floating remainder by 360, plus 360 when negative.
float wrap_degrees(double degrees) {
  // fmod keeps the sign, so -90 stays -90 here and becomes 270 below. The reduction runs in double
  // and is narrowed to float last.
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  return static_cast<float>(r);
}

// The steady clock never runs backwards, so the difference is not negative and fits the unsigned
// result. Milliseconds are truncated: anything under one reports 0.
std::uint64_t elapsed_since(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Shared by the fallback and the ascensional model, which differ only in the source name. Cusps
// stand at every 30° and each glyph in the middle of its sign: index 1 starts at 30° and is marked
// at 45°.
Layer sign_ring(std::string source) {
  Layer signs{Geometry{Geometry::Cusps{}}, std::move(source), {}, 1.0f, 0, LayerKind::Signs};
  auto& cusps = std::get<Geometry::Cusps>(signs.geometry.value).longitudes;
  for (std::size_t i = 0; i < 12; ++i) {
    const float start = 30.0f * static_cast<float>(i);
    cusps.push_back(start);
    signs.glyphs.push_back(Glyph{std::string(bridge::overlays::sign_key(i)), {}, {}, start + 15.0f, {}, false});
  }
  return signs;
}

// Identifier, kind, title, place: the header fields read from the record.
velmor_render::RenderModel header_of(const velmor_model::Chart& chart, std::string title) {
  velmor_render::RenderModel model;
  const platform_ulid::Ulid id = chart.id.ulid();
  // The high half is widened before the shift, because shifting a 64-bit value by 64 is undefined.
  model.chart_id = (static_cast<unsigned __int128>(id.high()) << 64) | id.low();
  model.chart_kind = chart.kind;
  model.title = std::move(title);
  model.subtitle = chart.birth_data.birthplace_label;
  model.latitude = static_cast<float>(chart.birth_data.latitude_deg);
  model.longitude = static_cast<float>(chart.birth_data.longitude_deg);
  model.harmonic = 1;
  return model;
}

}  // namespace

// Gives the render key for the target of a direction. Indices 22 to 25 are the angles, so 23
// yields "mc"; other values are cast to a body as they are, with no range check here.
std::string_view significator_key(std::uint8_t index) {
  if (index >= 22 && index <= 25) return kAngleKeys[index - 22];
  return bridge::overlays::render_key(static_cast<velmor_sky::body::Body>(index));
}

// A kind outside the table reads as a conjunction, so the index never runs past the end.
std::string_view direction_aspect_name(velmor_astrology::aspect::AspectKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < kDirectionAspects.size() ? kDirectionAspects[i] : std::string_view("conjunction");
}

// Builds a wheel with no chart calculation, from the record's header, the sign ring and fixed
// angles, and so has no error to return.
velmor_render::RenderModel compute_mock(const velmor_model::Chart& chart) {
  const auto start = std::chrono::steady_clock::now();
  velmor_render::RenderModel model = header_of(chart, chart.label);
  model.layers.push_back(sign_ring("natal"));
  // In the order asc, mc, desc, ic, with opposite angles 180° apart.
  model.angles = {0.0f, 270.0f, 180.0f, 90.0f};
  model.elapsed_ms = elapsed_since(start);
  return model;
}

// Computes the natal chart at offset 0, derives the ascensional radix from it and stacks three
// layers: signs, house cusps, and bodies placed by oblique ascension. The one error it passes on
// is that of the natal chart.
std::expected<velmor_render::RenderModel, EngineError> render_ascensional(const velmor_model::Chart& chart) {
  const auto start = std::chrono::steady_clock::now();
  auto natal = bridge::compute::compute_natal_chart(chart, 0);
  if (!natal) return std::unexpected(std::move(natal).error());
  const velmor_astrology::ascensional_radix::AscensionalRadix radix =
      velmor_astrology::ascensional_radix::ascensional_radix(*natal->chart);

  velmor_render::RenderModel model = header_of(chart, fmt::format("{} · rádix ascensional", chart.label));

  Layer houses{Geometry{Geometry::Cusps{}}, "ascensional", {}, 0.86f, 1, LayerKind::Houses};
  auto& cusps = std::get<Geometry::Cusps>(houses.geometry.value).longitudes;
  // Houses count from 1, the cusp array from 0.
  for (std::size_t n = 1; n <= 12; ++n) {
    const float cusp = wrap_degrees(radix.cusps[n - 1] * kDegreesPerRadian);
    cusps.push_back(cusp);
    houses.glyphs.push_back(Glyph{fmt::format("h{}", n), {}, {}, cusp + 4.0f, static_cast<std::uint8_t>(n), false});
  }

  Layer bodies{Geometry{Geometry::Points{}}, "ascensional", {}, 0.72f, 2, LayerKind::Bodies};
  auto& marks = std::get<Geometry::Points>(bodies.geometry.value).marks;
  for (const auto& p : radix.placements) {
    const std::string key(bridge::overlays::render_key(p.body));
    // The mark and the glyph take this same wrapped value, so they fall on the same spot.
    const float lon = wrap_degrees(p.oblique_ascension * kDegreesPerRadian);
    marks.push_back(velmor_render::PointMark{std::string(velmor_sky::body::display_name(p.body)), key, lon});
    bodies.glyphs.push_back(Glyph{key, fmt::format("{:.1f}°", p.degrees_in_sign), {}, lon, p.house, false});
  }

  // cusps and marks refer into the layers moved here and must not be used after this statement.
  model.layers = {sign_ring("ascensional"), std::move(houses), std::move(bodies)};
  // The radix midheaven is RAMC itself; cusp 1 is RAMC + 90°.
  const float asc = wrap_degrees(radix.cusps[0] * kDegreesPerRadian);
  const float mc = wrap_degrees(radix.ramc * kDegreesPerRadian);
  // Adding 180° can pass a full turn, hence the second wrap: an ascendant at 200° gives 380°,
  // brought back to 20°.
  model.angles = {asc, mc, wrap_degrees(asc + 180.0), wrap_degrees(mc + 180.0)};
  model.elapsed_ms = elapsed_since(start);
  return model;
}

// Follows the same path as render_ascensional up to the radix, but returns keys instead of a
// model: two for each placement, body in sign and then body in house, in the radix's order.
std::expected<std::vector<velmor_corpus::CombinacionId>, EngineError> combinaciones_ascensionales(
    const velmor_model::Chart& chart) {
  auto natal = bridge::compute::compute_natal_chart(chart, 0);
  if (!natal) return std::unexpected(std::move(natal).error());
  const velmor_astrology::ascensional_radix::AscensionalRadix radix =
      velmor_astrology::ascensional_radix::ascensional_radix(*natal->chart);

  std::vector<velmor_corpus::CombinacionId> keys;
  keys.reserve(2 * radix.placements.size());
  for (const auto& p : radix.placements) {
    const std::string_view key = bridge::overlays::render_key(p.body);
    // The sign is read in f32 degrees, as the render model holds them.
    const float lon = static_cast<float>(p.oblique_ascension * kDegreesPerRadian);
    keys.push_back(velmor_corpus::CombinacionId::planeta_signo(key, bridge::overlays::sign_key_of_degrees(lon)));
    keys.push_back(velmor_corpus::CombinacionId{velmor_corpus::CombinacionId::PlanetaCasa{std::string(key), p.house}});
  }
  return keys;
}

// Lists the primary directions found up to max_years, ordered by age; equal ages keep the order in
// which the library gave them. The arc is converted from radians to degrees, while the years pass
// through unchanged.
std::expected<std::vector<DireccionAgnostica>, EngineError> direcciones_topocentricas(const velmor_model::Chart& chart,
                                                                                     double max_years) {
  auto natal = bridge::compute::compute_natal_chart(chart, 0);
  if (!natal) return std::unexpected(std::move(natal).error());
  namespace pd = velmor_astrology::primary_direction;
  // The same method as the rectification sweep uses, with the flag that barrer takes as naibod
  // fixed to true.
  const std::vector<pd::Direction> found =
      pd::all_directions(*natal->chart, pd::DirectionMethod::ProportionalPole, true, max_years);

  std::vector<DireccionAgnostica> out;
  out.reserve(found.size());
  for (const pd::Direction& d : found) {
    out.push_back(DireccionAgnostica{std::string(bridge::overlays::render_key(d.promissor)),
                                     std::string(significator_key(d.significator.value())),
                                     std::string(direction_aspect_name(d.aspect)), d.arc * kDegreesPerRadian,
                                     d.years});
  }
  // a < b is false for NaN either way: such ages tie.
  std::stable_sort(out.begin(), out.end(),
                   [](const DireccionAgnostica& a, const DireccionAgnostica& b) { return a.edad < b.edad; });
  return out;
}

}  // namespace velmor_engine
