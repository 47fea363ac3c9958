// The natal render model, dignity marks, the aspect table's order, the orb
// table, overlay captions and the composition pipeline on a real chart.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/request_steps.hpp"
#include "records.hpp"
#include "velmor_engine/bridge/overlays.hpp"
#include "velmor_engine/engine.hpp"

namespace {

using namespace velmor_engine;
using namespace velmor_engine::bridge::overlays;
using velmor_astrology::aspect::Aspect;
using velmor_astrology::aspect::AspectKind;
using velmor_engine::testing::lima_chart;
using velmor_render::AspectSummary;
using velmor_render::Geometry;
using velmor_render::LayerKind;
using velmor_sky::body::Body;

// Placements and cusps hold radians while glyphs and segments hold degrees, so the cases below are
// written in degrees and converted here.
constexpr double kRad = std::numbers::pi / 180.0;

// The degrees should be zero or more, because fmod keeps the sign and a negative longitude would
// give a negative place in the sign. For 82.2 the place is 22.2. All bodies share house 1, so
// charts made here can't test house placement.
velmor_astrology::placement::BodyPlacement placed(Body body, double degrees, double speed = 1.0) {
  velmor_astrology::placement::BodyPlacement p;
  p.body = body;
  p.longitude = degrees * kRad;
  p.within_sign = std::fmod(degrees, 30.0) * kRad;
  p.speed = speed;
  p.house = 1;
  return p;
}

velmor_astrology::chart::NatalChart synthetic_chart(std::vector<velmor_astrology::placement::BodyPlacement> bodies) {
  velmor_astrology::chart::NatalChart chart;
  chart.placements = std::move(bodies);
  // The cusps are 30° apart starting at 358°, so the first house spans 0° Aries. Before wrapping
  // they run from 358° to 688°.
  for (std::size_t i = 0; i < 12; ++i) chart.houses.cusps[i] = (30.0 * static_cast<double>(i) + 358.0) * kRad;
  chart.houses.cusps[0] = 358.0 * kRad;
  // Brings the cusps back into one turn, so 388° becomes 28° and 688° becomes 328°. Only the first
  // stays near the end of the circle, which is what the unwrapped glyph check needs.
  for (auto& c : chart.houses.cusps) c = std::fmod(c, 2 * std::numbers::pi);
  return chart;
}

TEST(NatalModel, SegmentsGlyphsAndHeader) {
  // Strengths: max(1 − min(|orb| ÷ m, 1), 0.25) with m 8, 8, 7, 7, 5 for the
  // majors and 3 for the rest.
  const auto natal = synthetic_chart({placed(Body::Sun, 10), placed(Body::Moon, 82.2, -0.1), placed(Body::Mars, 100),
                                      placed(Body::Venus, 17), placed(Body::Jupiter, 192.5)});
  // The first number is the signed orb. The second takes no part in the strength: the conjunction
  // has 10 there, which would give 1 − 7/10 = 0.3, but 0.25 is expected because the margin is 8.
  const std::vector<Aspect> aspects = {
      {1.2, 1.5, Body::Moon, Body::Sun, AspectKind::Quintile, false},
      {7.0, 10, Body::Sun, Body::Venus, AspectKind::Conjunction, true},
      {-2.5, 7, Body::Mars, Body::Sun, AspectKind::Square, true},
      {0.5, 8, Body::Pluto, Body::Sun, AspectKind::Opposition, false},  // Pluto is not placed
  };
  const auto model = build_render_model(lima_chart(), natal, aspects, std::chrono::steady_clock::now());
  ASSERT_EQ(model.layers.size(), 4u);
  struct LayerCase {
    LayerKind kind;
    std::uint32_t ring;
    float radius;
    std::size_t glyphs;
  };
  const LayerCase layers[] = {
      {LayerKind::Signs, 0, 1.0f, 12}, {LayerKind::Houses, 1, 0.86f, 12}, {LayerKind::Bodies, 2, 0.72f, 5},
      {LayerKind::Aspects, 3, 0.58f, 0}};
  // The position in the list equals the ring number, and later tests rely on it when they read
  // layers[2] for bodies and layers[3] for aspects.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(model.layers[i].source, "natal");
    EXPECT_EQ(model.layers[i].kind, layers[i].kind);
    EXPECT_EQ(model.layers[i].ring, layers[i].ring);
    EXPECT_EQ(model.layers[i].radius, layers[i].radius);
    EXPECT_EQ(model.layers[i].glyphs.size(), layers[i].glyphs);
  }
  EXPECT_EQ(model.layers[0].glyphs[4].key, "leo");
  // A sign glyph sits in the middle of its sign: Leo is the fifth, so 4 × 30 + 15 = 135.
  EXPECT_EQ(model.layers[0].glyphs[4].longitude, 135.0f);
  // A cusp at 358° puts its glyph at 362°, not wrapped.
  EXPECT_EQ(model.layers[1].glyphs[0].key, "h1");
  // The glyph stands 4° past its cusp, and 358 + 4 is left at 362. Code that compares these
  // longitudes must fold them itself.
  EXPECT_NEAR(model.layers[1].glyphs[0].longitude, 362.0f, 1e-4f);
  EXPECT_EQ(model.layers[1].glyphs[0].house, std::optional<std::uint8_t>(1));

  const auto& moon = model.layers[2].glyphs[1];
  EXPECT_EQ(moon.key, "moon");
  // The label is the place within the sign to one decimal, 82.2 − 60 = 22.2, not the full
  // longitude.
  EXPECT_EQ(moon.label, std::optional<std::string>("22.2°"));
  // The flag follows the sign of the speed: the Moon was given −0.1, the Sun the default 1.0.
  EXPECT_TRUE(moon.retrograde);
  EXPECT_FALSE(model.layers[2].glyphs[0].retrograde);
  // Marks run parallel to the glyphs, so mark 1 is the Moon as well. The mark carries the display
  // name as its label, while the glyph's label is the degree text.
  const auto& marks = std::get<Geometry::Points>(model.layers[2].geometry.value).marks;
  EXPECT_EQ(marks[1].label, "Moon");
  EXPECT_EQ(marks[1].key, "moon");

  // Segments keep the order of the aspects passed in, with the unplaced one left out, so the
  // expected rows below follow that order.
  const auto& segs = std::get<Geometry::Lines>(model.layers[3].geometry.value).segments;
  ASSERT_EQ(segs.size(), 3u);  // the aspect with Pluto has no segment
  struct SegCase {
    const char* aspect;
    float strength;
    float orb;
  };
  const SegCase want[] = {
      {"quintile", 1.0f - 1.2f / 3.0f, 1.2f},      // 0.6
      {"conjunction", 0.25f, 7.0f},                // 1 − 7/8 = 0.125, raised to 0.25
      {"square", 1.0f - 2.5f / 7.0f, 2.5f},        // |−2.5|
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(segs[i].aspect, want[i].aspect);
    // Only a small tolerance is needed here, since the expected values use the same formula in
    // single precision.
    EXPECT_NEAR(segs[i].strength, want[i].strength, 1e-6f) << want[i].aspect;
    EXPECT_NEAR(segs[i].orb, want[i].orb, 1e-6f) << want[i].aspect;
  }
  EXPECT_EQ(segs[0].body_a, "moon");
  EXPECT_NEAR(segs[0].lon_a, 82.2f, 1e-4f);

  EXPECT_EQ(model.title, "Mi carta");
  // With no birthplace label the subtitle is built from the date and the coordinates, rounded to
  // two decimals: −12.0464 becomes −12.05.
  EXPECT_EQ(model.subtitle, std::optional<std::string>("1987-03-04 · lat -12.05° · lon -77.04°"));
  EXPECT_EQ(model.harmonic, 1u);
  // Building the model fills the layers and header only. The aspect table and the overlay list are
  // added by separate calls, such as populate_natal_aspect_summary and push_overlay_meta.
  EXPECT_TRUE(model.aspect_summary.empty() && model.overlays.empty() && model.spectrum.empty());
  EXPECT_EQ(model.latitude, -12.0464f);
  const auto id = lima_chart().id.ulid();
  // The model's id is one 128-bit number, with the high half of the ULID in the upper 64 bits.
  // Swapping the halves would still give a valid number, so both are compared.
  EXPECT_EQ(static_cast<std::uint64_t>(model.chart_id >> 64), id.high());
  EXPECT_EQ(static_cast<std::uint64_t>(model.chart_id), id.low());

  velmor_model::Chart labelled = lima_chart();
  // A birthplace label replaces the whole subtitle, date and coordinates included.
  labelled.birth_data.birthplace_label = "Lima, Perú";
  EXPECT_EQ(build_render_model(labelled, natal, {}, std::chrono::steady_clock::now()).subtitle,
            std::optional<std::string>("Lima, Perú"));
}

TEST(NatalModel, SouthNodeHasItsOwnKeyAndLines) {
  // The library appends the south node with the body of the node it mirrors;
  // the model names it "south_node" and draws its aspects from its own place.
  auto natal = synthetic_chart({placed(Body::Sun, 10), placed(Body::MeanNode, 100), placed(Body::Moon, 280),
                                placed(Body::MeanNode, 280)});
  natal.config.body_set = velmor_astrology::chart_config::BodySet({Body::Sun, Body::MeanNode, Body::Moon}, true);
  // The first two records are identical, so nothing inside them tells which node is meant. The Sun
  // at 10° is 90° from both 100° and 280°, and the repeats must be given to the north node first
  // and then to the south. For the Moon, the kind of aspect settles it.
  const std::vector<Aspect> aspects = {
      {0.0, 10, Body::MeanNode, Body::Sun, AspectKind::Square, false},  // the Sun squares both nodes
      {0.0, 10, Body::MeanNode, Body::Sun, AspectKind::Square, false},
      {0.0, 10, Body::MeanNode, Body::Moon, AspectKind::Conjunction, false},  // with the south node
      {0.0, 10, Body::MeanNode, Body::Moon, AspectKind::Opposition, false},   // with the north node
  };
  const auto model = build_render_model(lima_chart(), natal, aspects, std::chrono::steady_clock::now());
  const auto& glyphs = model.layers[2].glyphs;
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(glyphs[1].key, "north_node");
  EXPECT_EQ(glyphs[3].key, "south_node");
  EXPECT_EQ(std::get<Geometry::Points>(model.layers[2].geometry.value).marks[3].label, "South Node");
  const auto& segs = std::get<Geometry::Lines>(model.layers[3].geometry.value).segments;
  ASSERT_EQ(segs.size(), 4u);
  // Each row holds body_a, body_b and the longitude where the line starts. Checking the longitude
  // as well as the key catches a line named for one node but drawn from the other.
  const std::tuple<std::string, std::string, float> want[] = {
      {"north_node", "sun", 100.0f}, {"south_node", "sun", 280.0f}, {"south_node", "moon", 280.0f},
      {"north_node", "moon", 100.0f}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(segs[i].body_a, std::get<0>(want[i])) << i;
    EXPECT_EQ(segs[i].body_b, std::get<1>(want[i])) << i;
    EXPECT_NEAR(segs[i].lon_a, std::get<2>(want[i]), 1e-4f) << i;
  }
  velmor_render::RenderModel rows;
  populate_natal_aspect_summary(natal, aspects, rows);
  std::vector<std::string> keys;
  for (const auto& r : rows.aspect_summary) keys.push_back(r.body_a + "-" + r.body_b + " " + r.aspect);
  // All four orbs are 0 and all sources are natal, so the text keys decide the order: body_a
  // first, then body_b. The populate call has sorted the rows itself.
  EXPECT_EQ(keys, (std::vector<std::string>{"north_node-moon opposition", "north_node-sun square",
                                            "south_node-moon conjunction", "south_node-sun square"}));
}

TEST(NatalModel, DignityMarks) {
  struct Case {
    Body body;
    double longitude;
    std::optional<std::string> mark;
  };
  // Each row puts one body in one sign. Where two dignities apply, one mark is kept, as the
  // Mercury rows show. Uranus gets no mark in Aquarius or Leo, so its modern rulership does not
  // count here.
  const Case cases[] = {
      {Body::Sun, 125, "+"},         // Leo: domicile
      {Body::Sun, 5, "·"},           // Aries: exaltation
      {Body::Sun, 305, "\u2212"},    // Aquarius: detriment
      {Body::Sun, 185, "*"},         // Libra: fall
      {Body::Sun, 65, std::nullopt}, // Gemini: peregrine
      {Body::Uranus, 125, std::nullopt}, {Body::Uranus, 305, std::nullopt},
      {Body::Mercury, 170, "+"},     // Virgo: domicile before exaltation
      {Body::Mercury, 350, "\u2212"}, // Pisces: detriment before fall
  };
  for (const Case& c : cases) {
    const auto natal = synthetic_chart({placed(c.body, c.longitude)});
    auto model = build_render_model(lima_chart(), natal, {}, std::chrono::steady_clock::now());
    // The old note shows what happens without a dignity: a peregrine body keeps whatever note it
    // had, and the note is not cleared.
    model.layers[2].glyphs[0].note = "old";
    // The marks go onto glyphs of the bodies layer, so the model must have been built from the
    // same chart before this call.
    annotate_dignities(natal, model);
    EXPECT_EQ(model.layers[2].glyphs[0].note, c.mark ? c.mark : std::optional<std::string>("old"))
        << velmor_sky::body::display_name(c.body) << " at " << c.longitude;
  }
}

TEST(AspectTable, SortOrder) {
  // NaN compares false with every number, so neither orb counts as smaller and the comparison
  // moves on to the source and the body keys.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<AspectSummary> rows;
    std::vector<std::string> order;  // body_a + "/" + source of each row after sorting
  };
  const Case cases[] = {
      {"orb first",
       {{"natal", "b", "x", "trine", 2.0, {}}, {"natal", "a", "x", "trine", 1.0, {}}},
       {"a/natal", "b/natal"}},
      {"equal orbs: natal before transit",
       {{"transit", "a", "x", "trine", 1.0, {}}, {"natal", "b", "x", "trine", 1.0, {}}},
       {"b/natal", "a/transit"}},
      {"equal orbs and sources: body keys decide, a prefix first",
       {{"natal", "sun", "x", "trine", 1.0, {}}, {"natal", "su", "x", "trine", 1.0, {}}},
       {"su/natal", "sun/natal"}},
      {"a NaN orb ties, so texts decide",
       {{"natal", "z", "x", "trine", nan, {}}, {"natal", "a", "x", "trine", 3.0, {}}},
       {"a/natal", "z/natal"}},
      {"full ties keep their order",
       {{"natal", "a", "x", "trine", 1.0, true}, {"natal", "a", "x", "trine", 1.0, false}},
       {"a/natal", "a/natal"}},
  };
  for (const Case& c : cases) {
    // Sorting works in place and the cases are const, so each one is sorted on a copy.
    std::vector<AspectSummary> rows = c.rows;
    sort_aspect_summary(rows);
    std::vector<std::string> got;
    for (const auto& r : rows) got.push_back(r.body_a + "/" + r.source);
    EXPECT_EQ(got, c.order) << c.what;
  }
  // The two rows of the last case give the same text, so the loop above can't see a swap. The
  // applying flag tells them apart and shows that the sort is stable. The index 4 must follow the
  // case if rows are inserted before it.
  std::vector<AspectSummary> ties = cases[4].rows;
  sort_aspect_summary(ties);
  EXPECT_EQ(ties[0].applying, std::optional<bool>(true));
}

TEST(AspectTable, NatalAndCrossRows) {
  velmor_render::RenderModel model;
  const std::vector<Aspect> natal = {{-2.0, 7, Body::Mars, Body::Sun, AspectKind::Square, true},
                                     {0.5, 8, Body::MeanNode, Body::Moon, AspectKind::Opposition, false}};
  // The chart is empty, yet the mean node is still named north_node, so naming the rows does not
  // require the bodies to be placed.
  populate_natal_aspect_summary(velmor_astrology::chart::NatalChart{}, natal, model);
  const std::vector<velmor_astrology::synastry::SynastryAspect> cross = {
      {-0.5, 8, Body::Sun, Body::TrueLilith, AspectKind::SemiSextile}};
  // The new row is sorted together with the rows already there, not just added at the end: its orb
  // of 0.5 puts it between the two natal rows.
  populate_cross_aspect_summary(cross, "transit", model);
  // Orbs are stored without their sign. The two rows at 0.5 tie and natal goes before transit.
  // Cross rows have no applying flag, since the synastry aspect carries none.
  const std::vector<AspectSummary> want = {
      {"natal", "north_node", "moon", "opposition", 0.5, false},
      {"transit", "sun", "lilith", "semi_sextile", 0.5, std::nullopt},
      {"natal", "mars", "sun", "square", 2.0, true},
  };
  EXPECT_EQ(model.aspect_summary, want);
  push_overlay_meta(model, "transit", "Tránsito ahora");
  EXPECT_EQ(model.overlays, (std::vector<velmor_render::OverlayMeta>{{"transit", "Tránsito ahora"}}));
}

TEST(OrbTable, FactorScalesEveryKind) {
  using velmor_astrology::aspect::all_kinds;
  using velmor_astrology::aspect::OrbTable;
  const OrbTable base = OrbTable::modern_western();
  struct Case {
    double factor;
    double scale;
  };
  // A factor below zero or NaN acts as 0. NaN must not reach the table: it would equal nothing,
  // and this check would fail.
  const Case cases[] = {{1.0, 1.0}, {0.5, 0.5}, {2.0, 2.0}, {0.0, 0.0}, {-1.0, 0.0},
                        {std::numeric_limits<double>::quiet_NaN(), 0.0}};
  for (const Case& c : cases) {
    const OrbTable t = build_orb_table(c.factor);
    for (AspectKind k : all_kinds()) {
      // Exact equality is possible because the expected value comes from the same single
      // multiplication of the base orb.
      EXPECT_EQ(t.orbs.at(k), base.orbs.at(k) * c.scale) << "factor " << c.factor << " kind " << int(k);
    }
    // Only the orbs of the kinds are scaled. If the body multipliers were scaled too, the factor
    // would count twice wherever the two are multiplied.
    EXPECT_EQ(t.body_multipliers, base.body_multipliers);
    EXPECT_EQ(t.default_multiplier, base.default_multiplier);
  }
}

TEST(OverlayCaptions, KeysAndLabels) {
  using R = PipelineRequest;
  using bridge::compute::detail::overlay_key;
  using bridge::compute::detail::overlay_label;
  velmor_model::Chart other = lima_chart();
  other.label = "Luis";
  struct Case {
    R request;
    std::size_t count;
    std::string key;
    std::optional<std::string> label;
  };
  // The number is the count of placed items, which shows only in the Uranian, lots and star
  // captions. 1.25 prints as 1.2 because an exact half rounds to the even digit, and 29.6 prints
  // as 30. Body names are read in any case, while the direction key must be exactly "ptolemy",
  // anything else here giving Naibod.
  const Case cases[] = {
      {{R::TransitNow{}}, 0, "transit", "Tránsito ahora"},
      {{R::Progression{1.25}}, 0, "progression", "Progresión 1.2a"},
      {{R::SolarArc{30}}, 0, "solar_arc", "Solar Arc 30.0a"},
      {{R::Synastry{other}}, 0, "synastry", "Sinastría · Luis"},
      {{R::PlanetaryReturn{"moon", 30, 0}}, 0, "planetary_return", "Moon return 30a"},
      {{R::PlanetaryReturn{"SUN", 29.6, 3}}, 0, "planetary_return", "Sun return 30a +3d"},
      {{R::PlanetaryReturn{"mean_node", 18, -2}}, 0, "planetary_return", "Mean Node return 18a -2d"},
      {{R::PlanetaryReturn{"chiron", 50, 0}}, 0, "planetary_return", std::nullopt},
      {{R::Transit{1.0}}, 0, "transit", "Tránsito a los 1.0a"},
      {{R::Midpoints{}}, 0, "midpoints", "Midpoints ☉/☽"},
      {{R::Composite{other}}, 0, "composite", "Composite · Luis"},
      {{R::Uranian{}}, 0, "uranian", "Uraniano · sin ejes"},
      {{R::Uranian{}}, 3, "uranian", "Uraniano · 3 ejes"},
      {{R::Lots{}}, 7, "lots", "Lots · 7"},
      {{R::FixedStars{}}, 12, "fixed_stars", "Estrellas fijas · 12"},
      {{R::Topocentric{}}, 0, "topocentric", "Topocéntrico (Polich-Page)"},
      {{R::PrimaryDirections{"ptolemy", 33.3}}, 0, "primary_directions", "GR Direcciones · 33.3a · Ptolomeo"},
      {{R::PrimaryDirections{"Ptolemy", 33.3}}, 0, "primary_directions", "GR Direcciones · 33.3a · Naibod"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overlay_key(c.request), c.key);
    // An unknown body still has an overlay key but no label, so callers must handle an empty
    // optional, as in the chiron row.
    EXPECT_EQ(overlay_label(c.request, c.count), c.label) << c.key;
  }
}

// Natal rows of a model, and the segments of its aspects layer.
std::size_t natal_rows(const velmor_render::RenderModel& m) {
  return static_cast<std::size_t>(
      std::count_if(m.aspect_summary.begin(), m.aspect_summary.end(), [](const auto& r) { return r.source == "natal"; }));
}
// Returns a reference into the model, so the model must outlive it. Layer 3 has to be the aspects
// layer, or std::get throws.
const std::vector<velmor_render::LineSeg>& segments(const velmor_render::RenderModel& m) {
  return std::get<Geometry::Lines>(m.layers[3].geometry.value).segments;
}
// Anything outside the five major keys counts as minor, so a new or misspelled key would land in
// the minor count.
bool is_minor_key(const std::string& key) {
  return key != "conjunction" && key != "opposition" && key != "trine" && key != "square" && key != "sextile";
}

TEST(Pipeline, AspectFlags) {
  const velmor_model::Chart chart = lima_chart();
  struct Case {
    const char* what;
    bool majors, minors;
  };
  const Case cases[] = {{"defaults: majors only", true, false},
                        {"minors alone", false, true},
                        {"both", true, true},
                        {"neither", false, false}};
  // The run with both flags on is the reference: each case must show exactly its share of these
  // rows. The options after the harmonic are majors, minors and dignities.
  const auto all = compose_with_options(chart, 0, {}, ComposeOptions{1.0, 1, true, true, false});
  ASSERT_TRUE(all.has_value());
  for (const Case& c : cases) {
    const auto m = compose_with_options(chart, 0, {}, ComposeOptions{1.0, 1, c.majors, c.minors, false});
    ASSERT_TRUE(m.has_value()) << c.what;
    std::size_t majors = 0, minors = 0;
    // The conditional picks the counter itself, and the increment then applies to the one it
    // picked.
    for (const auto& r : m->aspect_summary) (is_minor_key(r.aspect) ? minors : majors)++;
    std::size_t all_majors = 0, all_minors = 0;
    for (const auto& r : all->aspect_summary) (is_minor_key(r.aspect) ? all_minors : all_majors)++;
    EXPECT_EQ(majors, c.majors ? all_majors : 0u) << c.what;
    EXPECT_EQ(minors, c.minors ? all_minors : 0u) << c.what;
    EXPECT_EQ(segments(*m).size(), natal_rows(*m)) << c.what;  // every body of this chart is placed
    // Bodies, houses and signs do not depend on the aspect flags.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(m->layers[i], all->layers[i]) << c.what;
  }
  // Without this the comparisons above could pass with nothing but zeros.
  EXPECT_GT(natal_rows(*all), 0u);
  const auto none = compose_with_options(chart, 0, {}, ComposeOptions{1.0, 1, false, false, false});
  EXPECT_TRUE(segments(*none).empty());
  EXPECT_EQ(natal_rows(*none), 0u);
}

TEST(Pipeline, ComputeEqualsComposeAndOptionsApply) {
  const velmor_model::Chart chart = lima_chart();
  auto computed = compute(chart);
  auto composed = compose(chart, 0, {});
  ASSERT_TRUE(computed && composed);
  // The elapsed time depends on the clock and differs from run to run, so it is levelled before
  // the models are compared as a whole.
  computed->elapsed_ms = composed->elapsed_ms = 0;
  // Compute must give the same result as compose at offset 0 with no requests.
  EXPECT_EQ(*computed, *composed);
  EXPECT_EQ(computed->layers.size(), 4u);
  EXPECT_EQ(computed->layers[2].glyphs.back().key, "south_node");  // the default set has one
  EXPECT_TRUE(computed->overlays.empty());
  EXPECT_EQ(computed->subtitle, std::optional<std::string>("1987-03-04 · lat -12.05° · lon -77.04°"));

  // Harmonic 5 and dignities through the options.
  const auto h5 = compose_with_options(chart, 0, {}, ComposeOptions{1.0, 5, true, false, true});
  ASSERT_TRUE(h5.has_value());
  EXPECT_EQ(h5->title, "Mi carta · H5");
  EXPECT_EQ(h5->harmonic, 5u);
  EXPECT_EQ(h5->spectrum.size(), 32u);
  // In a harmonic chart the rows carry no applying flag, unlike the natal rows of the plain chart.
  for (const auto& row : h5->aspect_summary) EXPECT_EQ(row.applying, std::nullopt);
  bool marked = false;
  for (const auto& g : h5->layers[2].glyphs) marked = marked || g.note.has_value();
  EXPECT_TRUE(marked);  // the Moon at 40.7° (Taurus) is exalted in this chart
  // The defaults leave dignities off, so the notes seen in the harmonic run come from the last
  // option and not from the model builder.
  for (const auto& g : computed->layers[2].glyphs) EXPECT_FALSE(g.note.has_value());

  // An offset of one day moves the Moon by about 13°.
  const auto next_day = compute_at_offset(chart, 24 * 60);
  ASSERT_TRUE(next_day.has_value());
  const float moon0 = computed->layers[2].glyphs[1].longitude;
  const float moon1 = next_day->layers[2].glyphs[1].longitude;
  // The fold keeps the test valid when the Moon crosses 0°: from 355° to 8° the raw difference is
  // −347, which becomes 13. The tolerance allows for the Moon's uneven daily motion.
  EXPECT_NEAR(std::remainder(moon1 - moon0, 360.0f), 13.0f, 2.0f);
}

TEST(Pipeline, RequestFailures) {
  using R = PipelineRequest;
  const velmor_model::Chart chart = lima_chart();
  // This is the body whose caption was empty in the label test. Here the name stops the request
  // itself.
  const std::vector<R> chiron = {R{R::PlanetaryReturn{"chiron", 30, 0}}};
  const auto failed = compose(chart, 0, chiron);
  ASSERT_FALSE(failed.has_value());
  // as returns a null pointer when the error is of another kind, so this checks the category
  // before the text is compared.
  ASSERT_NE(failed.error().as<EngineError::Quessel>(), nullptr);
  EXPECT_EQ(display(failed.error()), "quessel: body desconocido para planetary return: chiron");
  // A failing request in the middle returns its error, not a partial model.
  const std::vector<R> middle = {R{R::PlanetaryReturn{"chiron", 30, 0}}, R{R::Lots{}}};
  // The lots request that follows must not replace or hide the first error, so the whole error
  // value is compared with that of the single request.
  EXPECT_EQ(compose(chart, 0, middle).error(), failed.error());
}

}  // namespace
