#pragma once
// Internals of the wheel painter: the frame of one drawing, the palette roles,
// the working state of one call and the passes shared by its two files.
// No compatibility promised; tests include it from src/.

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_render/acomodo.hpp"
#include "velmor_render/math.hpp"
#include "velmor_render/wheel.hpp"

namespace velmor_render::draw::detail {

// π as the nearest f32; every screen angle is converted with it.
inline constexpr float kPi = 3.1415927f;

// The geometry of one drawing, computed once per call.
struct Frame {
  float S = 0.0f;    // side of the square
  float c = 0.0f;    // centre x and y
  float s = 0.0f;    // effective zoom, at least 0.1
  float k = 0.0f;    // s^0.35: growth of glyph and text sizes
  float R = 0.0f;    // outer radius, 0.45 S s
  float asc = 0.0f;  // the model's ascendant, degrees
  float rot = 0.0f;  // extra rotation, degrees
  math::Radii radii{};

  static Frame of(const RenderModel& model, const CompositionOpts& opts);

  // Longitude (degrees) and radius to the screen point.
  std::pair<float, float> point(float longitude, float radius) const;
  // The same mapping as the label board's projection.
  acomodo::Proyeccion projection() const;
};

// The palette's fields by the role the wheel gives them.
struct Roles {
  Rgba background;    // disc, label boxes, backing discs
  Rgba ring;          // rims, halo, ticks
  Rgba cusp;          // house-band circles, ordinary cusps, cusp labels
  Rgba angle;         // angular cusps, axes, the four angle texts
  Rgba ink;           // monochrome drawing, body coordinate labels
  Rgba house_number;  // house numbers: the palette's muted fallback colour

  static Roles of(const palette::Palette& p);
};

inline Rgba with_alpha(Rgba c, float a) { return Rgba{c.r, c.g, c.b, a}; }

// Unicode scalar values in UTF-8 text (the degree sign counts once).
std::size_t char_count(std::string_view text);

// Half-width of a one-line label box of font size f: 0.32 f per character
// plus 0.3 f of padding; the half-height is 0.62 f.
inline float label_half_width(std::string_view text, float f) {
  return 0.32f * static_cast<float>(char_count(text)) * f + 0.3f * f;
}

// A body glyph gets a leader from its ring point when the spread moved it by
// more than 0.8° (circularly) or the board moved it.
bool leader_wanted(float display_angle, float longitude, bool board_moved);

// Everything one call owns.
struct Work {
  std::vector<DrawCommand> list;
  acomodo::Tablero board;
  std::map<std::string, float> natal_placed;  // body key → display angle
  std::map<std::string, float> natal_lon;     // body key → longitude
  std::vector<CoordItem> items;
  WheelHits hits;
  std::set<std::string> drawn_texts;  // coordinate texts already on the drawing
};

// Items grouped by longitude: each within 1/12° (5′) of the previous one, the
// last group folded in front of the first when they meet across 0°. Indices
// into `items`, which is left as it is.
std::vector<std::vector<std::size_t>> coordinate_groups(const std::vector<CoordItem>& items);

// The coordinate-label pass: reserves the angle-text spots, groups the items
// and places one label per group not yet drawn.
void coordinate_labels(Work& work, const RenderModel& model, const CompositionOpts& opts,
                       const Frame& frame, const Roles& roles);

// The monochrome finish over a whole list: strokes and lines thinned by their
// alpha and made opaque; in outlined circles and polygons light fills become
// opaque and dark fills are removed; texts opaque.
void monochrome_finish(std::vector<DrawCommand>& list);

}  // namespace velmor_render::draw::detail
