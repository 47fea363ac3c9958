// The fallback model, the key mappings, the ascensional radix model and the
// primary directions by age.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "records.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/overlays.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_engine/radix.hpp"

namespace {

using namespace velmor_engine;
using velmor_astrology::aspect::AspectKind;
using velmor_engine::testing::lima_chart;

// Bodies and angles share one index space: 0, 10 and 19 map to body keys, 22 to 25 to the four
// angles. The aspect names are spelled in lower case with a hyphen, "semi-sextile", so a change of
// spelling here changes the text callers see.
TEST(Radix, KeyMappings) {
  struct Case {
    std::uint8_t index;
    const char* key;  // angles by their library index, bodies by render key
  } cases[] = {
      {22, "asc"}, {23, "mc"}, {24, "desc"}, {25, "ic"}, {0, "sun"}, {19, "chiron"}, {10, "north_node"},
  };
  // The index is printed as an int because a std::uint8_t streams as a character.
  for (const Case& c : cases) EXPECT_EQ(significator_key(c.index), c.key) << int(c.index);
  EXPECT_EQ(direction_aspect_name(AspectKind::SemiSextile), "semi-sextile");
  EXPECT_EQ(direction_aspect_name(AspectKind::BiQuintile), "bi-quintile");
  EXPECT_EQ(direction_aspect_name(AspectKind::Septile), "septile");
}

// The fallback model must not depend on the chart computation, so the same expectations run on a
// record that computes and on one that is refused. The subtitle is the one checked value that
// follows the record: "Lima" for the first, the unset label for the second.
TEST(Radix, MockOfAnyRecord) {
  velmor_model::Chart good = lima_chart();
  good.birth_data.birthplace_label = "Lima";
  velmor_model::Chart broken = lima_chart();
  broken.birth_data.month = 13;  // refused by the chart computation
  // Guards the premise: if month 13 were accepted, the second pass of the loop would prove nothing
  // about refused records.
  ASSERT_FALSE(bridge::compute::compute_natal_chart(broken, 0).has_value());
  for (const velmor_model::Chart* chart : {&good, &broken}) {
    const velmor_render::RenderModel m = compute_mock(*chart);
    ASSERT_EQ(m.layers.size(), 1u);
    const velmor_render::Layer& l = m.layers[0];
    EXPECT_EQ(l.source, "natal");
    EXPECT_EQ(l.kind, velmor_render::LayerKind::Signs);
    EXPECT_EQ(l.ring, 0u);
    EXPECT_EQ(l.radius, 1.0f);
    ASSERT_EQ(l.glyphs.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
      // Each sign glyph stands in the middle of its 30° sector: 15° for i = 0, 345° for i = 11.
      // Multiples of 15 are exact in a float, so plain equality holds.
      EXPECT_EQ(l.glyphs[i].longitude, 15.0f + 30.0f * static_cast<float>(i));
      EXPECT_EQ(l.glyphs[i].key, bridge::overlays::sign_key(i));
    }
    EXPECT_EQ(std::get<velmor_render::Geometry::Cusps>(l.geometry.value).longitudes.size(), 12u);
    EXPECT_EQ(m.title, "Mi carta");
    EXPECT_EQ(m.subtitle, chart->birth_data.birthplace_label);
    // The order is the ascensional model's too: the first angle, the one 90° behind it, the one
    // opposite the first, then the remaining one.
    EXPECT_EQ(m.angles, (std::array<float, 4>{0.0f, 270.0f, 180.0f, 90.0f}));
    EXPECT_EQ(m.harmonic, 1u);
    EXPECT_TRUE(m.aspect_summary.empty() && m.overlays.empty());
  }
}

// The ascensional model has signs, houses and bodies but no aspect layer and no aspect rows. The
// houses are checked by their spacing and by their relation to the angles, not by absolute
// longitudes.
TEST(Radix, AscensionalModel) {
  velmor_model::Chart chart = lima_chart();
  chart.label = "Ana";
  auto m = render_ascensional(chart);
  ASSERT_TRUE(m.has_value()) << display(m.error());
  EXPECT_EQ(m->title, "Ana · rádix ascensional");
  EXPECT_FALSE(m->subtitle.has_value());  // no birthplace label, no date fallback
  auto natal = compute(chart);
  ASSERT_TRUE(natal.has_value());
  EXPECT_TRUE(natal->subtitle.has_value());  // the natal model keeps the coordinate subtitle

  ASSERT_EQ(m->layers.size(), 3u);
  const velmor_render::LayerKind kinds[] = {velmor_render::LayerKind::Signs, velmor_render::LayerKind::Houses,
                                            velmor_render::LayerKind::Bodies};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m->layers[i].source, "ascensional");
    EXPECT_EQ(m->layers[i].kind, kinds[i]);
    // The ring number equals the layer's place in the list, so inserting or reordering a layer
    // breaks this along with the kinds.
    EXPECT_EQ(m->layers[i].ring, i);
  }
  // Twelve 30° houses: consecutive cusps differ by 30° modulo 360 (f32 rounding).
  const auto& cusps = std::get<velmor_render::Geometry::Cusps>(m->layers[1].geometry.value).longitudes;
  ASSERT_EQ(cusps.size(), 12u);
  for (std::size_t n = 0; n < 12; ++n) {
    // Adding 360 before fmod handles the pair that crosses 0°: cusps at 350° and 20° give 20 − 350
    // + 360 = 30, where the bare difference would be −330.
    EXPECT_NEAR(std::fmod(cusps[(n + 1) % 12] - cusps[n] + 360.0, 360.0), 30.0, 1e-4);
    // House glyphs sit 4° past their cusp, and the sum is not wrapped: a cusp at 358° calls for a
    // glyph at 362°.
    EXPECT_EQ(m->layers[1].glyphs[n].longitude, cusps[n] + 4.0f);
  }
  EXPECT_EQ(m->angles[0], cusps[0]);
  EXPECT_NEAR(std::fmod(m->angles[0] - m->angles[1] + 360.0, 360.0), 90.0, 1e-4);  // cusp 1 = RAMC + 90°
  EXPECT_NEAR(std::fmod(m->angles[2] - m->angles[0] + 360.0, 360.0), 180.0, 1e-4);
  const auto& bodies = m->layers[2];
  ASSERT_FALSE(bodies.glyphs.empty());
  for (const auto& g : bodies.glyphs) {
    EXPECT_GE(g.longitude, 0.0f);
    // The upper bound is open, which keeps longitude ÷ 30 below 12 when it is used as a sign
    // index.
    EXPECT_LT(g.longitude, 360.0f);
    EXPECT_FALSE(g.retrograde);
    // Asserted rather than expected, because the next two lines dereference the house.
    ASSERT_TRUE(g.house.has_value());
    EXPECT_GE(*g.house, 1);
    EXPECT_LE(*g.house, 12);
  }
  EXPECT_TRUE(m->aspect_summary.empty());
}

// The keys name what the ascensional model draws: per body glyph, its sign
// and then its radix house, in the model's order.
TEST(Radix, AscensionalCombinations) {
  using velmor_corpus::CombinacionId;
  const auto keys = combinaciones_ascensionales(lima_chart());
  ASSERT_TRUE(keys.has_value()) << display(keys.error());
  // The model is computed separately from the keys, so the test also shows that two runs on the
  // same record agree in body order.
  const auto m = render_ascensional(lima_chart());
  ASSERT_TRUE(m.has_value());
  const auto& glyphs = m->layers[2].glyphs;
  // Glyph i owns keys 2i (sign) and 2i + 1 (house), so 10 glyphs need 20 keys.
  ASSERT_EQ(keys->size(), 2 * glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const velmor_render::Glyph& g = glyphs[i];
    // The cast truncates: a glyph at 95° gives 3.17, hence index 3, the fourth sign counted from
    // 0.
    const auto sign = static_cast<std::size_t>(g.longitude / 30.0f);
    EXPECT_EQ((*keys)[2 * i], CombinacionId::planeta_signo(g.key, bridge::overlays::sign_key(sign))) << g.key;
    EXPECT_EQ((*keys)[2 * i + 1], (CombinacionId{CombinacionId::PlanetaCasa{g.key, *g.house}})) << g.key;
  }
  // The short texts a corpus files them under.
  EXPECT_EQ(display((*keys)[0]).find("sun·"), 0u);
  EXPECT_EQ(display((*keys)[1]).find("sun@c"), 0u);
}

// The second argument bounds the ages in years. Arc and age are tied by one rate, so an age of 30
// goes with an arc of 29.569°.
TEST(Radix, DirectionsByAge) {
  auto dirs = direcciones_topocentricas(lima_chart(), 90.0);
  ASSERT_TRUE(dirs.has_value()) << display(dirs.error());
  ASSERT_FALSE(dirs->empty());
  for (std::size_t i = 0; i < dirs->size(); ++i) {
    const DireccionAgnostica& d = (*dirs)[i];
    EXPECT_GE(d.edad, 0.0);
    EXPECT_LE(d.edad, 90.0);
    // Naibod key: arc in degrees = years × 0.9856473 (relative rounding of the library's division).
    EXPECT_NEAR(d.arco, d.edad * 0.9856473, 1e-9 * (1.0 + d.arco));
    EXPECT_EQ(d.aspecto, "conjunction");
    if (i > 0) {
      // Equal ages are allowed: the list is sorted, but two directions may fall at the same
      // moment.
      EXPECT_LE((*dirs)[i - 1].edad, d.edad);
    }
  }
}

// The three radix entry points must hand on the chart computation's own error, neither wrapped nor
// reworded. The reference error comes from calling that computation directly on the same record.
TEST(Radix, ChartErrorsUnchanged) {
  velmor_model::Chart broken = lima_chart();
  broken.birth_data.month = 13;
  const auto expected = bridge::compute::compute_natal_chart(broken, 0);
  ASSERT_FALSE(expected.has_value());
  const auto a = render_ascensional(broken);
  const auto d = direcciones_topocentricas(broken, 90.0);
  const auto k = combinaciones_ascensionales(broken);
  ASSERT_FALSE(a.has_value());
  ASSERT_FALSE(d.has_value());
  ASSERT_FALSE(k.has_value());
  // The debug texts are compared, so an error that differs in its printed details fails here.
  EXPECT_EQ(debug(a.error()), debug(expected.error()));
  EXPECT_EQ(debug(d.error()), debug(expected.error()));
  EXPECT_EQ(debug(k.error()), debug(expected.error()));
}

}  // namespace
