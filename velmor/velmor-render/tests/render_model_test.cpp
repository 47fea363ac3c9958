// The render model: aspect-line strength, the coordinate subtitle, the
// harmonic spectrum, and deep copies.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "velmor_render/harmonic.hpp"
#include "velmor_render/render_model.hpp"

namespace {

using namespace velmor_render;

TEST(RenderModel, AspectLineStrength) {
  struct Case {
    const char* aspect;
    float orb;
    float strength;
  };
  // 1 − min(|orb| ÷ max orb, 1), floored at 0.25; max orbs 8/8/7/7/5 and 3 for the rest.
  const Case cases[] = {
      {"conjunction", 0.0f, 1.0f},
      {"conjunction", 7.0f, 0.25f},      // 0.125 raised to the floor
      {"opposition", 6.1f, 0.25f},       // beyond three quarters of 8
      {"opposition", 4.0f, 0.5f},
      {"trine", 3.5f, 0.5f},
      {"square", -3.5f, 0.5f},           // the orb counts by its size
      {"sextile", 2.5f, 0.5f},
      {"quintile", 1.2f, 0.6f},          // a minor aspect: max orb 3
      {"semi_sextile", 1.5f, 0.5f},
      {"Trine", 1.5f, 0.5f},             // keys are exact: an unknown key is minor
      {"septile", 100.0f, 0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(aspect_line_strength(c.aspect, c.orb), c.strength, 1e-6f) << c.aspect << " " << c.orb;
  }
}

// The year is padded to four characters with the minus sign counted among them, so 5 becomes 0005
// and -44 becomes -044. Coordinates are rounded to two decimals and carry an explicit sign, zero
// included: -12.0464 reads -12.05 and 0.0 reads +0.00.
TEST(RenderModel, Subtitle) {
  struct Case {
    std::int32_t year;
    std::uint8_t month, day;
    double lat, lon;
    const char* text;
  };
  const Case cases[] = {
      {1990, 5, 17, -12.05, -77.04, "1990-05-17 · lat -12.05° · lon -77.04°"},
      {1987, 3, 4, -12.0464, -77.0428, "1987-03-04 · lat -12.05° · lon -77.04°"},
      {5, 12, 1, 40.4168, 3.7038, "0005-12-01 · lat +40.42° · lon +3.70°"},
      {-44, 3, 15, 0.0, 12.5, "-044-03-15 · lat +0.00° · lon +12.50°"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coordinate_subtitle(c.year, c.month, c.day, c.lat, c.lon), c.text);
    // Without a given text model_subtitle falls back to the coordinates, so both functions must
    // agree on each row.
    EXPECT_EQ(model_subtitle(std::nullopt, c.year, c.month, c.day, c.lat, c.lon), c.text);
  }
  // A given text replaces the date and coordinates completely and is returned as it stands.
  EXPECT_EQ(model_subtitle(std::string("Lima, Perú"), 1990, 5, 17, -12.05, -77.04), "Lima, Perú");
}

TEST(HarmonicSpectrum, PairsCoincidingAtHarmonics) {
  // Bodies at 0° and 90° coincide at every fourth harmonic and nowhere else.
  const std::vector<float> square = {0.0f, 90.0f};
  const auto s = harmonic::harmonic_spectrum(square, 32);
  ASSERT_EQ(s.size(), 32u);
  // Exact comparison works because multiples of 90 are whole numbers that a float holds exactly.
  // The separations are then 90°, 180°, 90° and 0° in turn, and only the last is below the 10°
  // reach.
  for (std::uint32_t h = 1; h <= 32; ++h) EXPECT_EQ(s[h - 1], h % 4 == 0 ? 1.0f : 0.0f) << "harmonic " << h;

  // [0, 5]: harmonic 1 gives 1 − 5/10, harmonic 2 (0 and 10) gives nothing.
  const std::vector<float> close = {0.0f, 5.0f};
  EXPECT_EQ(harmonic::harmonic_spectrum(close, 2), (std::vector<float>{0.5f, 0.0f}));
  // Across 0°: 358 and 2 are 4° apart.
  const std::vector<float> wrap = {358.0f, 2.0f};
  // The value is 1 − 4/10. Since 0.6 has no exact float form, this check needs a tolerance, unlike
  // the 0.5 above.
  EXPECT_NEAR(harmonic::harmonic_spectrum(wrap, 1)[0], 0.6f, 1e-5f);

  const std::vector<float> one = {12.0f};
  // A single body forms no pair, but the result still has one zero for each harmonic asked for.
  // The list is empty only when no harmonics are requested, as the next check shows.
  EXPECT_EQ(harmonic::harmonic_spectrum(one, 3), (std::vector<float>{0, 0, 0}));
  EXPECT_TRUE(harmonic::harmonic_spectrum(square, 0).empty());
}

// The clone test edits this model by index, so it relies on the layer order cusps, points, lines,
// on the sun glyph having a label, and on at least one entry in each list it reaches into. It also
// calls the function again for a reference, so equal results on each call matter.
RenderModel sample_model() {
  RenderModel m;
  // The cast has to come before the shift, because shifting a 64-bit value by 80 is undefined. The
  // constant fits in 48 bits, so after the shift it ends exactly at bit 127 and nothing is lost.
  m.chart_id = (static_cast<unsigned __int128>(0x0156A0F5A5C1ULL) << 80) | 42u;
  m.chart_kind = velmor_model::ChartKind::SolarReturn;
  m.title = "Mi carta";
  m.subtitle = "Lima";
  m.layers.push_back(Layer{.geometry = {Geometry::Cusps{{0, 30, 60}}}, .source = "natal",
                           .glyphs = {Glyph{.key = "aries", .label = std::nullopt, .note = std::nullopt, .longitude = 15}},
                           .radius = 1.0f, .ring = 0, .kind = LayerKind::Signs});
  m.layers.push_back(Layer{.geometry = {Geometry::Points{{PointMark{"Sun", "sun", 56.5f}}}}, .source = "natal",
                           .glyphs = {Glyph{.key = "sun", .label = "26.5°", .note = "+", .longitude = 56.5f, .house = 9}},
                           .radius = 0.72f, .ring = 2, .kind = LayerKind::Bodies});
  m.layers.push_back(Layer{.geometry = {Geometry::Lines{{LineSeg{"trine", "sun", "moon", 56.5f, 178.0f, 0.8f, 1.5f}}}},
                           .source = "natal", .glyphs = {}, .radius = 0.58f, .ring = 3, .kind = LayerKind::Aspects});
  m.overlays.push_back(OverlayMeta{"transit", "Tránsitos"});
  m.aspect_summary.push_back(AspectSummary{"natal", "sun", "moon", "trine", 1.5, true});
  m.uranian_groups.push_back(UranianGroup{{"sun", "moon"}, 12.25});
  m.gr_triggers.push_back(gr::GrTrigger{"asc", "sun", 56.5f, 57.0f, 0.5f, gr::GrDirection::Converse, true});
  m.angles = {100, 10, 280, 190};
  m.latitude = -12.05f;
  m.longitude = -77.04f;
  m.elapsed_ms = 7;
  return m;
}

TEST(RenderModel, CloneSharesNothing) {
  const RenderModel source = sample_model();
  RenderModel copy = source.clone();
  // Equality is established before any edit, so a difference found at the end comes from the edits
  // and not from an incomplete copy.
  EXPECT_EQ(copy, source);

  // Transform the copy the way a harmonic does, and touch every list and text.
  std::get<Geometry::Cusps>(copy.layers[0].geometry.value).longitudes[1] = 99;
  copy.layers[1].glyphs[0].longitude = 226.0f;
  // This label is a string inside an optional, inside a glyph list, inside a layer list. Appending
  // in place, instead of assigning a new label, would show up in the source if storage were shared
  // at any of those levels.
  copy.layers[1].glyphs[0].label->append("x");
  std::get<Geometry::Points>(copy.layers[1].geometry.value).marks[0].label = "Sol";
  std::get<Geometry::Lines>(copy.layers[2].geometry.value).segments.clear();
  copy.layers[2].source = "x";
  copy.aspect_summary.assign(1, AspectSummary{"natal", "sun", "sun", "conjunction", 0, std::nullopt});
  copy.title += " · H5";
  copy.harmonic = 5;
  copy.spectrum.assign(32, 1.0f);
  copy.overlays[0].label = "x";
  copy.uranian_groups[0].members.push_back("mars");
  copy.gr_triggers[0].natal = "moon";
  copy.subtitle.reset();
  copy.chart_kind = velmor_model::ChartKind::Natal;

  // The source is compared with a newly built model, which no edit to the copy can have reached.
  EXPECT_EQ(source, sample_model());
  // Confirms that the edits count in the comparison; otherwise the check above could pass without
  // having tested anything.
  EXPECT_NE(copy, source);
}

}  // namespace
