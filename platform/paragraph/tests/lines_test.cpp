// Lines against Chromium's goldens (tests/golden/lines.json, made by
// make_goldens.py), measures, alignment, and caret and selection geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform_json/json.hpp"
#include "platform_paragraph/layout.hpp"

namespace pp = platform_paragraph;
namespace vs = platform_vector_scene;
namespace pj = platform_json;

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Every font set in these tests includes this file, so the unquoted `emoji` at the end of the
// family list has a family to resolve to.
constexpr const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Each font file is read once for all cases.
vs::Blob file_blob(const std::string& path) {
  // The cache lasts for the whole process and is keyed by path. A file that can't be read is
  // stored as an empty blob, so the expectation below fails only in the first case that asks for
  // it.
  static std::map<std::string, vs::Blob> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing font " << path;
  return cache[path] = vs::Blob::from_vector(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {}));
}

// With the system's fonts off, only the given files can match, so measures don't depend on what
// else is installed. The emoji generic is bound by family name, which must match the name inside
// the registered file.
pp::FontContext fonts_of(std::initializer_list<std::string> paths) {
  pp::FontContext fcx(pp::ContextOptions{.system_fonts = false});
  for (const auto& p : paths) fcx.register_fonts(file_blob(p));
  fcx.set_generic_families(pp::Generic::Emoji, {"Noto Color Emoji"});
  return fcx;
}

// The defaults give 16 px text on 20 px lines; the height checks below count on that, as in two
// lines being 40.
struct Style {
  std::string family = "DejaVu Sans";
  float size = 16;
  float line_height = 20;
  bool anywhere = false;
};

// Returns a layout with no lines yet: callers run break_all_lines first, then align if they need
// offsets, and only then read lines or geometry. The layout is used after the local LayoutContext
// is gone.
pp::Layout<int> lay(pp::FontContext& fcx, std::string_view text, const Style& s) {
  pp::LayoutContext<int> lcx;
  auto b = lcx.ranged_builder(fcx, text);
  // The quotes make the family a literal name even if it spells a generic keyword; `emoji` stays
  // unquoted so that it is read as the generic.
  b.push_default(pp::FontFamily::parse("'" + s.family + "', emoji"));
  b.push_default(pp::FontSize{s.size});
  b.push_default(pp::LineHeight::absolute(s.line_height));
  if (s.anywhere) b.push_default(pp::OverflowWrapAnywhere{true});
  return b.build();
}

// Linear search that returns the first match, or null when the key is absent. The value must be an
// object. The golden test dereferences the result directly, so each key it reads is required in
// every case.
const pj::Value* member(const pj::Value& v, std::string_view key) {
  for (const auto& m : *v.get<pj::Value::Object>())
    if (m.key == key) return &m.value;
  return nullptr;
}
// The parser keeps integers and doubles apart, so a size written 16 and one written 16.5 arrive as
// different types. The value must be one of the two.
double num(const pj::Value& v) {
  if (const auto* d = v.get<double>()) return *d;
  return static_cast<double>(*v.get<std::int64_t>());
}

}  // namespace

// Tolerances: 1/32 px for widths and offsets (Chromium keeps LayoutUnits of
// 1/64 px; we sum f32 advances of the same HarfBuzz shaping).
TEST(Lines, ChromiumGoldens) {
  std::ifstream in(std::string(PARAGRAPH_GOLDEN_DIR) + "/lines.json");
  ASSERT_TRUE(in.good());
  const std::string doc((std::istreambuf_iterator<char>(in)), {});
  const auto root = pj::parse(doc);
  ASSERT_TRUE(root.has_value());
  const auto& cases = *member(*root, "cases")->get<pj::Value::Array>();
  // Keeps an empty or cut-down golden file from passing because the loop has nothing to compare.
  ASSERT_GE(cases.size(), 12u);
  for (const pj::Value& c : cases) {
    const std::string id = *member(c, "id")->get<std::string>();
    const std::string text = *member(c, "text")->get<std::string>();
    Style s;
    s.family = *member(c, "family")->get<std::string>();
    s.size = static_cast<float>(num(*member(c, "size")));
    s.line_height = static_cast<float>(num(*member(c, "line_height")));
    s.anywhere = *member(c, "anywhere")->get<bool>();
    const float width = static_cast<float>(num(*member(c, "width")));
    const std::string align = *member(c, "align")->get<std::string>();
    auto fcx = fonts_of({*member(c, "font")->get<std::string>(), kEmoji});
    auto layout = lay(fcx, text, s);
    layout.break_all_lines(width);
    // Aligns against the same width the lines were broken to. Any name other than center or end
    // counts as start.
    layout.align(width, align == "center" ? pp::Alignment::Center : align == "end" ? pp::Alignment::End : pp::Alignment::Start);
    const auto& want = *member(c, "lines")->get<pj::Value::Array>();
    const auto lines = layout.lines();
    // Must stop the test here, since the loop indexes both lists by the same number.
    ASSERT_EQ(lines.size(), want.size()) << id;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string where = id + " line " + std::to_string(i);
      EXPECT_EQ(lines[i].text_start, num(*member(want[i], "start"))) << where;
      EXPECT_NEAR(lines[i].advance, num(*member(want[i], "width")), 1.0 / 32) << where;
      EXPECT_NEAR(lines[i].offset, num(*member(want[i], "x")), 1.0 / 32) << where;
      EXPECT_EQ(lines[i].top, s.line_height * static_cast<float>(i)) << where;
      EXPECT_EQ(lines[i].height, s.line_height) << where;
    }
  }
}

TEST(Lines, MinAndMaxContent) {
  auto fcx = fonts_of({kDejaVu, kEmoji});
  const std::string text = "Sol en Aries   ";
  auto min = lay(fcx, text, {});
  // A limit of zero takes every break opportunity, which leaves one word per line; the layout's
  // width is then the min-content width. The trailing spaces must not widen it.
  min.break_all_lines(0.0f);
  auto aries = lay(fcx, "Aries", {});
  aries.break_all_lines(std::nullopt);
  EXPECT_EQ(min.width(), aries.width());  // the widest word

  // With breaks allowed anywhere, the same zero limit puts each grapheme on its own line, five for
  // "Aries".
  auto any = lay(fcx, "Aries", {.anywhere = true});
  any.break_all_lines(0.0f);
  float widest = 0;
  for (const char* g : {"A", "r", "i", "e", "s"}) {
    auto one = lay(fcx, g, {});
    one.break_all_lines(std::nullopt);
    widest = std::max(widest, one.width());
  }
  EXPECT_EQ(any.lines().size(), 5u);
  EXPECT_FLOAT_EQ(any.width(), widest);  // the widest grapheme

  auto max = lay(fcx, text, {});
  max.break_all_lines(std::nullopt);
  auto bare = lay(fcx, "Sol en Aries", {});
  bare.break_all_lines(std::nullopt);
  auto space = lay(fcx, " ", {});
  space.break_all_lines(std::nullopt);
  EXPECT_FLOAT_EQ(max.width(), bare.width());
  // width() leaves trailing whitespace out and full_width() keeps it, so the two differ by the
  // three spaces at the end of the text. The lone space is measured with full_width() for the same
  // reason.
  EXPECT_NEAR(max.full_width(), bare.width() + 3 * space.full_width(), 1e-3);
}

TEST(Lines, AlignmentRelations) {
  auto fcx = fonts_of({kDejaVu, kEmoji});
  // A centred line wider than its limit starts at 0.
  auto wide = lay(fcx, "electroencefalografistas", {});
  // The word has no break opportunity, so it stays whole and overflows the 50 px.
  wide.break_all_lines(50.0f);
  wide.align(50.0f, pp::Alignment::Center);
  EXPECT_EQ(wide.lines()[0].offset, 0.0f);
  // The extra argument lets the free space go negative: a word 170 px wide would be centred at (50
  // - 170) / 2 = -60. The same broken lines can be aligned again.
  wide.align(50.0f, pp::Alignment::Center, true);
  EXPECT_LT(wide.lines()[0].offset, 0.0f);

  // Justified lines end at the width; the last one does not.
  const std::string es = "La carta natal muestra el Sol en Aries y la Luna en Cáncer, con ascendente en Libra.";
  auto j = lay(fcx, es, {});
  j.break_all_lines(200.0f);
  j.align(200.0f, pp::Alignment::Justify);
  const auto lines = j.lines();
  ASSERT_EQ(lines.size(), 4u);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_NEAR(lines[i].offset + lines[i].advance, 200.0f, 0.01) << i;
    // The glyphs, placed, end there too (trailing space aside).
    const auto& last = lines[i].clusters;
    float content_end = 0;
    // Line clusters carry positions on the line and an index into the layout's own cluster list,
    // where the whitespace flag lives.
    for (const auto& lc : last)
      if (!j.clusters()[lc.cluster].whitespace) content_end = std::max(content_end, lc.x1);
    EXPECT_NEAR(content_end, 200.0f, 0.01) << i;
  }
  EXPECT_LT(lines.back().advance, 199.0f);

  // Without a limit, one line per hard line (a final hard break adds an empty one).
  auto hard = lay(fcx, "uno\ndos\r\ntres\u2028cuatro", {});
  // Three breaks give four lines, because "\r\n" counts as one break.
  hard.break_all_lines(std::nullopt);
  EXPECT_EQ(hard.lines().size(), 4u);
  // A hard break draws no glyph.
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t glyphs = 0;
    for (const auto& lr : hard.lines()[i].runs) glyphs += lr.glyphs.size();
    // The counts are the letters of "uno", "dos" and "tres"; a glyph for any break character would
    // raise them.
    EXPECT_EQ(glyphs, i == 0 ? 3u : i == 1 ? 3u : 4u) << i;
  }
  auto trailing = lay(fcx, "uno\n", {});
  trailing.break_all_lines(std::nullopt);
  EXPECT_EQ(trailing.lines().size(), 2u);
  // The empty last line takes a full line height, 2 × 20.
  EXPECT_FLOAT_EQ(trailing.height(), 40.0f);
}

TEST(Lines, DisplayScaleMultipliesLengths) {
  auto fcx = fonts_of({kDejaVu, kEmoji});
  pp::LayoutContext<int> lcx;
  // Both builders get the same style values and differ only in the scale, so a 20 px line height
  // must come out as 40 in the second.
  auto one = lcx.ranged_builder(fcx, "Sol en Aries", 1.0f);
  auto two = lcx.ranged_builder(fcx, "Sol en Aries", 2.0f);
  for (auto* b : {&one, &two}) {
    b->push_default(pp::FontFamily::parse("DejaVu Sans"));
    b->push_default(pp::FontSize{16});
    b->push_default(pp::LineHeight::absolute(20));
  }
  auto a = one.build(), b = two.build();
  a.break_all_lines(std::nullopt);
  b.break_all_lines(std::nullopt);
  EXPECT_NEAR(b.width(), 2 * a.width(), 1e-3);
  EXPECT_EQ(b.height(), 40.0f);
}

TEST(Caret, RoundTripOverGraphemes) {
  auto fcx = fonts_of({kDejaVu, kEmoji});
  const std::string text = "Hoy 👍🏽 año\nSol en Aries y la Luna";
  auto l = lay(fcx, text, {});
  l.break_all_lines(120.0f);
  l.align(120.0f, pp::Alignment::Start);
  ASSERT_GE(l.lines().size(), 3u);
  // Grapheme boundaries: every cluster start, and the end.
  std::vector<std::size_t> bounds;
  // Offsets are UTF-8 bytes. The thumb with its skin tone fills bytes 4 to 12, so 4 and 12 are
  // bounds while 8, between its two code points, is not.
  for (const auto& c : l.clusters()) bounds.push_back(c.text_start);
  bounds.push_back(text.size());
  for (std::size_t o : bounds) {
    // At a line wrap one offset can have a caret on either line, and the affinity picks which.
    // Both carets must lead back to the same offset.
    for (auto aff : {pp::Affinity::Downstream, pp::Affinity::Upstream}) {
      const auto r = l.caret_rect({o, aff});
      // Probes at half the caret's height, so that the point lies well inside its line and not on
      // the edge shared with a neighbour.
      const auto hit = l.hit_test(static_cast<float>(r.x0), static_cast<float>((r.y0 + r.y1) / 2));
      EXPECT_EQ(hit.offset, o) << "offset " << o;
    }
  }
  // No offset inside a cluster, wherever the point is.
  for (float y = -5; y < l.height() + 5; y += 3)
    for (float x = -5; x < 130; x += 0.7f) {
      // The sweep runs past the text on all four sides, so points outside must also resolve to a
      // boundary.
      const auto hit = l.hit_test(x, y);
      EXPECT_TRUE(std::find(bounds.begin(), bounds.end(), hit.offset) != bounds.end()) << x << "," << y;
    }
  // A selection across two lines: two rectangles covering the selected glyphs.
  const auto& line0 = l.lines()[0];
  const std::size_t from = 1, to = l.lines()[1].text_start + 2;
  const auto rects = l.selection_rects(from, to);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].y0, line0.top);
  EXPECT_EQ(rects[1].y0, l.lines()[1].top);
  for (std::size_t li = 0; li < 2; ++li)
    for (const auto& lc : l.lines()[li].clusters) {
      const auto& c = l.clusters()[lc.cluster];
      // Clusters outside the selection or only partly in it say nothing about the rectangles, so
      // they are skipped.
      if (c.text_start < from || c.text_end > to) continue;
      const auto& r = rects[li];
      EXPECT_LE(r.x0, lc.x0);
      EXPECT_GE(r.x1, lc.x1);
    }
}
