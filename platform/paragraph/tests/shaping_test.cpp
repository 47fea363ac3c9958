// Itemisation and shaping: glyphs against hb-shape, fallback, emoji strikes,
// features and variations, face matching, registration and family lists.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include "platform_paragraph/layout.hpp"

namespace pp = platform_paragraph;
namespace vs = platform_vector_scene;

namespace {

// Paths where the Debian packages put the fonts (fonts-dejavu-core,
// fonts-dejavu-extra, fonts-inter, fonts-inter-variable, fonts-noto-color-emoji).
constexpr const char* kDejaVuShaping = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kInter = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
// The variations test needs a font with a weight axis, which is why the variable file is loaded
// beside the static one.
constexpr const char* kInterVar = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
constexpr const char* kEmojiShaping = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Reads the file anew on each call. A missing file fails the expectation but still returns an
// empty blob, and the test goes on.
vs::Blob file_blob_shaping(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing font " << path;
  return vs::Blob::from_vector(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {}));
}

// A collection of the given files only, without the system's fonts.
pp::FontContext only(std::initializer_list<const char*> paths) {
  pp::FontContext fcx(pp::ContextOptions{.system_fonts = false});
  for (const char* p : paths) fcx.register_fonts(file_blob_shaping(p));
  return fcx;
}

// The family is parsed as a CSS list, so "emoji" here means the generic. The extra properties are
// pushed after family and size. Lines are never broken, because these tests read only the shaped
// runs.
pp::Layout<int> shape(pp::FontContext& fcx, std::string_view text, std::string_view family, float size,
                      std::vector<pp::StyleProperty> extra = {}) {
  pp::LayoutContext<int> lcx;
  auto b = lcx.ranged_builder(fcx, text);
  b.push_default(pp::FontFamily::parse(family));
  b.push_default(pp::FontSize{size});
  for (auto& p : extra) b.push_default(std::move(p));
  return b.build();
}

// One item of hb-shape's output. The cluster is a UTF-8 byte offset, as --utf8-clusters asks,
// which lets it be compared with cluster_start directly.
struct HbGlyph {
  unsigned id, cluster;
  int x_advance;
};

// hb-shape's glyphs in font units (it shapes at the font's own scale).
std::vector<HbGlyph> hb_shape(const char* font, const std::string& text, const std::string& features = "") {
  // The text is placed between single quotes in a shell command, so it must not contain one
  // itself. Glyph names are turned off because the parser below expects numeric ids.
  std::string cmd = std::string("hb-shape --no-glyph-names --utf8-clusters --font-file=") + font + " --text='" +
                    text + "'";
  if (!features.empty()) cmd += " --features=" + features;
  // Error output is merged into the same stream so that a failure message can show why the command
  // did not run.
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  while (p != nullptr && std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  // The pipe is closed only after reading to its end. pclose gives the command's exit status, and
  // -1 stands in when the pipe never opened.
  EXPECT_EQ(p != nullptr ? ::pclose(p) : -1, 0) << "hb-shape (libharfbuzz-bin) did not run: " << out;
  std::vector<HbGlyph> glyphs;
  // The output looks like [54=0+1300|82=1+1253]: items between brackets, split by bars, each an
  // id, a cluster and an advance.
  std::string body = out.substr(out.find('[') + 1);
  body = body.substr(0, body.find(']'));
  std::istringstream items(body);
  std::string item;
  while (std::getline(items, item, '|')) {
    HbGlyph g{};
    std::sscanf(item.c_str(), "%u=%u", &g.id, &g.cluster);
    // A glyph with an offset has it between cluster and advance, as in 54=0@10,0+1300, so the
    // advance is found by its plus sign and not by position.
    const auto plus = item.find('+');
    g.x_advance = std::stoi(item.substr(plus + 1));
    glyphs.push_back(g);
  }
  return glyphs;
}

// Units per em, read by HarfBuzz.
double upem_of(const char* path) {
  hb_blob_t* b = hb_blob_create_from_file(path);
  hb_face_t* f = hb_face_create(b, 0);
  const double u = hb_face_get_upem(f);
  // The face holds its own reference to the blob; these two calls release ours.
  hb_face_destroy(f);
  hb_blob_destroy(b);
  return u;
}

// Joins the glyphs in run order, so a test can check them without caring how the text was split.
std::vector<pp::ShapedGlyph> all_glyphs(const pp::Layout<int>& l) {
  std::vector<pp::ShapedGlyph> out;
  for (const auto& r : l.runs()) out.insert(out.end(), r.glyphs.begin(), r.glyphs.end());
  return out;
}

}  // namespace

// This checks our scaling, cluster mapping and feature plumbing, not HarfBuzz.
TEST(Shaping, GlyphsEqualHbShape) {
  // The accented letters and "¿" take two bytes each, so byte and character offsets differ from
  // the second glyph on: "Q" is cluster 2, not 1.
  const std::string text = "¿Qué ñandú lleva el Sol en Aries?";
  struct Case {
    const char* path;
    const char* family;
  } cases[] = {{kDejaVuShaping, "DejaVu Sans"}, {kInter, "Inter"}};
  for (const auto& c : cases) {
    auto fcx = only({c.path});
    const auto layout = shape(fcx, text, c.family, 16);
    // hb-shape shapes the text as a single run, so the glyph lists compare one to one only if ours
    // is a single run too.
    ASSERT_EQ(layout.runs().size(), 1u) << c.family;
    const auto ours = all_glyphs(layout);
    const auto theirs = hb_shape(c.path, text);
    const double upem = upem_of(c.path);
    ASSERT_EQ(ours.size(), theirs.size()) << c.family;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].id, theirs[i].id) << c.family << " glyph " << i;
      EXPECT_EQ(ours[i].cluster_start, theirs[i].cluster) << c.family << " glyph " << i;
      // Converts font units to pixels: with 2048 units per em, 1024 units at 16 px are 8 px.
      EXPECT_NEAR(ours[i].advance, theirs[i].x_advance * 16.0 / upem, 1.0 / 64) << c.family << " glyph " << i;
    }
  }
}

TEST(Shaping, FallbackForACharacterTheFamilyLacks) {
  auto fcx = only({kInter, kDejaVuShaping});
  const std::string dejavu[] = {"DejaVu Sans"};
  // Zyyy is the script code for Common, the script of symbols such as "☉" that belong to no one
  // writing system. The fallback must be in place before the text is shaped.
  fcx.append_fallbacks("Zyyy", dejavu);
  const auto layout = shape(fcx, "Sol ☉ en casa 1", "Inter", 16);
  std::vector<std::pair<std::string, std::string>> runs;
  for (const auto& r : layout.runs())
    runs.emplace_back(std::string(layout.text().substr(r.text_start, r.text_end - r.text_start)), fcx.face(r.face)->family);
  // Only the sun changes font. The spaces on both sides stay with Inter, so the fallback run is no
  // wider than the missing character.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Sol ", "Inter"}, {"☉", "DejaVu Sans"}, {" en casa 1", "Inter"}};
  EXPECT_EQ(runs, want);
}

TEST(Shaping, EmojiFromTheColourStrike) {
  auto fcx = only({kDejaVuShaping, kEmojiShaping});
  fcx.set_generic_families(pp::Generic::Emoji, {"Noto Color Emoji"});
  pp::LayoutContext<int> lcx;
  const std::string thumb = "👍🏽";
  auto b = lcx.ranged_builder(fcx, thumb);
  b.push_default(pp::FontFamily::parse("DejaVu Sans"));
  // The range covers all eight bytes of the two code points and overrides the default family
  // there.
  b.push(pp::FontFamily::generic(pp::Generic::Emoji), 0, thumb.size());
  const auto l = b.build();
  ASSERT_EQ(l.runs().size(), 1u);
  EXPECT_EQ(fcx.face(l.runs()[0].face)->family, "Noto Color Emoji");
  EXPECT_EQ(l.runs()[0].glyphs.size(), 1u);  // the skin tone joins the thumb

  // Chromium advances "👍" at 32 px by 39.9375 with this font file: the
  // strike's whole-pixel advance (136 at 109 ppem) scaled to the size.
  const auto big = shape(fcx, "👍", "emoji", 32);
  ASSERT_EQ(big.runs().size(), 1u);
  // 136 × 32 / 109 is about 39.927; the tolerance takes in both that and Chromium's 39.9375.
  EXPECT_NEAR(big.runs()[0].advance, 39.93, 0.02);
}

TEST(Shaping, FeaturesAndVariations) {
  auto fcx = only({kInter});
  // Inter's digit "1" is 1308 units wide; its tabular figure 1824 (Debian's Inter 4.0 beta).
  const float size = static_cast<float>(upem_of(kInter) / 100.0);  // 0.01 px per unit
  const auto plain = shape(fcx, "1111", "Inter", size);
  const auto tnum = shape(fcx, "1111", "Inter", size, {pp::FontFeatures{"tnum"}});
  // An empty entry and a tag too short to be valid sit beside the good one. Rejecting the whole
  // list would leave the digits at 13.08.
  const auto messy = shape(fcx, "1111", "Inter", size, {pp::FontFeatures{"tnum,, zz"}});
  ASSERT_EQ(all_glyphs(plain).size(), 4u);
  for (const auto& g : all_glyphs(plain)) EXPECT_NEAR(g.advance, 13.08, 1e-3);
  for (const auto& g : all_glyphs(tnum)) EXPECT_NEAR(g.advance, 18.24, 1e-3);
  for (const auto& g : all_glyphs(messy)) EXPECT_NEAR(g.advance, 18.24, 1e-3);  // what parses applies

  auto var = only({kInterVar});
  const auto regular = shape(var, "Sol", "Inter", 16);
  const auto bold = shape(var, "Sol", "Inter", 16, {pp::FontVariations{"'wght' 700"}});
  EXPECT_GT(bold.runs()[0].advance, regular.runs()[0].advance + 0.5f);
  // Without variations a run carries no coordinates at all, not a list of zeros.
  EXPECT_TRUE(regular.runs()[0].normalized_coords.empty());
  ASSERT_FALSE(bold.runs()[0].normalized_coords.empty());
  bool nonzero = false;
  // One moved axis is enough, since axes that were not asked for may stay at zero, their default.
  for (auto c : bold.runs()[0].normalized_coords) nonzero = nonzero || c != 0;
  EXPECT_TRUE(nonzero);
  // Malformed variations never fail either.
  EXPECT_EQ(shape(var, "Sol", "Inter", 16, {pp::FontVariations{"wght,,, 'x"}}).runs().size(), 1u);
}

TEST(Shaping, FaceMatching) {
  // This context keeps the system's fonts, so the first half of the test needs the Inter and
  // DejaVu packages installed.
  pp::FontContext sys;
  // A layout without runs gives an empty path, which makes the name checks fail instead of
  // indexing an empty list.
  const auto path_of = [&](const pp::Layout<int>& l) { return l.runs().empty() ? std::string() : sys.face(l.runs()[0].face)->path; };
  // The dot after the name rules out longer ones such as Inter-BoldItalic and leaves the file
  // extension open.
  EXPECT_NE(path_of(shape(sys, "Sol", "Inter", 16, {pp::FontWeight{700}})).find("Inter-Bold."), std::string::npos);
  EXPECT_NE(path_of(shape(sys, "Sol", "Inter", 16, {pp::FontStyleProp{pp::FontStyle::Italic}})).find("Inter-Italic."),
            std::string::npos);
  const auto normal = shape(sys, "Sol en Aries", "DejaVu Sans", 16);
  // 0.875 is CSS semi-condensed, 87.5% of normal width. It must select the real condensed file,
  // with no emboldening added.
  const auto narrow = shape(sys, "Sol en Aries", "DejaVu Sans", 16, {pp::FontWidth{0.875f}});
  EXPECT_NE(path_of(narrow).find("DejaVuSansCondensed.ttf"), std::string::npos) << path_of(narrow);
  EXPECT_LT(narrow.runs()[0].advance, normal.runs()[0].advance);
  EXPECT_FALSE(narrow.runs()[0].synthesis.embolden);

  // A family with only its Book face: italic is a synthetic skew, bold a synthetic emboldening.
  auto book = only({kDejaVuShaping});
  const auto it = shape(book, "Sol", "DejaVu Sans", 16, {pp::FontStyleProp{pp::FontStyle::Italic}});
  EXPECT_EQ(it.runs()[0].synthesis.skew_degrees, 14.0f);
  EXPECT_TRUE(shape(book, "Sol", "DejaVu Sans", 16, {pp::FontWeight{700}}).runs()[0].synthesis.embolden);
  // A plain request that the face already meets must leave every synthesis field at its default.
  EXPECT_EQ(shape(book, "Sol", "DejaVu Sans", 16).runs()[0].synthesis, pp::Synthesis{});
}

TEST(Shaping, RegisteredBytesAreNotCopiedAndWinOverTheSystem) {
  pp::FontContext sys;
  const vs::Blob mine = file_blob_shaping(kDejaVuShaping);
  // Registering returns the names of the families found in the bytes.
  EXPECT_EQ(sys.register_fonts(mine), std::vector<std::string>{"DejaVu Sans"});
  const auto l = shape(sys, "Sol", "dejavu sans", 16);  // lookup ignores ASCII case
  ASSERT_EQ(l.runs().size(), 1u);
  // Comparing addresses, not contents, shows that the run refers to the very buffer that was
  // registered.
  EXPECT_EQ(l.runs()[0].font.data.data(), mine.data());
  // A system face has a file path and a registered one has none, so the empty path tells which of
  // two faces with the same family name was chosen.
  EXPECT_EQ(sys.face(l.runs()[0].face)->path, "");
}

TEST(Shaping, RunsCarryMetricsAndDecorationsOfTheStyle) {
  auto fcx = only({kDejaVuShaping});
  // 2048 units per em at 20.48 px make one unit 0.01 px, hence the divisions by 100 below. The
  // underline gets a size but no offset.
  const auto l = shape(fcx, "Sol", "DejaVu Sans", 20.48f, {pp::Underline{true}, pp::UnderlineSize{3.0f}});
  const pp::ShapedRun& r = l.runs()[0];
  // The font's own tables as FreeType reads them (hhea, post, OS/2), at 0.01 px per unit.
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, kDejaVuShaping, 0, &face), 0);
  // The tables are read directly because FreeType shifts the face's own underline_position to the
  // middle of the stroke. These pointers belong to the face and are valid only until FT_Done_Face.
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  EXPECT_NEAR(r.metrics.ascent, face->ascender / 100.0, 1e-3);
  // FreeType gives the descender as negative below the baseline, while the run's descent is
  // positive: -500 units become 5 px. The underline and strikethrough offsets keep the sign of
  // their tables.
  EXPECT_NEAR(r.metrics.descent, -face->descender / 100.0, 1e-3);
  EXPECT_NEAR(r.metrics.underline_offset, static_cast<FT_Short>(post->underlinePosition) / 100.0, 1e-3);
  EXPECT_NEAR(r.metrics.underline_size, post->underlineThickness / 100.0, 1e-3);
  EXPECT_NEAR(r.metrics.strikethrough_offset, os2->yStrikeoutPosition / 100.0, 1e-3);
  EXPECT_NEAR(r.metrics.strikethrough_size, os2->yStrikeoutSize / 100.0, 1e-3);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  EXPECT_TRUE(l.style(r).underline.on);
  // The style keeps what was asked for, apart from the font's own thickness in the run's metrics.
  // An offset that was not set stays empty and is not filled in from the font.
  EXPECT_EQ(l.style(r).underline.size, 3.0f);
  EXPECT_FALSE(l.style(r).underline.offset.has_value());
}

TEST(Itemisation, BidiLevels) {
  auto fcx = only({kDejaVuShaping});
  const auto l = shape(fcx, "abc אבג def", "DejaVu Sans", 16);
  std::vector<int> levels;
  for (const auto& r : l.runs()) levels.push_back(r.bidi_level);
  // Even levels run left to right and odd ones right to left. The spaces around the Hebrew word
  // take the paragraph's level 0 and join the Latin runs, which leaves three runs.
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 0}));
}

TEST(Itemisation, LaterRangesOverrideEarlierOnes) {
  auto fcx = only({kDejaVuShaping});
  pp::LayoutContext<int> lcx;
  auto b = lcx.ranged_builder(fcx, "aaaabbbb");
  b.push_default(pp::FontFamily::parse("DejaVu Sans"));
  b.push(pp::FontSize{10}, 0, 8);
  b.push(pp::FontSize{20}, 4, 8);
  b.push(pp::FontSize{30}, 9, 20);  // past the end: ignored
  b.push(7, 2, 6);                  // a brush over the middle
  const auto l = b.build();
  std::vector<std::pair<float, int>> runs;
  for (const auto& r : l.runs()) runs.emplace_back(r.font_size, l.brush(r));
  // Size changes at byte 4 and the brush at 2 and 6, so the eight bytes split into four runs of
  // two. From 4 to 8 the later size 20 wins over 10, and text without a brush has the default 0.
  EXPECT_EQ(runs, (std::vector<std::pair<float, int>>{{10, 0}, {10, 7}, {20, 7}, {20, 0}}));
}

TEST(FamilyList, CssSyntax) {
  using F = pp::FamilyRef;
  // The cases fix these rules: quotes turn a keyword into a plain name, keywords match in any
  // case, runs of spaces inside an unquoted name shrink to one, and empty entries vanish. The
  // order of the list is kept.
  struct Case {
    const char* css;
    std::vector<F> want;
  } cases[] = {
      {"\"Liberation Mono\", monospace", {F{"Liberation Mono"}, F{pp::Generic::Monospace}}},
      {"Inter,sans-serif", {F{"Inter"}, F{pp::Generic::SansSerif}}},
      {"'DejaVu Sans'", {F{"DejaVu Sans"}}},
      {"", {}},
      {", ,", {}},
      {"  DejaVu   Sans Mono ", {F{"DejaVu Sans Mono"}}},
      {"'serif', EMOJI", {F{"serif"}, F{pp::Generic::Emoji}}},
  };
  for (const auto& c : cases) EXPECT_EQ(pp::parse_family_list(c.css), c.want) << c.css;
}
