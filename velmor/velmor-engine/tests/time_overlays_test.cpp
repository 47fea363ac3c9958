// Transits, progressions, solar arcs and returns laid over the natal wheel:
// the ring table, line strengths, glyph houses, the aspect rows, the return
// search start, and transits through the pipeline on the Lima record.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "records.hpp"
#include "time_overlays/second_chart.hpp"
#include "velmor_engine/bridge/overlays.hpp"
#include "velmor_engine/engine.hpp"

namespace {

using namespace velmor_engine;
using namespace velmor_engine::bridge::overlays;
namespace overlay_detail = velmor_engine::bridge::overlays::detail;
using velmor_astrology::aspect::AspectKind;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::synastry::SynastryAspect;
using velmor_engine::testing::lima_chart;
using velmor_render::Geometry;
using velmor_render::LayerKind;
using velmor_sky::body::Body;

// Charts hold their angles in radians, while the cases and the render model use degrees.
constexpr double kRadTimeOverlays = std::numbers::pi / 180.0;

// Builds a placement from a longitude in degrees. The position within the sign is derived, so
// 93.5° gives 3.5°, and the house is stored as passed, without regard to any cusps. Degrees should
// not be negative, since fmod keeps the sign; a negative speed marks a retrograde body.
velmor_astrology::placement::BodyPlacement placed_time_overlays(Body body, double degrees, double speed, std::uint8_t house) {
  velmor_astrology::placement::BodyPlacement p;
  p.body = body;
  p.longitude = degrees * kRadTimeOverlays;
  p.within_sign = std::fmod(degrees, 30.0) * kRadTimeOverlays;
  p.speed = speed;
  p.house = house;
  return p;
}

// Wraps placements in a chart with twelve equal houses whose cusps lie at 5°, 35° and so on up to
// 335°.
NatalChart chart_of_time_overlays(std::vector<velmor_astrology::placement::BodyPlacement> bodies) {
  NatalChart chart;
  chart.placements = std::move(bodies);
  for (std::size_t i = 0; i < 12; ++i) chart.houses.cusps[i] = (30.0 * static_cast<double>(i) + 5.0) * kRadTimeOverlays;
  return chart;
}

// The aspect kind selects m and the ring set supplies the factor s, so the cases cover an exact
// aspect, one inside m, one at m and one beyond it. The negative orb shows that only its size
// counts.
TEST(TimeOverlays, LineStrengths) {
  // max(1 − min(|orb| ÷ m, 1), 0.25) × s: the values quoted for these
  // overlays; the f32 product is exact for these factors to 1 ulp.
  struct Case {
    AspectKind kind;
    double orb;
    float factor;
    float expected;
    const char* why;
  };
  // Traced for the sextile: 1 − 4.9/5 = 0.02 falls below the floor of 0.25, so the strength is
  // 0.25 × 0.75 = 0.1875. The floor keeps wide aspects from fading to nothing.
  const Case cases[] = {
      {AspectKind::Square, 3.5, overlay_detail::kTransitRings.strength_factor, 0.375f, "(1 − 3.5/7) × 0.75"},
      {AspectKind::Sextile, -4.9, overlay_detail::kTransitRings.strength_factor, 0.1875f, "max(1 − 4.9/5, 0.25) × 0.75"},
      {AspectKind::Conjunction, 8.0, overlay_detail::kTransitRings.strength_factor, 0.1875f, "at m: 0.25 × 0.75"},
      {AspectKind::Trine, 0.0, overlay_detail::kReturnRings.strength_factor, 0.8f, "exact return trine"},
      {AspectKind::Conjunction, 0.0, overlay_detail::kProgressionRings.strength_factor, 0.7f, "exact progressed"},
      {AspectKind::Conjunction, 0.0, overlay_detail::kSolarArcRings.strength_factor, 0.7f, "exact solar arc"},
      {AspectKind::Conjunction, 8.0, overlay_detail::kProgressionRings.strength_factor, 0.175f, "0.25 × 0.7"},
      {AspectKind::Opposition, 9.5, overlay_detail::kSolarArcRings.strength_factor, 0.175f, "beyond m: 0.25 × 0.7"},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(overlay_detail::cross_strength(c.kind, c.orb, c.factor), c.expected) << c.why;
  }
}

// Lays the same second chart over the same natal chart once per ring set. What may differ is the
// ring numbers, radii, layer kinds, line factor, presence of a house layer and whether glyphs
// carry a house; the aspects themselves stay equal.
TEST(TimeOverlays, RingTableGlyphHousesAndRows) {
  const NatalChart natal = chart_of_time_overlays({placed_time_overlays(Body::Sun, 0.0, 1.0, 1), placed_time_overlays(Body::Moon, 200.0, 13.0, 7)});
  // Mars 93.5° (square to the Sun, orb 3.5), Saturn retrograde at 60° (sextile).
  const NatalChart second = chart_of_time_overlays({placed_time_overlays(Body::Mars, 93.5, 0.5, 4), placed_time_overlays(Body::Saturn, 60.0, -0.02, 3)});
  // Computed once and shared by all four cases. The natal Moon at 200° is 106.5° from Mars and
  // 140° from Saturn and adds no aspect, so the Sun's two are the whole list.
  const auto aspects = overlay_detail::cross_aspects(natal, second);

  struct LayerRow {
    std::uint32_t ring;
    float radius;
    LayerKind kind;
    std::size_t geometry;  // variant index: 0 Ring, 1 Cusps, 2 Lines
  };
  struct Case {
    overlay_detail::SecondChartRings rings;
    // Set just for the return, the one case that passes cusps in and expects a house layer.
    bool with_cusps;
    std::vector<LayerRow> layers;
  };
  // Layers are listed in the order they are appended: glyphs, then houses if there are cusps, then
  // aspect lines. The return's houses go on ring 1, outside its own pair 12 and 13.
  const Case cases[] = {
      {overlay_detail::kTransitRings, false, {{4, 0.82f, LayerKind::Outer, 0}, {5, 0.0f, LayerKind::Aspects, 2}}},
      {overlay_detail::kProgressionRings, false, {{6, 0.48f, LayerKind::Bodies, 0}, {7, 0.0f, LayerKind::Aspects, 2}}},
      {overlay_detail::kSolarArcRings, false, {{8, 0.43f, LayerKind::Bodies, 0}, {9, 0.0f, LayerKind::Aspects, 2}}},
      {overlay_detail::kReturnRings,
       true,
       {{12, 0.82f, LayerKind::Outer, 0}, {1, 0.84f, LayerKind::Houses, 1}, {13, 0.0f, LayerKind::Aspects, 2}}},
  };
  for (const Case& c : cases) {
    // The same expectations run four times, so a failure needs the ring set's name to be
    // traceable.
    SCOPED_TRACE(std::string(c.rings.source));
    velmor_render::RenderModel model;
    // A natal row with a wide orb is put in first. It must end up last, which shows that the whole
    // summary is sorted again and not merely appended to.
    model.aspect_summary.push_back({"natal", "moon", "sun", "opposition", 20.0, false});
    std::optional<std::vector<float>> cusps;
    // These cusps are in degrees, unlike the ones inside the chart, which are in radians.
    if (c.with_cusps) cusps = std::vector<float>{5, 35, 65, 95, 125, 155, 185, 215, 245, 275, 305, 335};
    overlay_detail::lay_second_chart(natal, second, c.rings, aspects, cusps, model);

    ASSERT_EQ(model.layers.size(), c.layers.size());
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
      EXPECT_EQ(model.layers[i].source, c.rings.source);
      EXPECT_EQ(model.layers[i].ring, c.layers[i].ring);
      EXPECT_EQ(model.layers[i].radius, c.layers[i].radius);
      EXPECT_EQ(model.layers[i].kind, c.layers[i].kind);
      // Comparing the variant index ties the table to the order in which the geometry alternatives
      // are declared.
      EXPECT_EQ(model.layers[i].geometry.value.index(), c.layers[i].geometry);
    }
    // Glyphs follow the order of the second chart's placements: Mars, then Saturn. Mars at 93.5°
    // lies between the cusps at 65° and 95°, so in house 3 by them, yet house 4 is expected below:
    // the glyph takes the house stored in the placement.
    const auto& glyphs = model.layers[0].glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].key, "mars");
    // The label is the position within the sign, 93.5 − 90, not the full longitude.
    EXPECT_EQ(glyphs[0].label, "3.5°");
    EXPECT_FLOAT_EQ(glyphs[0].longitude, 93.5f);
    EXPECT_FALSE(glyphs[0].note.has_value());
    EXPECT_FALSE(glyphs[0].retrograde);
    EXPECT_TRUE(glyphs[1].retrograde);
    // Transit glyphs carry no house; the others the second chart's own.
    EXPECT_EQ(glyphs[0].house, c.rings.glyph_house ? std::optional<std::uint8_t>(4) : std::nullopt);

    // The lines are the last layer whether or not a house layer comes before them, hence back().
    const auto& lines = std::get<Geometry::Lines>(model.layers.back().geometry.value).segments;
    // In the library's order, tightest first: the exact sextile, then the square.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].aspect, "sextile");
    // With an orb of 0 nothing is taken off, so the strength is the ring set's factor itself. The
    // tolerance absorbs the passage through radians.
    EXPECT_NEAR(lines[0].strength, c.rings.strength_factor, 1e-6f);
    EXPECT_EQ(lines[1].aspect, "square");
    // The first end of a line is the natal body and the second end belongs to the overlaid chart.
    EXPECT_EQ(lines[1].body_a, "sun");
    EXPECT_EQ(lines[1].body_b, "mars");
    EXPECT_FLOAT_EQ(lines[1].lon_b, 93.5f);
    EXPECT_NEAR(lines[1].orb, 3.5f, 1e-5f);
    EXPECT_NEAR(lines[1].strength, overlay_detail::cross_strength(AspectKind::Square, 3.5, c.rings.strength_factor), 1e-6f);

    // Rows: the two cross aspects with applying unknown, sorted with the natal one.
    ASSERT_EQ(model.aspect_summary.size(), 3u);
    EXPECT_EQ(model.aspect_summary[0].source, c.rings.source);
    EXPECT_EQ(model.aspect_summary[0].aspect, "sextile");
    EXPECT_EQ(model.aspect_summary[0].applying, std::nullopt);
    EXPECT_EQ(model.aspect_summary[1].aspect, "square");
    EXPECT_EQ(model.aspect_summary[2].source, "natal");
  }
  // Only the return lays its own cusps.
  velmor_render::RenderModel model;
  overlay_detail::lay_second_chart(natal, second, overlay_detail::kReturnRings, aspects,
                           std::vector<float>{5, 35, 65, 95, 125, 155, 185, 215, 245, 275, 305, 335}, model);
  // The cusps go into the layer as given, and unlike the ascensional houses they bring no glyphs.
  EXPECT_EQ(std::get<Geometry::Cusps>(model.layers[1].geometry.value).longitudes.front(), 5.0f);
  EXPECT_TRUE(model.layers[1].glyphs.empty());
}

// A line needs a longitude at both ends, while a row needs just the names and the orb. The aspects
// are written by hand because a computed list would not name a body missing from the natal chart.
TEST(TimeOverlays, AspectOfAnUnplacedBodyKeepsItsRowButDrawsNoLine) {
  const NatalChart natal = chart_of_time_overlays({placed_time_overlays(Body::Sun, 0.0, 1.0, 1)});
  const NatalChart second = chart_of_time_overlays({placed_time_overlays(Body::Mars, 90.0, 1.0, 4)});
  const std::vector<SynastryAspect> aspects = {
      {0.0, 7.0, Body::Sun, Body::Mars, AspectKind::Square},
      {1.0, 8.0, Body::Pluto, Body::Mars, AspectKind::Conjunction},  // Pluto is not in the natal chart
  };
  velmor_render::RenderModel model;
  overlay_detail::lay_second_chart(natal, second, overlay_detail::kTransitRings, aspects, std::nullopt, model);
  // Only the Sun–Mars square can be drawn; the Pluto aspect is skipped without dropping the rest.
  EXPECT_EQ(std::get<Geometry::Lines>(model.layers.back().geometry.value).segments.size(), 1u);
  EXPECT_EQ(model.aspect_summary.size(), 2u);
}

TEST(TimeOverlays, LineToTheSouthNodeRunsFromItsOwnLongitude) {
  // The library gives the south node the body of its node: a transit Sun on
  // the natal south node (190°) must not draw to the north node at 10°.
  NatalChart natal = chart_of_time_overlays({placed_time_overlays(Body::Moon, 100.0, 13.0, 4), placed_time_overlays(Body::MeanNode, 10.0, 0.0, 1),
                               placed_time_overlays(Body::MeanNode, 190.0, 0.0, 7)});
  // Both nodes carry Body::MeanNode, so the body alone cannot tell them apart. The flag declares
  // that the chart includes a south node, here the placement at 190°.
  natal.config.body_set.include_south_node = true;
  const NatalChart second = chart_of_time_overlays({placed_time_overlays(Body::Sun, 191.0, 1.0, 7)});
  const auto aspects = overlay_detail::cross_aspects(natal, second);
  velmor_render::RenderModel model;
  overlay_detail::lay_second_chart(natal, second, overlay_detail::kTransitRings, aspects, std::nullopt, model);
  const auto& lines = std::get<Geometry::Lines>(model.layers.back().geometry.value).segments;
  // Without this flag the test would pass when no conjunction is found at all.
  bool found = false;
  for (const auto& seg : lines) {
    // The Sun at 191° is also 91° from the Moon and 181° from the north node, so lines of other
    // kinds may be present; the conjunction is the one that must start at the south node.
    if (seg.aspect != "conjunction") continue;
    found = true;
    EXPECT_EQ(seg.body_a, "south_node");
    EXPECT_FLOAT_EQ(seg.lon_a, 190.0f);
  }
  EXPECT_TRUE(found);
}

// The search starts 30 days ahead of the expected return so that the return lies after it, and the
// lower bound is two years before birth, 2 × 365.24219 d. The natal instant is the Lima record's
// 14:15 UTC, 14.25 ÷ 24 = 0.59375 of a day.
TEST(TimeOverlays, ReturnSearchStart) {
  // natal + (days + age × 365.24219 − 30) d, at least −730.48438 d.
  const velmor_sky::instant::Instant natal(2446858.5, 0.59375);
  struct Case {
    double age;
    std::int64_t days;
    double expected_shift_days;
  };
  // An age of −5 would give −1856.2 d and −1000 days would give −1030 d; both stop at the bound.
  // Three extra days after 30 years turn the −30 into −27.
  const Case cases[] = {
      {0.0, 0, -30.0},
      {30.0, 0, 30.0 * 365.24219 - 30.0},
      {30.0, 3, 30.0 * 365.24219 - 27.0},
      {-5.0, 0, -730.48438},
      {0.0, -1000, -730.48438},
  };
  for (const Case& c : cases) {
    const auto start = overlay_detail::return_search_start(natal, c.age, c.days);
    // The whole shift goes into the second part of the Julian date, so the difference of the
    // second parts measures it without losing digits to the large first part.
    EXPECT_EQ(start.jd1(), natal.jd1());
    // 1e-9 d (0.1 ms): the seconds round trip of the computation.
    EXPECT_NEAR(start.jd2() - natal.jd2(), c.expected_shift_days, 1e-9) << c.age << " " << c.days;
  }
}

using R = PipelineRequest;

// Positions for the present moment change from run to run, so only the structure is checked: the
// natal wheel takes layers 0 to 3 and the transit adds its glyphs and lines as 4 and 5.
TEST(TransitPipeline, TransitsNowGiveOneOverlayOfTwoLayers) {
  const auto model = compute_with_transits_at_now(lima_chart(), 0);
  ASSERT_TRUE(model) << display(model.error());
  ASSERT_EQ(model->overlays.size(), 1u);
  EXPECT_EQ(model->overlays[0].key, "transit");
  EXPECT_EQ(model->overlays[0].label, "Tránsito ahora");
  ASSERT_EQ(model->layers.size(), 6u);
  EXPECT_EQ(model->layers[4].source, "transit");
  EXPECT_EQ(model->layers[5].source, "transit");
}

// Two identical requests are not merged: each adds an overlay entry and two layers, 4 + 2 × 2 = 8.
TEST(TransitPipeline, TwoTransitRequestsSortTheirRowsWithTheNatalOnes) {
  const std::vector<PipelineRequest> requests = {{R::Transit{1.0}}, {R::Transit{1.0}}};
  const auto model = compose(lima_chart(), 0, requests);
  ASSERT_TRUE(model) << display(model.error());
  ASSERT_EQ(model->overlays.size(), 2u);
  for (const auto& entry : model->overlays) {
    EXPECT_EQ(entry.key, "transit");
    EXPECT_EQ(entry.label, "Tránsito a los 1.0a");
  }
  EXPECT_EQ(model->layers.size(), 8u);
  std::size_t transit_rows = 0;
  for (std::size_t i = 0; i < model->aspect_summary.size(); ++i) {
    if (model->aspect_summary[i].source == "transit") ++transit_rows;
    if (i > 0) {
      EXPECT_LE(model->aspect_summary[i - 1].orb, model->aspect_summary[i].orb);
    }
  }
  // Needed beside the parity check, since zero rows would also be an even count.
  EXPECT_GT(transit_rows, 0u);
  // Equal requests yield equal rows, so an odd count would mean that one of the pair was lost.
  EXPECT_EQ(transit_rows % 2, 0u);
  // One tropical year on, the transit Sun is back on the natal Sun; the
  // residue is the year's nutation and perturbations (measured 0.0020°).
  const float natal_sun = model->layers[2].glyphs[0].longitude;
  EXPECT_EQ(model->layers[4].glyphs[0].key, "sun");
  // std::remainder folds the difference into −180° to 180°: 359.999° against 0.001° gives −0.002°
  // instead of 359.998°.
  EXPECT_NEAR(std::remainder(model->layers[4].glyphs[0].longitude - natal_sun, 360.0f), 0.0f, 0.005f);
}

// Checks two things on one request: a transit at age 0 reproduces the natal places, and the natal
// orb factor leaves the transit's lines and rows alone.
TEST(TransitPipeline, TransitAtYearsZeroIsTheNatalSkyAndTheOrbFactorDoesNotReachIt) {
  const std::vector<PipelineRequest> requests = {{R::Transit{0.0}}};
  ComposeOptions tight;
  tight.orb_factor = 0.0;
  // The offset is not zero on purpose of the check below: equal longitudes then show that the
  // transit's age is counted from the shifted birth, not from the recorded one.
  const auto plain = compose(lima_chart(), 90, requests);
  const auto zero = compose_with_options(lima_chart(), 90, requests, tight);
  ASSERT_TRUE(plain) << display(plain.error());
  ASSERT_TRUE(zero) << display(zero.error());

  // The transit chart of years 0 is the (offset) natal chart: same longitudes,
  // and every body conjunct itself exactly.
  const auto& natal_glyphs = plain->layers[2].glyphs;
  const auto& transit_glyphs = plain->layers[4].glyphs;
  ASSERT_EQ(natal_glyphs.size(), transit_glyphs.size());
  for (std::size_t i = 0; i < natal_glyphs.size(); ++i) {
    EXPECT_EQ(transit_glyphs[i].key, natal_glyphs[i].key);
    // Equality without tolerance, because no time has been added between the two charts.
    EXPECT_EQ(transit_glyphs[i].longitude, natal_glyphs[i].longitude);
  }
  std::size_t self = 0;
  for (const auto& seg : std::get<Geometry::Lines>(plain->layers[5].geometry.value).segments) {
    // Other bodies may also be conjunct each other, so only lines from a body to itself are
    // counted.
    if (seg.body_a == seg.body_b && seg.aspect == "conjunction") {
      ++self;
      // An orb of 0 leaves the full transit factor.
      EXPECT_FLOAT_EQ(seg.strength, 0.75f);
    }
  }
  // One such line per glyph, so no body lost its conjunction with itself.
  EXPECT_EQ(self, natal_glyphs.size());

  // Factor 0 keeps no natal aspect with an orb, but the transit layers and rows are unchanged.
  EXPECT_EQ(zero->layers[4], plain->layers[4]);
  EXPECT_EQ(zero->layers[5], plain->layers[5]);
  // Rows are filtered by source because the natal rows are expected to differ under factor 0.
  const auto transit_rows = [](const velmor_render::RenderModel& m) {
    std::vector<velmor_render::AspectSummary> rows;
    for (const auto& row : m.aspect_summary) {
      if (row.source == "transit") rows.push_back(row);
    }
    return rows;
  };
  EXPECT_EQ(transit_rows(*zero), transit_rows(*plain));
}

// A return adds three layers to the natal four: glyphs at 4, its own houses at 5 and lines at 6.
// Asking for the return of a body the natal chart does not hold must give an error, not a model
// without the overlay.
TEST(ReturnPipeline, SolarReturnAddsItsHousesAndAnUnplacedBodyFails) {
  const std::vector<PipelineRequest> sun = {{R::PlanetaryReturn{"sun", 30.0, 0}}};
  const auto model = compose(lima_chart(), 0, sun);
  ASSERT_TRUE(model) << display(model.error());
  ASSERT_EQ(model->layers.size(), 7u);
  EXPECT_EQ(model->overlays.back().label, "Sun return 30a");
  const auto& houses = model->layers[5];
  EXPECT_EQ(houses.source, "planetary_return");
  EXPECT_EQ(houses.kind, LayerKind::Houses);
  EXPECT_EQ(std::get<Geometry::Cusps>(houses.geometry.value).longitudes.size(), 12u);
  // The returned Sun stands on the natal Sun: an exact conjunction at 0.8.
  bool sun_on_sun = false;
  for (const auto& seg : std::get<Geometry::Lines>(model->layers[6].geometry.value).segments) {
    if (seg.body_a == "sun" && seg.body_b == "sun" && seg.aspect == "conjunction") {
      sun_on_sun = true;
      EXPECT_LT(seg.orb, 1e-3f);  // 1 s of solar motion is 0.04″
      // The tolerance matches the orb limit: with m = 8 for a conjunction, an orb of 0.001° lowers
      // the strength by 0.001 ÷ 8 × 0.8 = 0.0001.
      EXPECT_NEAR(seg.strength, 0.8f, 1e-4f);
    }
  }
  EXPECT_TRUE(sun_on_sun);

  const std::vector<PipelineRequest> juno = {{R::PlanetaryReturn{"juno", 30.0, 0}}};
  const auto refused = compose(lima_chart(), 0, juno);
  ASSERT_FALSE(refused);
  // The message uses the body's display name, "Juno", not the key "juno" from the request.
  EXPECT_EQ(display(refused.error()), "quessel: natal chart sin Juno — return imposible");
}

// Overlays and layers follow the order of the requests: progression at 4 and 5, solar arc at 6 and
// 7.
TEST(ProgressedPipeline, ProgressionAndSolarArcLayers) {
  const std::vector<PipelineRequest> requests = {{R::Progression{30.0}}, {R::SolarArc{30.0}}};
  const auto model = compose(lima_chart(), 0, requests);
  ASSERT_TRUE(model) << display(model.error());
  ASSERT_EQ(model->layers.size(), 8u);
  EXPECT_EQ(model->overlays[0].label, "Progresión 30.0a");
  EXPECT_EQ(model->overlays[1].label, "Solar Arc 30.0a");
  EXPECT_EQ(model->layers[4].source, "progression");
  EXPECT_EQ(model->layers[6].source, "solar_arc");
  // Every directed body has moved by one arc from its natal place.
  const auto& natal = model->layers[2].glyphs;
  const auto& directed = model->layers[6].glyphs;
  ASSERT_EQ(natal.size(), directed.size());
  // The first body's movement serves as the reference arc, folded so that a crossing of 0° does
  // not turn 30° into −330°.
  const double arc = std::remainder(directed[0].longitude - natal[0].longitude, 360.0);
  EXPECT_GT(arc, 25.0);  // about a degree a year
  EXPECT_LT(arc, 35.0);
  for (std::size_t i = 0; i < natal.size(); ++i) {
    // Subtracting the arc before folding leaves a residue near 0 for each body, including those
    // that crossed 0°.
    EXPECT_NEAR(std::remainder(directed[i].longitude - natal[i].longitude - arc, 360.0), 0.0, 1e-3) << natal[i].key;
    // Directed and progressed glyphs carry a house, where transit glyphs have none.
    EXPECT_TRUE(directed[i].house.has_value());
    EXPECT_TRUE(model->layers[4].glyphs[i].house.has_value());
  }
}

}  // namespace
