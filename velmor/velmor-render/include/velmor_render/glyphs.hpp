#pragma once
// velmor_render::glyphs — the symbols of signs, bodies and aspects as draw
// commands, built from fixed geometric recipes so that screen, print and SVG
// show the same shapes at every size.
//
//   sign_commands(key, cx, cy, size, colour, w)    "aries" … "pisces"; else a
//                                                  small square outline
//   planet_commands(key, …)                        "sun" … "lilith", nodes,
//                                                  "chiron"; else a dot
//   aspect_commands(key, …)                        nine aspects with
//                                                  underscored keys; else a dot
//   libra_commands, cancer_commands, lilith_commands, node_commands
//                                                  sub-glyphs in units of their
//                                                  own half-size k = size / 2
//
// Every point is (cx + X·h, cy + Y·h) computed in f32 with h = size / 2; the
// sign and body builders hand their sub-glyphs size h, hence k = h / 2.
// Keys are compared byte for byte. Strokes use the colour and the width
// passed; filled dots never carry a stroke (stroke width 0). Never fails.

#include <string_view>
#include <vector>

#include "velmor_render/draw.hpp"

namespace velmor_render::glyphs {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

std::vector<DrawCommand> sign_commands(std::string_view key, float cx, float cy, float size,
                                       Rgba color, float stroke_width);
std::vector<DrawCommand> planet_commands(std::string_view key, float cx, float cy, float size,
                                         Rgba color, float stroke_width);
std::vector<DrawCommand> aspect_commands(std::string_view key, float cx, float cy, float size,
                                         Rgba color, float stroke_width);

std::vector<DrawCommand> libra_commands(float cx, float cy, float size, Rgba color,
                                        float stroke_width);
std::vector<DrawCommand> cancer_commands(float cx, float cy, float size, Rgba color,
                                         float stroke_width);
std::vector<DrawCommand> lilith_commands(float cx, float cy, float size, Rgba color,
                                         float stroke_width);
// The horseshoe of the lunar nodes: arch above for the north node, mirrored
// vertically for the south node.
std::vector<DrawCommand> node_commands(float cx, float cy, float size, Rgba color,
                                       float stroke_width, bool north);

}  // namespace velmor_render::glyphs
