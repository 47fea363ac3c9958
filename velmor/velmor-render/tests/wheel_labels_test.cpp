// Coordinate labels, topocentric labels, the hit list and the key codes of
// the wheel painter.
//
// Expected positions follow the frame (S = 600, R = 270, k = 1, Asc 0):
// a label font of 0.018 S = 10.8, a natal lone glyph of size B = 2.3 × 0.023 S
// = 31.74 on 0.7R = 189.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "velmor_render/wheel.hpp"
#include "wheel/wheel_parts.hpp"

namespace {

using namespace velmor_render;
using namespace velmor_render::draw;

// Checks the wheel's small texts at two levels. Grouping, mean angle and label placement are
// called directly with hand-made items; the coordinate texts, topocentric marks and hit list are
// read back from whole composed wheels. The builders make layers and models, and the text helpers
// filter the resulting command list, so a label is recognised by its string, size or colour. The
// last test checks the short codes for sign and body keys.
constexpr float kMin = 1.0f / 60.0f;  // one arc-minute in degrees

Glyph labels_body(std::string key, float lon) { return Glyph{.key = std::move(key), .longitude = lon}; }

Layer layer(LayerKind kind, std::string source, std::vector<Glyph> glyphs, Geometry g = {}) {
  // Designated initialisers must follow the declaration order of Layer, hence geometry first and
  // kind last although the parameters come in another order.
  return Layer{.geometry = std::move(g), .source = std::move(source), .glyphs = std::move(glyphs), .kind = kind};
}

Layer cusps(std::string source, std::vector<float> lons) {
  return layer(LayerKind::Houses, std::move(source), {}, Geometry{Geometry::Cusps{std::move(lons)}});
}

RenderModel labels_model_with(std::vector<Layer> layers) {
  RenderModel m;
  m.layers = std::move(layers);
  // The order is Asc, MC, Desc, IC. With Asc at 0, longitude 90 falls straight below the centre,
  // which the label radius test relies on.
  m.angles = {0, 270, 180, 90};  // Asc left, MC above
  return m;
}

std::vector<DrawCommand::Text> texts(const std::vector<DrawCommand>& list) {
  std::vector<DrawCommand::Text> out;
  for (const DrawCommand& c : list) {
    if (const auto* t = std::get_if<DrawCommand::Text>(&c.value)) out.push_back(*t);
  }
  return out;
}

std::size_t count_text(const std::vector<DrawCommand>& list, const std::string& s) {
  std::size_t n = 0;
  // Adds 1 for an exact match of the whole string, so a text that merely contains s is not
  // counted.
  for (const auto& t : texts(list)) n += t.text == s;
  return n;
}

// Sets the drawn angle equal to the longitude, as if no spreading had moved it; radius, height and
// colour keep their defaults.
CoordItem cusp_item(float lon) { return CoordItem{.longitude = lon, .angle = lon, .kind = CoordKind::Cusp}; }

TEST(WheelLabels, GroupsByFiveArcMinutesAcrossZero) {
  struct Case {
    const char* name;
    std::vector<float> lons;
    // Indices into lons, not longitudes: each group lists its members in zodiac order, whatever
    // order they were given in.
    std::vector<std::vector<std::size_t>> groups;
  };
  // The gap is measured between neighbours, so a chain may span more than 5′: its ends here are 8′
  // apart. Across 0°, 359.96 and 0.02 differ by 0.06° = 3.6′ and join, with the member before 0°
  // leading; 359.95 and 0.05 differ by 6′ and stay apart.
  const Case cases[] = {
      {"none", {}, {}},
      {"chain of 4′ steps", {10.0f, 10.0f + 4 * kMin, 10.0f + 8 * kMin}, {{0, 1, 2}}},
      {"6′ breaks the chain", {10.0f, 10.0f + 4 * kMin, 10.0f + 10 * kMin}, {{0, 1}, {2}}},
      {"sorted first", {10.0f + 4 * kMin, 200.0f, 10.0f}, {{2, 0}, {1}}},
      {"across 0°", {359.96f, 0.02f}, {{0, 1}}},
      {"across 0° with a third", {0.02f, 180.0f, 359.96f}, {{2, 0}, {1}}},
      {"6′ across 0° stays apart", {359.95f, 0.05f}, {{1}, {0}}},
  };
  for (const Case& c : cases) {
    std::vector<CoordItem> items;
    for (float l : c.lons) items.push_back(cusp_item(l));
    EXPECT_EQ(detail::coordinate_groups(items), c.groups) << c.name;
  }
}

// A plain average of 350 and 20 would give 185, on the far side of the wheel; the circular mean
// gives 5. No angles give 0, and 260 with 280 must come back as 270, not −90.
TEST(WheelLabels, MeanAngle) {
  struct Case {
    std::vector<float> angles;
    float mean;
  };
  // Circular mean; float sums of sines and cosines agree to 1e-4°.
  const Case cases[] = {{{}, 0.0f}, {{10, 20}, 15.0f}, {{350, 20}, 5.0f}, {{180}, 180.0f}, {{260, 280}, 270.0f}};
  for (const Case& c : cases) {
    std::vector<CoordItem> items;
    for (float a : c.angles) items.push_back(cusp_item(a));
    EXPECT_NEAR(mean_angle(items), c.mean, 1e-4f) << c.angles.size();
  }
}

// The pass alone, on items made by hand and an empty board.
TEST(WheelLabels, LabelRadiusColourAndReservedSpots) {
  const draw::Rgba body_colour{0.1f, 0.2f, 0.3f, 1.0f};
  struct Case {
    const char* name;
    std::vector<CoordItem> items;
    bool show_angles;
    const char* text;
    float radius;  // distance of the label from the centre, straight below it
    bool ink;      // text in ink (a body group) or in the cusp colour
    std::size_t board;
  };
  // Hand-made body items list longitude, angle, then the r and h of the radius formula, colour and
  // kind. The 17.457 is 0.55 × 31.74, the lone glyph size. For the deep body, 100 − 17 − 9 = 74
  // falls below the floor, so 129.3 applies.
  const Case cases[] = {
      // A cusp group: 0.83R.
      {"cusp", {cusp_item(90)}, false, "0°00'Cn", 0.83f * 270, false, 1},
      // A body group: rmax − hmax − 0.015 S = 189 − 17.457 − 9.
      {"labels_body",
       {CoordItem{90, 90, 189.0f, 17.457f, body_colour, CoordKind::Body}}, false, "0°00'Cn", 162.543f, true, 1},
      // Never closer than 0.49R − 0.005 S = 129.3 before the board moves it.
      {"deep labels_body", {CoordItem{90, 90, 100.0f, 17.0f, body_colour, CoordKind::Body}}, false, "0°00'Cn", 129.3f,
       true, 1},
      // Cusp first by longitude gives the text; the body sets the radius.
      {"cusp and labels_body",
       {CoordItem{90 + 3 * kMin, 90, 189.0f, 17.457f, body_colour, CoordKind::Body}, cusp_item(90)}, false,
       "0°00'Cn", 162.543f, true, 1},
      // The four angle spots join the board first.
      {"angles reserved", {cusp_item(90)}, true, "0°00'Cn", 0.83f * 270, false, 5},
  };
  for (const Case& c : cases) {
    CompositionOpts o;
    o.show_angles = c.show_angles;
    // The model has no layers, so the labels can come only from the items placed in the work
    // below.
    const RenderModel m = labels_model_with({});
    const detail::Frame f = detail::Frame::of(m, o);
    const detail::Roles roles = detail::Roles::of(o.palette);
    detail::Work w;
    w.items = c.items;
    detail::coordinate_labels(w, m, o, f, roles);
    const auto t = texts(w.list);
    // Must stop the test on failure, since t[0] is read next. A count of 1 also shows that the
    // cusp and body 3′ apart were merged.
    ASSERT_EQ(t.size(), 1u) << c.name;
    EXPECT_EQ(t[0].text, c.text) << c.name;
    EXPECT_NEAR(t[0].x, 300.0f, 2e-3f) << c.name;
    // All items have angle 90, so x stays at the centre and the whole radius shows up in y, which
    // grows downwards.
    EXPECT_NEAR(t[0].y, 300.0f + c.radius, 2e-3f) << c.name;
    EXPECT_EQ(t[0].size, 0.018f * 600) << c.name;
    EXPECT_EQ(t[0].color, c.ink ? o.palette.ink : o.palette.house_line) << c.name;
    // One spot for the label itself, plus four for the angle texts when show_angles is on.
    EXPECT_EQ(w.board.ocupadas.size(), c.board) << c.name;
    // Box, then text; no leader on an empty board.
    EXPECT_EQ(w.list.size(), 2u) << c.name;
  }
}

TEST(WheelLabels, ComposedCoordinateTexts) {
  struct Case {
    const char* name;
    RenderModel model;
    std::vector<std::string> present;  // each drawn exactly once
    std::vector<std::string> absent;
  };
  // Texts are rounded to the nearest minute: 359.96 is 29°57.6′ of Pisces and reads 29°58', while
  // 224.36 and 224.37 are 21.6′ and 22.2′ past 14° of Scorpio and both read 22'. A group shows the
  // text of its first member in zodiac order.
  const Case cases[] = {
      {"labels_body at 123.5°", labels_model_with({layer(LayerKind::Bodies, "natal", {labels_body("sun", 123.5f)})}), {"3°30'Le"}, {}},
      {"cusp, +4′, +4′ share one label",
       labels_model_with({cusps("natal", {10.0f}),
                   layer(LayerKind::Bodies, "natal", {labels_body("sun", 10 + 4 * kMin), labels_body("moon", 10 + 8 * kMin)})}),
       {"10°00'Ar"},
       {"10°04'Ar", "10°08'Ar"}},
      {"one group across 0°",
       labels_model_with({cusps("natal", {359.96f}), layer(LayerKind::Bodies, "natal", {labels_body("sun", 0.02f)})}),
       {"29°58'Pi"},
       {"0°01'Ar"}},
      {"topocentric cusps get no labels", labels_model_with({cusps("topocentric", {45.0f})}), {}, {"15°00'Ta"}},
      {"overlay bodies get no labels", labels_model_with({layer(LayerKind::Bodies, "transit", {labels_body("sun", 45)})}), {},
       {"15°00'Ta"}},
      // The topocentric label draws 14°22'Sc first; the natal group with the
      // same text then draws nothing.
      {"text drawn once",
       labels_model_with({cusps("topocentric", {0.0f}), layer(LayerKind::Bodies, "natal", {labels_body("mars", 224.37f)}),
                   layer(LayerKind::Bodies, "topocentric", {labels_body("sun", 224.36f)})}),
       {"14°22'Sc"},
       {}},
  };
  for (const Case& c : cases) {
    const auto list = compose_wheel(c.model, CompositionOpts{});
    // Exactly one, not at least one: a label drawn for each member of a group would fail here too.
    for (const auto& s : c.present) EXPECT_EQ(count_text(list, s), 1u) << c.name << ": " << s;
    for (const auto& s : c.absent) EXPECT_EQ(count_text(list, s), 0u) << c.name << ": " << s;
    CompositionOpts off;
    off.show_coordinates = false;
    // The topocentric row is recognised by its name, so renaming it in the table also changes the
    // count expected here.
    for (const auto& s : c.present) {
      // Without coordinates only the topocentric labels stay.
      const bool topo = std::string(c.name) == "text drawn once";
      EXPECT_EQ(count_text(compose_wheel(c.model, off), s), topo ? 1u : 0u) << c.name << ": " << s;
    }
  }
}

TEST(WheelLabels, TopocentricLinksDotsAndLabels) {
  struct Case {
    const char* name;
    std::optional<float> natal;  // the natal sun
    float topo;                  // the topocentric sun
    bool link, dot, label;
  };
  // Link and dot depend on the distance, the label on the text. At 100.1 the texts are 10°06' and
  // 10°00' of Cancer, so only the label is drawn; 100.001 still rounds to 10°00' and draws
  // nothing. Without a natal Sun there is nothing to link to, but the label stays.
  const Case cases[] = {
      {"within 0.25°, texts differ", 100.0f, 100.1f, false, false, true},
      {"0.3° off", 100.0f, 100.3f, true, true, true},
      {"same text", 100.0f, 100.001f, false, false, false},
      {"no natal counterpart", {}, 100.3f, false, false, true},
  };
  for (const Case& c : cases) {
    // The topocentric houses layer is needed in every case: without it the topocentric bodies draw
    // nothing, as the end of this test checks.
    std::vector<Layer> layers = {cusps("topocentric", {0.0f})};
    if (c.natal) layers.push_back(layer(LayerKind::Bodies, "natal", {labels_body("sun", *c.natal)}));
    layers.push_back(layer(LayerKind::Bodies, "topocentric", {labels_body("sun", c.topo)}));
    const CompositionOpts o;
    const auto list = compose_wheel(labels_model_with(layers), o);
    const draw::Rgba sun = o.palette.sun;
    bool link = false, dot = false, label = false;
    for (const DrawCommand& cmd : list) {
      if (const auto* l = std::get_if<DrawCommand::Line>(&cmd.value)) {
        // The dash alone would not identify a link, since glyph leaders also use 3/3; the Sun's
        // colour at alpha 0.65 is required as well.
        link |= l->color == Rgba{sun.r, sun.g, sun.b, 0.65f} && l->dash == std::pair{3.0f, 3.0f};
      } else if (const auto* ci = std::get_if<DrawCommand::Circle>(&cmd.value)) {
        // The fill is optional; an unfilled circle compares unequal to the Sun's colour and is
        // passed over.
        dot |= ci->fill == sun && ci->r == 0.008f * 600;
      } else if (const auto* t = std::get_if<DrawCommand::Text>(&cmd.value)) {
        // Topocentric labels are 9.6 high and in the body's colour, whereas natal coordinate
        // labels are 10.8 and in ink or the cusp colour.
        label |= t->color == sun && t->size == 0.016f * 600;
      }
    }
    EXPECT_EQ(link, c.link) << c.name;
    EXPECT_EQ(dot, c.dot) << c.name;
    EXPECT_EQ(label, c.label) << c.name;
  }
  // Without a topocentric houses layer the topocentric bodies draw nothing.
  const RenderModel bare = labels_model_with({layer(LayerKind::Bodies, "topocentric", {labels_body("sun", 100)})});
  // Compares the full command lists, so even a stray dot or box would be noticed.
  EXPECT_EQ(compose_wheel(bare, {}), compose_wheel(labels_model_with({}), {}));
}

TEST(WheelLabels, HitListHoldsNatalGlyphsOnly) {
  struct Case {
    const char* name;
    RenderModel model;
    std::vector<std::string> keys;
  };
  // The Moon at 200 is listed before the Sun at 10 to show that hits keep the glyph order of the
  // layer and are not sorted by longitude.
  const Case cases[] = {
      {"no layers", labels_model_with({}), {}},
      {"overlay only", labels_model_with({layer(LayerKind::Bodies, "transit", {labels_body("sun", 10)})}), {}},
      {"natal and overlay",
       labels_model_with({layer(LayerKind::Bodies, "natal", {labels_body("moon", 200), labels_body("sun", 10)}),
                   layer(LayerKind::Bodies, "transit", {labels_body("mars", 20)}),
                   layer(LayerKind::Bodies, "progression", {labels_body("venus", 30)})}),
       {"moon", "sun"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    for (const BodyHit& h : compose_wheel_with_hits(c.model, {}).hits.bodies) keys.push_back(h.key);
    EXPECT_EQ(keys, c.keys) << c.name;
  }
  CompositionOpts hidden;
  hidden.show_bodies = false;
  // Index 2 is the natal and overlay row, which has two hits when bodies are shown; a row inserted
  // above it would shift the index, and a row without natal bodies would make this check pass for
  // nothing.
  EXPECT_TRUE(compose_wheel_with_hits(cases[2].model, hidden).hits.bodies.empty());
}

TEST(WheelLabels, KeyCodes) {
  struct Case {
    const char* key;
    const char* sign;
    const char* body;
    const char* retro;
  };
  // Every key goes through both lookups: a sign has no body code and gives the dot, a body has no
  // sign code and gives the question mark. Ceres, the empty key and the capitalised Aries are
  // unknown to both.
  const Case cases[] = {
      {"aries", "ARI", "\u00b7", "\u00b7R"},        {"sagittarius", "SAG", "\u00b7", "\u00b7R"},
      {"pisces", "PIS", "\u00b7", "\u00b7R"},       {"moon", "?", "Mo", "MoR"},
      {"north_node", "?", "NN", "NNR"},             {"lilith", "?", "Li", "LiR"},
      {"chiron", "?", "Ch", "ChR"},                 {"ceres", "?", "\u00b7", "\u00b7R"},
      {"Aries", "?", "\u00b7", "\u00b7R"},          {"", "?", "\u00b7", "\u00b7R"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign_unicode(c.key), c.sign) << c.key;
    EXPECT_EQ(planet_unicode(c.key), c.body) << c.key;
    // The R is appended to whatever the body lookup gives, including the fallback dot.
    EXPECT_EQ(planet_unicode_with_retro(c.key, true), c.retro) << c.key;
    EXPECT_EQ(planet_unicode_with_retro(c.key, false), c.body) << c.key;
  }
}

}  // namespace
