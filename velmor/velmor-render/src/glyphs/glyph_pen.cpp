/*
 * Turns glyph recipes written in unit coordinates into draw commands placed around a centre. Each
 * drawing call maps its points through x() and y(), scales radii by h_ and appends one command to
 * commands_, so the order of calls is the paint order until take() moves the list out. Path
 * templates are rewritten token by token as text, while the other shapes take their numbers
 * directly.
 */
#include "glyphs/glyph_pen.hpp"

#include <charconv>
#include <string>

#include "draw/number_forms.hpp"
#include "platform_base/stop.hpp"

namespace velmor_render::glyphs::detail {

namespace {

// The whole token has to be consumed, so an empty token or one with trailing characters, such as
// "0.5x", ends in stop() instead of drawing a wrong shape.
float parse_unit(std::string_view token) {
  float v = 0.0f;
  const auto res = std::from_chars(token.data(), token.data() + token.size(), v);
  if (res.ec != std::errc() || res.ptr != token.data() + token.size()) {
    platform_base::stop("glyph path template holds a malformed number: " + std::string(token));
  }
  return v;
}

}  // namespace

// With h_ 10 and the centre at (50, 50), the template "M -0.5 0.1" becomes M followed by 45 and
// 51.
void GlyphPen::path(std::string_view unit_template) {
  std::string d;
  d.reserve(unit_template.size() * 2);
  char command = 0;
  std::size_t argument = 0;  // index of the number within the current command
  std::size_t pos = 0;
  while (pos < unit_template.size()) {
    std::size_t end = unit_template.find(' ', pos);
    if (end == std::string_view::npos) end = unit_template.size();
    std::string_view token = unit_template.substr(pos, end - pos);
    pos = end + 1;
    if (!d.empty()) d += ' ';
    // Only a lone letter counts as a command; a lone digit such as the arc flag 0 is one character
    // too and falls through to the number branch.
    if (token.size() == 1 && std::string_view("MLCQAZ").find(token[0]) != std::string_view::npos) {
      command = token[0];
      argument = 0;
      d += token;
      continue;
    }
    const bool comma = !token.empty() && token.back() == ',';
    // The comma has to go before parsing, because parse_unit refuses a token with anything after
    // the number.
    if (comma) token.remove_suffix(1);
    const float unit = parse_unit(token);
    if (command == 'A') {
      // The count runs on until the next letter, so the remainder lets one A carry several arcs of
      // seven numbers each.
      const std::size_t slot = argument % 7;
      if (slot < 2) d += draw::detail::shortest(unit * h_);
      else if (slot < 5) d += token;
      else if (slot == 5) d += draw::detail::shortest(x(unit));
      else d += draw::detail::shortest(y(unit));
    } else {
      d += draw::detail::shortest(argument % 2 == 0 ? x(unit) : y(unit));
    }
    if (comma) d += ',';
    ++argument;
  }
  commands_.push_back(DrawCommand::Path{.d = std::move(d),
                                        .stroke_width = stroke_width_,
                                        .stroke = color_,
                                        .fill = std::nullopt});
}

void GlyphPen::ring(float X, float Y, float R) {
  commands_.push_back(DrawCommand::Circle{.cx = x(X),
                                          .cy = y(Y),
                                          .r = R * h_,
                                          .stroke_width = stroke_width_,
                                          .stroke = color_,
                                          .fill = std::nullopt});
}

// No stroke and a width of 0 make this a filled disc of exactly R * h_, whereas ring() draws an
// outline.
void GlyphPen::dot(float X, float Y, float R) {
  commands_.push_back(DrawCommand::Circle{
      .cx = x(X), .cy = y(Y), .r = R * h_, .stroke_width = 0.0f, .stroke = std::nullopt, .fill = color_});
}

void GlyphPen::line(float X1, float Y1, float X2, float Y2) {
  commands_.push_back(DrawCommand::Line{.x1 = x(X1),
                                        .y1 = y(Y1),
                                        .x2 = x(X2),
                                        .y2 = y(Y2),
                                        .color = color_,
                                        .width = stroke_width_,
                                        .dash = std::nullopt});
}

void GlyphPen::polygon(std::initializer_list<std::pair<float, float>> unit_points) {
  DrawCommand::Polygon p{.points = {}, .stroke_width = stroke_width_, .fill = std::nullopt, .stroke = color_};
  p.points.reserve(unit_points.size());
  for (const auto& [X, Y] : unit_points) p.points.emplace_back(x(X), y(Y));
  commands_.push_back(std::move(p));
}

}  // namespace velmor_render::glyphs::detail
