// The n-th harmonic chart of a render model and the aspect lines among
// harmonic positions.
//
// A harmonic chart multiplies every longitude by n (Addey, "Harmonics in
// Astrology", 1976): an aspect of 360/n° in the natal chart becomes a
// conjunction in the n-th harmonic. The aspect table below is the harmonic
// wheel's own, looser in the minor rows than the engine's natal table.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "velmor_render/harmonic.hpp"
#include "velmor_render/math.hpp"

namespace velmor_render::harmonic {

namespace {

struct HarmonicAspect {
  std::string_view key;
  float angle;  // exact separation, degrees
  float orb;    // largest deviation admitted, degrees
};

// Tried in this order; the first row that admits a separation names it.
constexpr std::array<HarmonicAspect, 12> kAspects = {{
    {"conjunction", 0.0f, 8.0f},
    {"opposition", 180.0f, 7.0f},
    {"trine", 120.0f, 6.0f},
    {"square", 90.0f, 6.0f},
    {"sextile", 60.0f, 4.0f},
    {"quincunx", 150.0f, 2.5f},
    {"sesquiquadrate", 135.0f, 2.0f},
    {"biquintile", 144.0f, 2.0f},
    {"quintile", 72.0f, 2.0f},
    {"septile", 360.0f / 7.0f, 1.5f},  // 51.428574 in single precision
    {"semisquare", 45.0f, 2.0f},
    {"semisextile", 30.0f, 2.0f},
}};

// Spectrum harmonics stored once a harmonic is applied.
constexpr std::uint32_t kSpectrumCount = 32;

bool is_natal(const Layer& layer, LayerKind kind) { return layer.source == "natal" && layer.kind == kind; }

}  // namespace

std::vector<LineSeg> harmonic_aspect_lines(std::span<const HarmonicPoint> points) {
  std::vector<LineSeg> lines;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const float s = math::separation(points[i].second, points[j].second);
      for (const HarmonicAspect& row : kAspects) {
        const float deviation = std::fabs(s - row.angle);
        if (!(deviation <= row.orb)) continue;  // a NaN separation matches no row
        const float strength = std::clamp(1.0f - 0.65f * deviation / row.orb, 0.3f, 1.0f);
        lines.push_back(LineSeg{std::string(row.key), points[i].first, points[j].first, points[i].second,
                                points[j].second, strength, deviation});
        break;
      }
    }
  }
  // Orbs are finite here (NaN separations made no line), so < is a strict weak order.
  std::stable_sort(lines.begin(), lines.end(), [](const LineSeg& a, const LineSeg& b) { return a.orb < b.orb; });
  return lines;
}

void apply_harmonic(RenderModel& model, std::uint32_t n) {
  if (n < 2) return;
  const float factor = static_cast<float>(n);

  std::vector<float> natal_longitudes;
  for (const Layer& layer : model.layers) {
    if (!is_natal(layer, LayerKind::Bodies)) continue;
    for (const Glyph& glyph : layer.glyphs) natal_longitudes.push_back(glyph.longitude);
  }

  std::vector<HarmonicPoint> points;
  for (Layer& layer : model.layers) {
    if (!is_natal(layer, LayerKind::Bodies)) continue;
    for (Glyph& glyph : layer.glyphs) {
      glyph.longitude = math::normalize_degrees(glyph.longitude * factor);
      points.emplace_back(glyph.key, glyph.longitude);
    }
    if (auto* marks = std::get_if<Geometry::Points>(&layer.geometry.value)) {
      for (PointMark& mark : marks->marks) mark.longitude = math::normalize_degrees(mark.longitude * factor);
    }
  }

  const std::vector<LineSeg> lines = harmonic_aspect_lines(points);
  for (Layer& layer : model.layers) {
    if (is_natal(layer, LayerKind::Aspects)) layer.geometry.value = Geometry::Lines{lines};
  }

  model.aspect_summary.clear();
  model.aspect_summary.reserve(lines.size());
  for (const LineSeg& line : lines) {
    model.aspect_summary.push_back(AspectSummary{"natal", line.body_a, line.body_b, line.aspect,
                                                 static_cast<double>(line.orb), std::nullopt});
  }

  model.harmonic = n;
  model.spectrum = harmonic_spectrum(natal_longitudes, kSpectrumCount);
  model.title = fmt::format("{} · H{}", model.title, n);
}

}  // namespace velmor_render::harmonic
