#pragma once
// velmor_render::draw — the classic chart wheel as a draw-command list, with
// the hit circles of the natal body glyphs.
//
//   CompositionOpts                  focus, palette, size, rotation, zoom, toggles
//   compose_wheel_with_hits(m, o)    the drawing and the hit list
//   compose_wheel(m, o)              the drawing alone
//   CoordItem, CoordKind             one cusp or body place awaiting its label
//   mean_angle(items)                circular mean of the items' angles, degrees
//   BodyHit, WheelHits               picking circles of the natal glyphs
//   sign_unicode(key)                "aries" → "ARI" … ; "?" for other keys
//   planet_unicode(key)              "sun" → "Su" … ; "·" for other keys
//   planet_unicode_with_retro(k, r)  the body code, then "R" when retrograde
//
// The frame of one drawing: side S, centre c = S / 2, zoom s = max(scale, 0.1),
// glyph growth k = s^0.35, outer radius R = 0.45 S s. Longitude λ stands at
// screen angle θ = 180° − (λ − ascendant + rotation), at (c + r cos θ,
// c + r sin θ) with y downwards: the ascendant on the left, longitudes
// counter-clockwise, the houses under the horizon below the centre.
//
// Pure functions: no files, no threads, no state between calls; every model
// and every option set gives a drawing (missing layers draw nothing).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_render/draw.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_render::draw {

// The defaults are the wheel's ordinary screen form (dark palette, 600 units,
// no rotation, zoom 1, everything on except the minor aspects).
struct CompositionOpts {
  std::optional<std::string> focus{};   // body key; all unrelated to it is dimmed to 0.18
  palette::Palette palette{};           // colours and the dark, print and mono flags
  float size = 600.0f;                  // side S of the square drawing
  float rotation = 0.0f;                // extra rotation of the zodiac, degrees
  float scale = 1.0f;                   // zoom; below 0.1 (or NaN) counts as 0.1
  bool show_bodies = true;              // body layers
  bool show_angles = true;              // axes and "Asc" "Desc" "MC" "IC", spots kept free
  bool show_coordinates = true;         // coordinate labels of natal cusps and bodies
  bool show_minor_aspects = false;      // aspect lines other than the five majors
  bool halo = true;                     // four faint circles around the rim
};

enum class CoordKind : std::uint8_t { Cusp = 0, Body = 1 };

// One place to label. A cusp has angle = longitude, radius and half size 0.
struct CoordItem {
  float longitude = 0.0f;  // the place the label writes
  float angle = 0.0f;      // where its glyph stands (a body's spread angle)
  float radius = 0.0f;     // radius the board gave the body glyph
  float half_size = 0.0f;  // 0.55 × the body glyph size
  Rgba color{};            // cusp colour, or the body colour
  CoordKind kind = CoordKind::Cusp;

  bool operator==(const CoordItem&) const = default;
};

// A pointer at (px, py) in drawing units hits a record when
// (px − x)² + (py − y)² ≤ radius²; of several, the nearest wins, and of equal
// distances the earlier one. Callers that scale or shift the drawing map the
// pointer back into drawing units first.
struct BodyHit {
  std::string key{};
  float x = 0.0f;       // glyph centre
  float y = 0.0f;
  float radius = 0.0f;  // 1.6 × the glyph's disc radius

  bool operator==(const BodyHit&) const = default;
};

// One record per glyph of the natal bodies layer, in glyph order; overlay
// bodies are never in it.
struct WheelHits {
  std::vector<BodyHit> bodies{};

  bool operator==(const WheelHits&) const = default;
};

struct WheelDrawing {
  std::vector<DrawCommand> commands{};  // in paint order
  WheelHits hits{};
};

// Never fails.
WheelDrawing compose_wheel_with_hits(const RenderModel& model, const CompositionOpts& opts);
// The same drawing; the hits are computed and dropped.
std::vector<DrawCommand> compose_wheel(const RenderModel& model, const CompositionOpts& opts);

// atan2(Σ sin, Σ cos) of the items' `angle`, in degrees within [0, 360);
// 0 for no items.
float mean_angle(std::span<const CoordItem> items);

// Exact keys only; the sphere painter labels with these, the wheel does not.
std::string_view sign_unicode(std::string_view sign_key);
std::string_view planet_unicode(std::string_view body_key);
std::string planet_unicode_with_retro(std::string_view body_key, bool retrograde);

}  // namespace velmor_render::draw
