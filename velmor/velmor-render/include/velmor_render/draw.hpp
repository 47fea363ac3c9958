#pragma once
// velmor_render::draw — the device-independent display list of every chart
// picture, and its SVG text.
//
//   Rgba                      colour, four f32 channels, not premultiplied
//   Rgba::to_css()            "rgba(R,G,B,A)": channels ×255 rounded half away
//                             from zero and clamped, alpha in shortest form
//   TextAnchor                Start / Middle / End of a text on its x
//   DrawCommand               Circle, Line, Text, Polygon, Path, RadialGradient
//   draw_commands_to_svg(l,s) one SVG document of side s drawing l in order
//
// Coordinates are drawing units of a square space, x to the right, y downwards.
// Commands paint in list order, later over earlier; there are no groups,
// clips or transforms. A list is a plain value: it owns its texts and points.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmor_render::draw {

struct Rgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Values outside 0..1 are kept; only the CSS text clamps the colour channels.
  std::string to_css() const;
  bool operator==(const Rgba&) const = default;
};

enum class TextAnchor : std::uint8_t { Start = 0, Middle = 1, End = 2 };

// "start", "middle", "end".
const char* svg_name(TextAnchor anchor);

struct DrawCommand {
  // stroke_width counts only when stroke is present; no fill means transparent.
  struct Circle {
    float cx = 0.0f, cy = 0.0f, r = 0.0f;
    float stroke_width = 0.0f;
    std::optional<Rgba> stroke{};
    std::optional<Rgba> fill{};
    bool operator==(const Circle&) const = default;
  };
  struct Line {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    Rgba color{};
    float width = 0.0f;
    std::optional<std::pair<float, float>> dash{};  // (dash length, gap length)
    bool operator==(const Line&) const = default;
  };
  // One line of text, centred vertically on y whatever the font.
  struct Text {
    float x = 0.0f, y = 0.0f;
    float size = 0.0f;
    Rgba color{};
    TextAnchor anchor = TextAnchor::Start;
    std::string text{};
    bool operator==(const Text&) const = default;
  };
  struct Polygon {
    std::vector<std::pair<float, float>> points{};
    float stroke_width = 0.0f;
    std::optional<Rgba> fill{};
    std::optional<Rgba> stroke{};
    bool operator==(const Polygon&) const = default;
  };
  // SVG path data in absolute coordinates; stroked with round caps and joins.
  struct Path {
    std::string d{};
    float stroke_width = 0.0f;
    std::optional<Rgba> stroke{};
    std::optional<Rgba> fill{};
    bool operator==(const Path&) const = default;
  };
  // A filled disc of radius r (drawing units) running from inner to outer.
  struct RadialGradient {
    float cx = 0.0f, cy = 0.0f, r = 0.0f;
    Rgba inner{};
    Rgba outer{};
    bool operator==(const RadialGradient&) const = default;
  };

  // The variant index is the command's tag: 0 Circle … 5 RadialGradient.
  std::variant<Circle, Line, Text, Polygon, Path, RadialGradient> value;

  // A bare circle at the origin: the slot a reader fills in.
  DrawCommand();
  DrawCommand(Circle c) : value(std::move(c)) {}
  DrawCommand(Line c) : value(std::move(c)) {}
  DrawCommand(Text c) : value(std::move(c)) {}
  DrawCommand(Polygon c) : value(std::move(c)) {}
  DrawCommand(Path c) : value(std::move(c)) {}
  DrawCommand(RadialGradient c) : value(std::move(c)) {}
  bool operator==(const DrawCommand&) const = default;
};

// The size is truncated toward zero to a 32-bit integer (saturating, NaN → 0)
// and written as width, height and viewBox. Gradients are numbered rg0, rg1, …
// afresh in every document. Never fails: NaN and infinities are written as
// NaN, inf and -inf where the number stands.
std::string draw_commands_to_svg(std::span<const DrawCommand> commands, float size);

}  // namespace velmor_render::draw
