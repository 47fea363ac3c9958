// The JSON form of draw commands: every variant reads back equal, and wrong
// shapes name what was expected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_json/read.hpp"
#include "velmor_render/draw_json.hpp"

namespace {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;
using velmor_render::draw::TextAnchor;
namespace pj = platform_json;

// Writes a mixed list, reads it back and compares, then pins the exact text of one command.
TEST(DrawJson, EveryVariantReadsBackEqual) {
  const Rgba ink{0.1f, 0.2f, 0.35f, 0.85f};
  // Optional members appear both set and empty, and the line comes with and without a dash. The
  // text holds quotes, which need escaping, and a degree sign, which is more than one byte in
  // UTF-8.
  const std::vector<DrawCommand> list = {
      DrawCommand::Circle{.cx = 1, .cy = 2, .r = 3, .stroke_width = 1.5f, .stroke = ink, .fill = std::nullopt},
      DrawCommand::Line{.x1 = 0, .y1 = 1, .x2 = 2, .y2 = 3, .color = ink, .width = 0.8f, .dash = std::pair{2.5f, 2.5f}},
      DrawCommand::Line{.x1 = 0, .y1 = 1, .x2 = 2, .y2 = 3, .color = ink, .width = 2, .dash = std::nullopt},
      DrawCommand::Text{.x = 5, .y = 6, .size = 10.8f, .color = ink, .anchor = TextAnchor::End, .text = "29°58'Pi \"q\""},
      DrawCommand::Polygon{.points = {{0, 0}, {10, 5}}, .stroke_width = 0, .fill = ink, .stroke = std::nullopt},
      DrawCommand::Path{.d = "M 100 57 C 99 50.5, 95.2 48.4, 95 43.4", .stroke_width = 1, .stroke = ink, .fill = std::nullopt},
      DrawCommand::RadialGradient{.cx = 300, .cy = 300, .r = 270, .inner = ink, .outer = Rgba{0, 0, 0, 0}},
  };
  const std::string text = pj::to_compact(list);
  const auto back = pj::from_text<std::vector<DrawCommand>>(text);
  // Stops here on a failed read, because the next check dereferences the result.
  ASSERT_TRUE(back.has_value()) << pj::display(back.error());
  // Floats are compared exactly, so the writer has to print enough digits to restore the same
  // value.
  EXPECT_EQ(*back, list);
  // Fixes what a round trip cannot show: the member order, whole floats written with ".0", an
  // absent fill written as null, and 0.1f written as 0.1 instead of its longer double expansion.
  EXPECT_EQ(pj::to_compact(list[0]),
            R"({"Circle":{"cx":1.0,"cy":2.0,"r":3.0,"stroke_width":1.5,"stroke":{"r":0.1,"g":0.2,"b":0.35,"a":0.85},"fill":null}})");
}

// Pins complete messages, position included, so rewording an error or shifting its column fails a
// row.
TEST(DrawJson, WrongShapes) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Columns count from 1: in the first row the 5 is the eleventh character. A missing field is
  // noticed when its object closes, so for stroke_width the column is 31, that of the inner brace.
  // The rows cover a wrong type, arrays of the wrong length at the outer and inner level, unknown
  // variant names, a bare variant name and a missing member.
  const Case cases[] = {
      {R"({"Circle":5})", "invalid type: integer `5`, expected struct variant DrawCommand::Circle at line 1 column 11"},
      {R"({"Line":"x"})", "invalid type: string \"x\", expected struct variant DrawCommand::Line at line 1 column 11"},
      {R"({"Text":[1,2,3,{"r":0,"g":0,"b":0,"a":1},"Middle"]})",
       "invalid length 5, expected struct variant DrawCommand::Text with 6 elements at line 1 column 50"},
      {R"({"Polygon":true})", "invalid type: boolean `true`, expected struct variant DrawCommand::Polygon at line 1 column 15"},
      {R"({"Path":null})", "invalid type: null, expected struct variant DrawCommand::Path at line 1 column 12"},
      {R"({"RadialGradient":[]})", "invalid length 0, expected struct variant DrawCommand::RadialGradient with 5 elements at line 1 column 20"},
      {R"({"Circle":{"cx":1,"cy":2,"r":3,"stroke_width":1,"fill":[1,2]}})",
       "invalid length 2, expected struct Rgba with 4 elements at line 1 column 60"},
      {R"({"Text":{"x":1,"y":2,"size":3,"color":{"r":0,"g":0,"b":0,"a":1},"anchor":1,"text":""}})",
       "invalid type: integer `1`, expected enum TextAnchor at line 1 column 74"},
      {R"({"Text":{"x":1,"y":2,"size":3,"color":{"r":0,"g":0,"b":0,"a":1},"anchor":"Centre","text":""}})",
       "unknown variant `Centre`, expected one of `Start`, `Middle`, `End` at line 1 column 81"},
      {R"({"Arc":{}})", "unknown variant `Arc`, expected one of `Circle`, `Line`, `Text`, `Polygon`, `Path`, `RadialGradient` at line 1 column 6"},
      {R"("Circle")", "invalid type: unit variant, expected struct variant DrawCommand::Circle at line 1 column 8"},
      {R"({"Circle":{"cx":1,"cy":2,"r":3}})", "missing field `stroke_width` at line 1 column 31"},
      {R"({"Line":{"x1":0,"y1":0,"x2":0,"y2":0,"color":{"r":0,"g":0,"b":0,"a":1},"width":1,"dash":[1]}})",
       "invalid length 1, expected a tuple of size 2 at line 1 column 91"},
  };
  for (const Case& c : cases) {
    const auto r = pj::from_text<DrawCommand>(c.text);
    // A row that parses has no error to show, so the test ends before the next line asks for one.
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(pj::display(r.error()), c.error) << c.text;
  }
  // Columns are those of the value's last character, as the JSON layer places them.
  // Optional members may be left out; the array form reads in field order.
  const auto bare = pj::from_text<DrawCommand>(R"({"Circle":[1,2,3,0]})");
  // Four values fill cx, cy, r and stroke_width; the array ends before stroke and fill, which must
  // read as empty instead of failing on length.
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(*bare, DrawCommand(DrawCommand::Circle{.cx = 1, .cy = 2, .r = 3, .stroke_width = 0, .stroke = std::nullopt, .fill = std::nullopt}));
}

}  // namespace
