// The SVG writer: exact texts of every element template, the number forms,
// and the external oracles (xmllint, rsvg-convert) on samples of every command.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "draw/number_forms.hpp"
#include "svg_oracle.hpp"
#include "velmor_render/draw.hpp"

namespace {

using velmor_render::draw::draw_commands_to_svg;
using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;
using velmor_render::draw::TextAnchor;

// The tests compare formatted text rather than floats, because NaN never equals itself and a float
// comparison on it would fail.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// body_of uses only the length of this text, so it has to stay exactly as long as the opening tag
// the writer gives for size 600.
const std::string kHead600 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="600" viewBox="0 0 600 600">)svg";

// Cuts the opening and closing tags off by length, without comparing them, so that a table row can
// hold the element text alone. HeaderFromSize compares the tags themselves, including the one for
// 600.
std::string body_of(const std::vector<DrawCommand>& list) {
  // The size has to match kHead600. The number stands in the tag four times, so 1000 would make
  // the tag four characters longer and leave its tail in every body.
  const std::string doc = draw_commands_to_svg(list, 600.0f);
  // The 6 is the length of the closing tag. Taking it off the count as well as the head leaves an
  // empty string for a document with no elements.
  return doc.substr(kHead600.size(), doc.size() - kHead600.size() - 6);
}

const Rgba kRed{1, 0, 0, 1};
// 0.5 is exact in binary, so a channel gives 127.5 and shows the rounding to 128, while the alpha
// is printed as 0.5.
const Rgba kHalfGrey{0.5f, 0.5f, 0.5f, 0.5f};

// The command list is empty, so the whole document is compared, from the opening tag to the
// closing one.
TEST(SvgDocument, HeaderFromSize) {
  struct Case {
    float size;
    const char* n;
  };
  // Truncation toward zero, saturating at the i32 ends, NaN → 0.
  const Case cases[] = {{600.0f, "600"}, {600.9f, "600"}, {-3.5f, "-3"}, {kNaN, "0"},
                        {kInf, "2147483647"}, {-kInf, "-2147483648"}, {0.0f, "0"}};
  for (const Case& c : cases) {
    // A std::string is needed here, since a string literal and a const char pointer cannot be
    // joined with +.
    const std::string n = c.n;
    EXPECT_EQ(draw_commands_to_svg({}, c.size),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n +
                  "\" viewBox=\"0 0 " + n + " " + n + "\"></svg>")
        << c.size;
  }
}

// Whole strings are compared, so attribute order and spacing count too. A missing fill is written
// as "none", while a missing stroke drops its width as well: the bare circle has stroke_width 5
// and prints neither attribute.
TEST(SvgDocument, ElementTexts) {
  struct Case {
    const char* what;
    // A list rather than one command, so that a case can check what carries over between elements,
    // such as the gradient number going from rg0 to rg1.
    std::vector<DrawCommand> list;
    const char* body;
  };
  // The raw strings need the svg delimiter because a colour attribute ends in a bracket followed
  // by a quote, which would close a plain raw string early. In the escaping case, text that
  // already holds an escaped ampersand is escaped again, so the command's text is taken as literal
  // characters.
  const Case cases[] = {
      {"bare circle",
       {DrawCommand::Circle{.cx = 1, .cy = 2, .r = 3, .stroke_width = 5}},
       R"svg(<circle cx="1.00" cy="2.00" r="3.00" fill="none"/>)svg"},
      {"circle: stroke before fill",
       {DrawCommand::Circle{.cx = 1, .cy = 2, .r = 3, .stroke_width = 1.5f, .stroke = kRed, .fill = kHalfGrey}},
       R"svg(<circle cx="1.00" cy="2.00" r="3.00" stroke="rgba(255,0,0,1)" stroke-width="1.5" fill="rgba(128,128,128,0.5)"/>)svg"},
      {"two-decimal rounding",
       {DrawCommand::Circle{.cx = 123.456f, .cy = -0.004f, .r = 2}},
       R"svg(<circle cx="123.46" cy="-0.00" r="2.00" fill="none"/>)svg"},
      {"line with dash, width 1.5",
       {DrawCommand::Line{.x1 = 0, .y1 = 1, .x2 = 2, .y2 = 3, .color = kRed, .width = 1.5f, .dash = std::pair{4.0f, 2.0f}}},
       R"svg(<line x1="0.00" y1="1.00" x2="2.00" y2="3.00" stroke="rgba(255,0,0,1)" stroke-width="1.5" stroke-dasharray="4,2"/>)svg"},
      {"line without dash, width 2",
       {DrawCommand::Line{.x1 = 0, .y1 = 1, .x2 = 2, .y2 = 3, .color = kRed, .width = 2}},
       R"svg(<line x1="0.00" y1="1.00" x2="2.00" y2="3.00" stroke="rgba(255,0,0,1)" stroke-width="2"/>)svg"},
      {"text escaping, ampersand first",
       {DrawCommand::Text{.x = 10, .y = 20, .size = 12, .color = kRed, .anchor = TextAnchor::Middle,
                          .text = "a<b & \"c\" &amp; 'd' é>"}},
       R"svg(<text x="10.00" y="20.00" font-size="12.00" fill="rgba(255,0,0,1)" text-anchor="middle" dominant-baseline="central">a&lt;b &amp; &quot;c&quot; &amp;amp; 'd' é&gt;</text>)svg"},
      {"text anchors start and end",
       {DrawCommand::Text{.x = 0, .y = 0, .size = 1, .color = kRed, .anchor = TextAnchor::Start, .text = "s"},
        DrawCommand::Text{.x = 0, .y = 0, .size = 1, .color = kRed, .anchor = TextAnchor::End, .text = "e"}},
       R"svg(<text x="0.00" y="0.00" font-size="1.00" fill="rgba(255,0,0,1)" text-anchor="start" dominant-baseline="central">s</text>)svg"
       R"svg(<text x="0.00" y="0.00" font-size="1.00" fill="rgba(255,0,0,1)" text-anchor="end" dominant-baseline="central">e</text>)svg"},
      {"polygon: fill before stroke",
       {DrawCommand::Polygon{.points = {{0, 0}, {10, 5}}, .stroke_width = 2, .fill = kHalfGrey, .stroke = kRed}},
       R"svg(<polygon points="0.00,0.00 10.00,5.00" fill="rgba(128,128,128,0.5)" stroke="rgba(255,0,0,1)" stroke-width="2"/>)svg"},
      {"polygon without points",
       {DrawCommand::Polygon{.points = {}, .stroke_width = 2}},
       R"svg(<polygon points="" fill="none"/>)svg"},
      {"path: quotes escaped, stroke before fill, round caps",
       {DrawCommand::Path{.d = "M 0 0 L \"1\" 1 & <", .stroke_width = 0.75f, .stroke = kRed, .fill = std::nullopt}},
       R"svg(<path d="M 0 0 L &quot;1&quot; 1 & <" stroke="rgba(255,0,0,1)" stroke-width="0.75" fill="none" stroke-linecap="round" stroke-linejoin="round"/>)svg"},
      {"two gradients rg0 and rg1, each defined in place",
       {DrawCommand::RadialGradient{.cx = 300, .cy = 300, .r = 280, .inner = kRed, .outer = kHalfGrey},
        DrawCommand::Circle{.cx = 1, .cy = 1, .r = 1},
        DrawCommand::RadialGradient{.cx = 1, .cy = 2, .r = 3, .inner = kHalfGrey, .outer = kRed}},
       R"svg(<defs><radialGradient id="rg0" cx="300.00" cy="300.00" r="280.00" gradientUnits="userSpaceOnUse"><stop offset="0%" stop-color="rgba(255,0,0,1)"/><stop offset="100%" stop-color="rgba(128,128,128,0.5)"/></radialGradient></defs>)svg"
       R"svg(<circle cx="300.00" cy="300.00" r="280.00" fill="url(#rg0)"/>)svg"
       R"svg(<circle cx="1.00" cy="1.00" r="1.00" fill="none"/>)svg"
       R"svg(<defs><radialGradient id="rg1" cx="1.00" cy="2.00" r="3.00" gradientUnits="userSpaceOnUse"><stop offset="0%" stop-color="rgba(128,128,128,0.5)"/><stop offset="100%" stop-color="rgba(255,0,0,1)"/></radialGradient></defs>)svg"
       R"svg(<circle cx="1.00" cy="2.00" r="3.00" fill="url(#rg1)"/>)svg"},
      {"non-finite numbers spelled NaN, inf, -inf",
       {DrawCommand::Line{.x1 = kNaN, .y1 = kInf, .x2 = -kInf, .y2 = 0, .color = kRed, .width = kNaN, .dash = std::pair{kInf, 1e-7f}}},
       R"svg(<line x1="NaN" y1="inf" x2="-inf" y2="0.00" stroke="rgba(255,0,0,1)" stroke-width="NaN" stroke-dasharray="inf,0.0000001"/>)svg"},
  };
  for (const Case& c : cases) EXPECT_EQ(body_of(c.list), c.body) << c.what;
}

TEST(SvgDocument, GradientCounterRestartsPerDocument) {
  const std::vector<DrawCommand> one = {DrawCommand::RadialGradient{.cx = 1, .cy = 1, .r = 1}};
  EXPECT_NE(draw_commands_to_svg(one, 10).find("id=\"rg0\""), std::string::npos);
  // The repeated call is the real check: a counter kept between calls would number this gradient
  // rg1 or higher.
  EXPECT_NE(draw_commands_to_svg(one, 10).find("id=\"rg0\""), std::string::npos);
}

// The writer uses both forms: coordinates, radii and font sizes take two decimals, while stroke
// widths, dashes and alpha take the shortest form. That is why one circle has cx="1.00" beside
// stroke-width="1.5".
TEST(NumberForms, ShortestAndTwoDecimals) {
  using velmor_render::draw::detail::shortest;
  using velmor_render::draw::detail::two_decimals;
  struct Case {
    float x;
    const char* shortest;
    const char* two;
  };
  // Shortest: fewest digits that read back as the same f32 (not the f64 text
  // of the widened value), never an exponent.
  const Case cases[] = {
      {2.0f, "2", "2.00"},
      {0.35f, "0.35", "0.35"},
      {1e-7f, "0.0000001", "0.00"},
      {95.2f, "95.2", "95.20"},
      {0.36f * 5.0f, "1.8000001", "1.80"},
      {123.456f, "123.456", "123.46"},
      {-0.0f, "-0", "-0.00"},
      {1e20f, "100000000000000000000", "100000002004087734272.00"},
      {3.4028235e38f, "340282350000000000000000000000000000000",
       "340282346638528859811704183484516925440.00"},
      {1e-45f, "0.000000000000000000000000000000000000000000001", "0.00"},
      {kNaN, "NaN", "NaN"},
      {kInf, "inf", "inf"},
      {-kInf, "-inf", "-inf"},
  };
  for (const Case& c : cases) {
    // The expected text labels the row. The product 0.36f * 5.0f lands on the float next to 1.8f,
    // so it needs the digits 1.8000001 to read back unchanged.
    EXPECT_EQ(shortest(c.x), c.shortest) << c.shortest;
    // Two decimals print the float's exact value, so 1e20f shows 100000002004087734272, where the
    // shortest form pads its digits with zeros.
    EXPECT_EQ(two_decimals(c.x), c.two) << c.shortest;
  }
}

// Worked rows: 0.2 gives 51, 1.3 gives 331.5 and is clamped to 255, 0.999 gives 254.745 and rounds
// to 255. A NaN channel becomes 0, and infinities go to the ends of the range.
TEST(RgbaCss, Texts) {
  struct Case {
    Rgba c;
    const char* css;
  };
  // Channels ×255 rounded half away from zero and clamped; alpha unscaled,
  // unclamped, in shortest f32 form.
  const Case cases[] = {
      {{1, 0.5f, 0, 1}, "rgba(255,128,0,1)"},
      {{0.2f, 0.2f, 0.2f, 0.35f}, "rgba(51,51,51,0.35)"},
      {{0.5f, 0.5f, 0.5f, 0.5f}, "rgba(128,128,128,0.5)"},
      {{-0.2f, 1.3f, kNaN, 1e-7f}, "rgba(0,255,0,0.0000001)"},
      {{0.001f, 0.999f, 0.502f, 2.0f}, "rgba(0,255,128,2)"},
      {{kInf, -kInf, 0, -0.25f}, "rgba(255,0,0,-0.25)"},
      {{0, 0, 0, 0.85f}, "rgba(0,0,0,0.85)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.c.to_css(), c.css);
}

// Needs xmllint and rsvg-convert on the path. A tool that cannot be run gives a non-zero status,
// so the test fails rather than being skipped.
TEST(SvgOracles, SamplesOfEveryCommandParseAndRender) {
  const Rgba ink{0.1f, 0.1f, 0.2f, 1};
  // Covers the optional parts both ways: stroke only and fill only, dashed and solid, a polygon
  // with no points. Two gradients make both ids resolve within one document, and the label mixes
  // markup characters with a non-ASCII degree sign.
  const std::vector<DrawCommand> list = {
      DrawCommand::RadialGradient{.cx = 100, .cy = 100, .r = 95, .inner = {1, 1, 0.9f, 1}, .outer = {0.6f, 0.7f, 0.9f, 1}},
      DrawCommand::Circle{.cx = 100, .cy = 100, .r = 80, .stroke_width = 2, .stroke = ink, .fill = std::nullopt},
      DrawCommand::Circle{.cx = 100, .cy = 100, .r = 5, .stroke_width = 0, .stroke = std::nullopt, .fill = Rgba{0.8f, 0.1f, 0.1f, 0.85f}},
      DrawCommand::Line{.x1 = 20, .y1 = 100, .x2 = 180, .y2 = 100, .color = ink, .width = 1, .dash = std::pair{4.0f, 2.0f}},
      DrawCommand::Line{.x1 = 100, .y1 = 20, .x2 = 100, .y2 = 180, .color = ink, .width = 1.5f},
      DrawCommand::Polygon{.points = {{60, 60}, {140, 60}, {140, 80}, {60, 80}}, .stroke_width = 1, .fill = Rgba{1, 1, 1, 0.72f}, .stroke = ink},
      DrawCommand::Polygon{.points = {}, .stroke_width = 0},
      DrawCommand::Path{.d = "M 40 150 C 60 120, 140 120, 160 150", .stroke_width = 2, .stroke = ink, .fill = std::nullopt},
      DrawCommand::Text{.x = 100, .y = 70, .size = 12, .color = ink, .anchor = TextAnchor::Middle, .text = "12°05'Ar <&> \"q\""},
      DrawCommand::RadialGradient{.cx = 30, .cy = 30, .r = 10, .inner = {1, 0, 0, 1}, .outer = {1, 0, 0, 0}},
  };
  // The name becomes the file name of the SVG and the PNG, so a second test using it would
  // overwrite them. It also ends up inside single quotes in a shell command and must not contain
  // an apostrophe.
  const auto v = velmor_render_test::check_svg(draw_commands_to_svg(list, 200), "every_command");
  EXPECT_TRUE(v.well_formed);
  // This asks for a zero exit status and a non-empty PNG. It does not look at the picture, so the
  // path is printed for a person to open.
  EXPECT_TRUE(v.renders) << v.png_path;
}

}  // namespace
