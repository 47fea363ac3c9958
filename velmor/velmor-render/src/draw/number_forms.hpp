#pragma once
// Number texts of the SVG writer and the glyph paths (internal).
//
//   shortest(x)      the shortest decimal that reads back as the same f32,
//                    never with an exponent: 2 → "2", 0.35f → "0.35",
//                    1e-7f → "0.0000001"; NaN, inf, -inf as spelled
//   two_decimals(x)  fixed point with two digits, correctly rounded
//                    (2 → "2.00"); NaN, inf, -inf as spelled

#include <string>

namespace velmor_render::draw::detail {

std::string shortest(float value);
std::string two_decimals(float value);

}  // namespace velmor_render::draw::detail
