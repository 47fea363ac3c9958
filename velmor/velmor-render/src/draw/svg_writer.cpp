// The SVG writer: one pass over the list into one growing text. Every element
// is written on its own template with a fixed attribute order (a circle its
// stroke before its fill, a polygon its fill before its stroke); nothing sits
// between elements, and gradient definitions stand in place, each directly
// before the disc that uses it.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "draw/number_forms.hpp"
#include "velmor_render/draw.hpp"

namespace velmor_render::draw {

namespace {

using detail::shortest;
using detail::two_decimals;

// Truncation toward zero, saturating at the i32 range, NaN → 0.
std::int32_t document_side(float size) {
  if (std::isnan(size)) return 0;
  // As f32 this constant is 2147483648, one past the i32 maximum, so the test catches every value
  // too large for the cast below. The largest float that still passes is 2147483520. Casting a NaN
  // or an out-of-range float to an integer is undefined, so all three tests must come first.
  if (size >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (size <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(size);
}

// Without a stroke nothing is written and the width is ignored, since SVG draws no outline by
// default.
void stroke_part(std::string& out, const std::optional<Rgba>& stroke, float width) {
  if (!stroke) return;
  out += " stroke=\"";
  out += stroke->to_css();
  out += "\" stroke-width=\"";
  out += shortest(width);
  out += '"';
}

// Unlike the stroke, a missing fill must be spelled out as none: SVG paints a shape without the
// attribute black.
void fill_part(std::string& out, const std::optional<Rgba>& fill) {
  out += " fill=\"";
  out += fill ? fill->to_css() : std::string("none");
  out += '"';
}

// & first, so that the entities written for <, > and " are not escaped again.
std::string escape_text(const std::string& text) {
  // Each source byte is looked at once and the output is never rescanned, so an input of &lt;
  // comes out as &amp;lt; and is displayed as it was typed.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only the double quote is replaced, because it would end the d attribute early; other bytes are
// copied as they stand.
std::string escape_quotes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Visitor with one overload per kind of command. It is built anew for each command, so the text
// and the gradient count live in draw_commands_to_svg and are reached through references, which
// the const overloads can still write to.
struct ElementWriter {
  std::string& out;
  unsigned& gradient_counter;

  void operator()(const DrawCommand::Circle& c) const {
    std::string e = "<circle cx=\"" + two_decimals(c.cx) + "\" cy=\"" + two_decimals(c.cy) +
                    "\" r=\"" + two_decimals(c.r) + '"';
    stroke_part(e, c.stroke, c.stroke_width);
    fill_part(e, c.fill);
    e += "/>";
    out += e;
  }
  void operator()(const DrawCommand::Line& c) const {
    std::string e = "<line x1=\"" + two_decimals(c.x1) + "\" y1=\"" + two_decimals(c.y1) +
                    "\" x2=\"" + two_decimals(c.x2) + "\" y2=\"" + two_decimals(c.y2) +
                    "\" stroke=\"" + c.color.to_css() + "\" stroke-width=\"" + shortest(c.width) +
                    '"';
    // SVG reads the pair as dash length, then gap length: 4 and 2.5 give "4,2.5". Without a pair
    // the line is solid.
    if (c.dash) {
      e += " stroke-dasharray=\"" + shortest(c.dash->first) + ',' + shortest(c.dash->second) + '"';
    }
    e += "/>";
    out += e;
  }
  void operator()(const DrawCommand::Text& c) const {
    out += "<text x=\"" + two_decimals(c.x) + "\" y=\"" + two_decimals(c.y) + "\" font-size=\"" +
           two_decimals(c.size) + "\" fill=\"" + c.color.to_css() + "\" text-anchor=\"" +
           svg_name(c.anchor) + "\" dominant-baseline=\"central\">" + escape_text(c.text) +
           "</text>";
  }
  void operator()(const DrawCommand::Polygon& c) const {
    // Each point adds a trailing space and the loop below strips the last one: (1, 2) and (3, 4.5)
    // give "1.00,2.00 3.00,4.50". An empty list leaves an empty points attribute.
    std::string points;
    for (const auto& [x, y] : c.points) {
      points += two_decimals(x);
      points += ',';
      points += two_decimals(y);
      points += ' ';
    }
    while (!points.empty() && points.back() == ' ') points.pop_back();
    std::string e = "<polygon points=\"" + points + '"';
    fill_part(e, c.fill);
    stroke_part(e, c.stroke, c.stroke_width);
    e += "/>";
    out += e;
  }
  void operator()(const DrawCommand::Path& c) const {
    std::string e = "<path d=\"" + escape_quotes(c.d) + '"';
    stroke_part(e, c.stroke, c.stroke_width);
    fill_part(e, c.fill);
    e += " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    out += e;
  }
  void operator()(const DrawCommand::RadialGradient& c) const {
    // The id must be unique within the document, as the circle finds its gradient by it. Counting
    // up per gradient gives rg0, rg1 and so on.
    const std::string id = "rg" + std::to_string(gradient_counter);
    ++gradient_counter;
    // The same rounded texts serve the gradient and its disc. With userSpaceOnUse both are read in
    // the same coordinates, so the 100% stop falls exactly on the rim.
    const std::string cx = two_decimals(c.cx), cy = two_decimals(c.cy), r = two_decimals(c.r);
    out += "<defs><radialGradient id=\"" + id + "\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + r +
           "\" gradientUnits=\"userSpaceOnUse\"><stop offset=\"0%\" stop-color=\"" +
           c.inner.to_css() + "\"/><stop offset=\"100%\" stop-color=\"" + c.outer.to_css() +
           "\"/></radialGradient></defs>";
    out += "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + r + "\" fill=\"url(#" + id +
           ")\"/>";
  }
};

}  // namespace

DrawCommand::DrawCommand() : value(Circle{}) {}

const char* svg_name(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::Start: return "start";
    case TextAnchor::Middle: return "middle";
    case TextAnchor::End: return "end";
  }
  // Reached only for a value outside the enumerators.
  return "start";
}

std::string draw_commands_to_svg(std::span<const DrawCommand> commands, float size) {
  // One number serves the width, the height and the viewBox, so one drawing unit is one pixel:
  // 300.9 gives 300 for all of them.
  const std::string n = std::to_string(document_side(size));
  std::string out;
  out.reserve(8192);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n +
         "\" viewBox=\"0 0 " + n + ' ' + n + "\">";
  unsigned gradient_counter = 0;
  for (const DrawCommand& command : commands) {
    // SVG paints in document order, so a later command covers an earlier one.
    std::visit(ElementWriter{out, gradient_counter}, command.value);
  }
  out += "</svg>";
  return out;
}

}  // namespace velmor_render::draw
