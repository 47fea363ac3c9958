// Vector glyphs: exact path texts quoted for Aries and the north node, the
// command sequence of every recipe, the fallbacks, and a sheet of all glyphs
// through xmllint and rsvg-convert.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "svg_oracle.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/glyphs.hpp"

namespace {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;
namespace glyphs = velmor_render::glyphs;

// One ink is passed to every recipe, so the checks can compare any stroke or fill with it.
const Rgba kInk{0.1f, 0.1f, 0.15f, 1};

// Adding a key to this or the next two tables also means changing the fixed loop bounds 12, 14 and
// 9 in the sheet test.
const char* const kSigns[] = {"aries", "taurus", "gemini", "cancer", "leo", "virgo",
                              "libra", "scorpio", "sagittarius", "capricorn", "aquarius", "pisces"};
const char* const kBodies[] = {"sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn",
                               "uranus", "neptune", "pluto", "north_node", "south_node", "chiron",
                               "lilith"};
const char* const kAspects[] = {"conjunction", "opposition", "trine", "square", "sextile",
                                "quincunx", "semi_sextile", "semi_square", "sesquiquadrate"};

// P path, R ring, D dot, L line, G polygon outline: one letter per command.
std::string kinds(const std::vector<DrawCommand>& list) {
  std::string s;
  for (const DrawCommand& c : list) {
    // A circle is told apart by its fill: filled is a dot, unfilled a ring. Any other kind of
    // command becomes '?', so an unexpected one breaks the comparison instead of vanishing.
    if (const auto* circle = std::get_if<DrawCommand::Circle>(&c.value)) s += circle->fill ? 'D' : 'R';
    else if (std::holds_alternative<DrawCommand::Path>(c.value)) s += 'P';
    else if (std::holds_alternative<DrawCommand::Line>(c.value)) s += 'L';
    else if (std::holds_alternative<DrawCommand::Polygon>(c.value)) s += 'G';
    else s += '?';
  }
  return s;
}

// The result refers into the command, so the list must stay alive while it is used. On a command
// that is not a path std::get throws, which is why the sequence is usually asserted first.
const std::string& path_d(const DrawCommand& c) { return std::get<DrawCommand::Path>(c.value).d; }

TEST(Glyphs, QuotedPathTexts) {
  const auto aries = glyphs::sign_commands("aries", 100, 50, 20, kInk, 1.5f);
  ASSERT_EQ(kinds(aries), "PP");
  // Size 20 means a half-size h of 10 around the centre (100, 50). The two strokes are mirror
  // images about x = 100: 95.2 in the first becomes 104.8 in the second.
  EXPECT_EQ(path_d(aries[0]), "M 100 57 C 99 50.5, 95.2 48.4, 95 43.4 C 94.8 40.8, 92 41.6, 91.8 44.8");
  EXPECT_EQ(path_d(aries[1]), "M 100 57 C 101 50.5, 104.8 48.4, 105 43.4 C 105.2 40.8, 108 41.6, 108.2 44.8");

  const auto node = glyphs::planet_commands("north_node", 100, 50, 20, kInk, 1.5f);
  ASSERT_EQ(kinds(node), "PRR");
  // The arch joins two points 10 apart with radius 5, an exact half circle. A smaller radius would
  // be scaled up by the SVG renderer, a larger one would flatten the arch.
  EXPECT_EQ(path_d(node[0]), "M 95 52.5 L 95 47.25 A 5 5 0 0 1 105 47.25 L 105 52.5");
  EXPECT_EQ(std::get<DrawCommand::Path>(node[0].value).stroke_width, 1.5f);
  // The rings sit on the feet; 0.36 × k = 0.36f × 5 lands one f32 ulp above 1.8f.
  const std::pair<float, float> feet[] = {{95, 52.5f}, {105, 52.5f}};
  // The path comes first, so the rings start at index 1, left foot before right.
  for (int i = 0; i < 2; ++i) {
    const auto ring = std::get<DrawCommand::Circle>(node[1 + i].value);
    EXPECT_EQ(ring.cx, feet[i].first);
    EXPECT_EQ(ring.cy, feet[i].second);
    EXPECT_NEAR(ring.r, 1.8f, 2.5e-7f);
    EXPECT_EQ(ring.stroke_width, 1.5f);
    EXPECT_EQ(ring.stroke, kInk);
    EXPECT_FALSE(ring.fill.has_value());
  }

  // The south node mirrors it vertically: feet above, arch below, sweep 0.
  const auto south = glyphs::planet_commands("south_node", 100, 50, 20, kInk, 1.5f);
  // Mirroring about y = 50 turns 52.5 into 47.5 and 47.25 into 52.75. The sweep flag must flip
  // with it, or the arch would bulge back towards the feet.
  EXPECT_EQ(path_d(south[0]), "M 95 47.5 L 95 52.75 A 5 5 0 0 0 105 52.75 L 105 47.5");
}

TEST(Glyphs, CommandSequenceOfEveryRecipe) {
  struct Case {
    const char* key;
    const char* kinds;
  };
  // Read off the recipe tables, row by row, and the fallback rows.
  const Case signs[] = {{"aries", "PP"}, {"taurus", "PR"}, {"gemini", "LLPP"}, {"cancer", "DDPP"},
                        {"leo", "RP"}, {"virgo", "P"}, {"libra", "PLLL"}, {"scorpio", "PP"},
                        {"sagittarius", "PPP"}, {"capricorn", "PP"}, {"aquarius", "PP"},
                        {"pisces", "PPL"}, {"Aries", "G"}, {"", "G"}};
  const Case bodies[] = {{"sun", "RD"}, {"moon", "P"}, {"mercury", "PPPRLL"}, {"venus", "RLL"},
                         {"mars", "RLLL"}, {"jupiter", "P"}, {"saturn", "LLLP"}, {"uranus", "PPLLR"},
                         {"neptune", "PLL"}, {"pluto", "PRLL"}, {"north_node", "PRR"},
                         {"south_node", "PRR"}, {"chiron", "LLLR"}, {"lilith", "PLL"},
                         {"ceres", "D"}, {"asc", "D"}, {"", "D"}};
  const Case aspects[] = {{"conjunction", "RL"}, {"opposition", "LDD"}, {"trine", "G"}, {"square", "G"},
                          {"sextile", "LLL"}, {"quincunx", "LLL"}, {"semi_sextile", "LL"},
                          {"semi_square", "LL"}, {"sesquiquadrate", "LLL"}, {"semisextile", "D"},
                          {"quintile", "D"}};
  // Keys match exactly: "Aries" with a capital and "semisextile" without its underscore both miss.
  // A missed sign gives a polygon, a missed body or aspect a dot, so even an unknown key draws
  // something.
  for (const Case& c : signs) EXPECT_EQ(kinds(glyphs::sign_commands(c.key, 0, 0, 10, kInk, 1)), c.kinds) << c.key;
  for (const Case& c : bodies) EXPECT_EQ(kinds(glyphs::planet_commands(c.key, 0, 0, 10, kInk, 1)), c.kinds) << c.key;
  for (const Case& c : aspects) EXPECT_EQ(kinds(glyphs::aspect_commands(c.key, 0, 0, 10, kInk, 1)), c.kinds) << c.key;
}

TEST(Glyphs, Fallbacks) {
  // Centre (100, 50), size 20: h = 10.
  const auto square = glyphs::sign_commands("Aries", 100, 50, 20, kInk, 2);
  ASSERT_EQ(square.size(), 1u);
  // The corners lie 3 units from the centre on each axis, which is 0.3 × h.
  EXPECT_EQ(std::get<DrawCommand::Polygon>(square[0].value),
            (DrawCommand::Polygon{.points = {{97, 47}, {103, 47}, {103, 53}, {97, 53}}, .stroke_width = 2,
                                  .fill = std::nullopt, .stroke = kInk}));
  // The radius is 0.35 × h. The width of 2 passed in must not show up, because a filled dot has no
  // stroke.
  const DrawCommand::Circle body_dot{.cx = 100, .cy = 50, .r = 3.5f, .stroke_width = 0, .stroke = std::nullopt, .fill = kInk};
  for (const char* key : {"ceres", "asc", ""}) {
    const auto list = glyphs::planet_commands(key, 100, 50, 20, kInk, 2);
    ASSERT_EQ(list.size(), 1u) << key;
    EXPECT_EQ(std::get<DrawCommand::Circle>(list[0].value), body_dot) << key;
  }
  // Smaller than the body's dot: 0.22 × h instead of 0.35 × h.
  const DrawCommand::Circle aspect_dot{.cx = 100, .cy = 50, .r = 2.2f, .stroke_width = 0, .stroke = std::nullopt, .fill = kInk};
  for (const char* key : {"semisextile", "quintile"}) {
    const auto list = glyphs::aspect_commands(key, 100, 50, 20, kInk, 2);
    ASSERT_EQ(list.size(), 1u) << key;
    EXPECT_EQ(std::get<DrawCommand::Circle>(list[0].value), aspect_dot) << key;
  }
}

// Every command of every glyph, checked against the stroke rules.
std::vector<std::vector<DrawCommand>> all_glyphs(float cx, float cy, float size, float width) {
  // Gives 12 + 14 + 9 = 35 lists in a fixed order, one per glyph, so two calls with different
  // sizes can be compared index by index.
  std::vector<std::vector<DrawCommand>> out;
  for (const char* k : kSigns) out.push_back(glyphs::sign_commands(k, cx, cy, size, kInk, width));
  for (const char* k : kBodies) out.push_back(glyphs::planet_commands(k, cx, cy, size, kInk, width));
  for (const char* k : kAspects) out.push_back(glyphs::aspect_commands(k, cx, cy, size, kInk, width));
  return out;
}

TEST(Glyphs, StrokeRules) {
  // The odd width of 1.7 makes a hard-coded stroke width in a recipe stand out.
  for (const auto& list : all_glyphs(40, 40, 24, 1.7f)) {
    for (const DrawCommand& c : list) {
      if (const auto* circle = std::get_if<DrawCommand::Circle>(&c.value)) {
        // Fill and stroke exclude each other on circles: a dot has a fill, no stroke and width 0,
        // while a ring has the ink as its stroke and the full width.
        if (circle->fill) {
          EXPECT_FALSE(circle->stroke.has_value());
          EXPECT_EQ(circle->stroke_width, 0.0f);  // whatever width was passed
        } else {
          EXPECT_EQ(circle->stroke, kInk);
          EXPECT_EQ(circle->stroke_width, 1.7f);
        }
      } else if (const auto* p = std::get_if<DrawCommand::Path>(&c.value)) {
        EXPECT_EQ(p->stroke, kInk);
        EXPECT_FALSE(p->fill.has_value());
        EXPECT_EQ(p->stroke_width, 1.7f);
      } else if (const auto* l = std::get_if<DrawCommand::Line>(&c.value)) {
        EXPECT_EQ(l->color, kInk);
        EXPECT_EQ(l->width, 1.7f);
        EXPECT_FALSE(l->dash.has_value());
      } else if (const auto* g = std::get_if<DrawCommand::Polygon>(&c.value)) {
        EXPECT_EQ(g->stroke, kInk);
        EXPECT_FALSE(g->fill.has_value());
      }
    }
  }
}

TEST(Glyphs, SizeZeroCollapsesOntoTheCentre) {
  const auto full = all_glyphs(7, 9, 30, 1);
  const auto zero = all_glyphs(7, 9, 0, 1);
  ASSERT_EQ(full.size(), zero.size());
  for (std::size_t i = 0; i < zero.size(); ++i) {
    // Size zero must still emit the same commands as a normal size, not an empty list.
    EXPECT_EQ(kinds(full[i]), kinds(zero[i]));
    for (const DrawCommand& c : zero[i]) {
      if (const auto* circle = std::get_if<DrawCommand::Circle>(&c.value)) {
        // Exact comparison holds here, since each offset is a coefficient times zero and adding
        // that to the centre leaves it unchanged.
        EXPECT_EQ(circle->cx, 7);
        EXPECT_EQ(circle->cy, 9);
        EXPECT_EQ(circle->r, 0);
      } else if (const auto* l = std::get_if<DrawCommand::Line>(&c.value)) {
        EXPECT_TRUE(l->x1 == 7 && l->x2 == 7 && l->y1 == 9 && l->y2 == 9);
      }
    }
  }
}

// Construction notes of the recipes, checked geometrically: the Mars shaft
// starts on its ring 45° up-right; the sextile's ends lie on a circle of
// 0.8h; the conjunction line starts 0.55·0.42 up-right of its ring's centre.
// Coefficients carry four decimals, hence 1e-4·h.
TEST(Glyphs, RecipeGeometry) {
  // The recipes take the full size, hence 2 × h in the calls. Around the origin, coordinates read
  // directly as multiples of h.
  const float h = 50;
  const auto mars = glyphs::planet_commands("mars", 0, 0, 2 * h, kInk, 1);
  const auto ring = std::get<DrawCommand::Circle>(mars[0].value);
  const auto shaft = std::get<DrawCommand::Line>(mars[1].value);
  EXPECT_NEAR(std::hypot(shaft.x1 - ring.cx, shaft.y1 - ring.cy), ring.r, 1e-4 * h);
  // SVG's y axis points down, so up-right means x grows while y falls by the same amount. That
  // explains the minus sign.
  EXPECT_NEAR(shaft.x1 - ring.cx, -(shaft.y1 - ring.cy), 1e-4 * h);

  for (const DrawCommand& c : glyphs::aspect_commands("sextile", 0, 0, 2 * h, kInk, 1)) {
    const auto l = std::get<DrawCommand::Line>(c.value);
    // With h = 50 the radius is 40 and the tolerance 0.005.
    EXPECT_NEAR(std::hypot(l.x1, l.y1), 0.8 * h, 1e-4 * h);
    EXPECT_NEAR(std::hypot(l.x2, l.y2), 0.8 * h, 1e-4 * h);
    EXPECT_NEAR(l.x1 + l.x2, 0, 1e-6 * h);  // a diameter
  }
  const auto conj = glyphs::aspect_commands("conjunction", 0, 0, 2 * h, kInk, 1);
  const auto cring = std::get<DrawCommand::Circle>(conj[0].value);
  const auto cline = std::get<DrawCommand::Line>(conj[1].value);
  // The expected offset is 0.55 × 0.42 × 50 = 11.55 on each axis, up-right again, hence the
  // negative y below. The tolerance is 0.05 here.
  EXPECT_NEAR(cline.x1 - cring.cx, 0.55 * 0.42 * h, 1e-3 * h);
  EXPECT_NEAR(cline.y1 - cring.cy, -0.55 * 0.42 * h, 1e-3 * h);
}

TEST(Glyphs, SheetOfAllGlyphsParsesAndRenders) {
  // Three rows (signs, bodies, aspects), each glyph in a 60-unit cell with
  // a light frame, so that a person can compare them with the usual symbols.
  std::vector<DrawCommand> sheet;
  const float cell = 60;
  // The glyph is taken by value so that its commands can be moved into the sheet. The frame goes
  // in first, so the glyph is painted over it.
  auto place = [&](int row, int col, std::vector<DrawCommand> glyph) {
    const float x = col * cell, y = row * cell;
    sheet.push_back(DrawCommand::Polygon{.points = {{x + 2, y + 2}, {x + cell - 2, y + 2}, {x + cell - 2, y + cell - 2}, {x + 2, y + cell - 2}},
                                         .stroke_width = 0.5f, .fill = std::nullopt, .stroke = Rgba{0.7f, 0.7f, 0.75f, 1}});
    for (auto& c : glyph) sheet.push_back(std::move(c));
  };
  // Serves columns and rows alike: index 1 gives 60 + 30 = 90. The row passed to place and the one
  // passed here must agree, or the glyph leaves its frame. A glyph of size 36 reaches nominally 18
  // from the centre, 10 short of the frame at 28.
  auto centre = [&](int i) { return static_cast<float>(i) * cell + cell / 2; };
  for (int i = 0; i < 12; ++i) place(0, i, glyphs::sign_commands(kSigns[i], centre(i), centre(0), 36, kInk, 2));
  for (int i = 0; i < 14; ++i) place(1, i, glyphs::planet_commands(kBodies[i], centre(i), centre(1), 36, kInk, 2));
  for (int i = 0; i < 9; ++i) place(2, i, glyphs::aspect_commands(kAspects[i], centre(i), centre(2), 36, kInk, 2));
  // The width of 14 × 60 = 840 is set by the bodies, the longest row.
  const auto v = velmor_render_test::check_svg(velmor_render::draw::draw_commands_to_svg(sheet, 14 * cell), "glyph_sheet");
  EXPECT_TRUE(v.well_formed);
  // On failure the message carries the path of the PNG, so the picture can be looked up.
  EXPECT_TRUE(v.renders) << v.png_path;
}

}  // namespace
