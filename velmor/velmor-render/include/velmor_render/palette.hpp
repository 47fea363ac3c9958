#pragma once
// velmor_render::palette — the colour table of every chart painter.
//
//   Palette::dark_palette(), light_palette(), print_palette()
//                    the three built-in tables (C++ cannot give a static
//                    function the name of the flags dark and print)
//   sign(key)        HSL colour of "aries" … "pisces" in the palette's mode;
//                    ink when mono; fallback for any other key
//   house(n)         sign(n-th sign key, n modulo 12), index 0 = "aries"
//   planet(key)      the body's own field; fallback for any other key
//   aspect(key)      the five majors; minor_aspect for every other key
//   house_ring()     the house-ring tint with the alpha of house_line; ink when mono
//
// Keys are compared exactly (case-sensitive, whole string). No state, no failure.

#include <cstdint>
#include <string_view>

#include "velmor_render/draw.hpp"

namespace velmor_render::palette {

using velmor_render::draw::Rgba;

struct Palette {
  // Base families; no lookup returns them.
  Rgba base_red, base_green, base_gold, base_blue;
  // Returned by planet().
  Rgba sun, moon, mercury, venus, mars, jupiter, saturn, uranus, neptune, pluto, chiron,
      north_node, south_node, lilith;
  // Returned by aspect().
  Rgba conjunction, sextile, square, trine, opposition;
  Rgba minor_aspect;
  Rgba ring;        // the wheel's concentric circles
  Rgba house_line;  // circles bounding the house ring; its alpha is house_ring()'s
  Rgba axis;        // the dashed axis lines
  Rgba background;  // page or canvas background
  Rgba ink;         // text and monochrome drawing
  Rgba fallback;    // sign or body key outside the tables
  bool dark = false;   // dark lightness of signs, dark house-ring tint
  bool print = false;  // print lightness of signs
  bool mono = false;   // sign() and house_ring() give ink; set by callers only

  Palette();                       // the default palette: dark_palette()
  static Palette dark_palette();   // dark true
  static Palette light_palette();  // all flags false
  static Palette print_palette();  // print true

  Rgba sign(std::string_view key) const;
  Rgba house(std::uint32_t index) const;
  Rgba planet(std::string_view key) const;
  Rgba aspect(std::string_view key) const;
  Rgba house_ring() const;

  bool operator==(const Palette&) const = default;
};

}  // namespace velmor_render::palette
