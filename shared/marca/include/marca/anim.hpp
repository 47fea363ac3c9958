#pragma once
// marca::anim — the brand cross drawn in software into plain pixel buffers.
//
// Artwork (pure functions apart from the buffer they draw on):
//   color_conico(ux, uy)                     the wheel colour at a point in cross units
//   color_conico_girado(ux, uy, degrees)     the same with the wheel turned
//   acento_gradiente_arco(hue, steps, arc)   max(steps, 2) accent colours along a hue arc
//   acento_gradiente(hue, steps)             the same over 60°
//   draw_arrow(buf, w, h, cx, cy, dx, dy, size, intensity)   adds one arrowhead
//   dibujar_brondel(buf, w, h, t, fx, fy, hue)               draws the animated mark
//   logo_tessar(n)                           new n × n tile logo
//   brondel_color(w, h, background)          new w × h bare cross
// Frames (backgrounds cached per thread):
//   fondo_estatico(w, h)                     the static vignette
//   fondo_gradientes(t, w, h, seed)          the field of colour waves
//   animated_frame, animated_frame_recortado              static background + mark
//   animated_frame2, animated_frame2_recortado, animated_frame2_girado   waves + mark
//   memo_fondo_cuenta()                      (hits, misses) of the wave cache since the last call
//   deriva_matiz_ahora()                     the slow hue drift for the wall clock
//
// Pixel buffers hold w × h pixels, rows from the top, 4 bytes per pixel in
// the order blue, green, red, alpha. Drawing onto a buffer leaves alpha as it
// was; the functions that create an image set it. All arithmetic is in
// 32-bit floats unless a function says otherwise; every byte written from a
// float is clamped to 0..255 and truncated (not-a-number writes 0), and
// additions saturate at 255. A buffer handed to draw_arrow or dibujar_brondel
// must hold at least w × h × 4 bytes (a shorter one stops the process); no
// pixel outside 0 ≤ x < w, 0 ≤ y < h is ever touched.
//
// Cross units: the coordinates of marca_geom::CRUZ, y downwards, arm tips at
// 2.5; the hole of radius 0.726 about the centre is never part of the cross.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace marca::anim {

// Red, green, blue as floats 0..255.
struct Rgbf {
  float r = 0.0f, g = 0.0f, b = 0.0f;
};

// Red, green, blue bytes.
using Rgb8 = std::array<std::uint8_t, 3>;

// A new image or frame: w × h × 4 bytes, blue, green, red, alpha.
using Pixels = std::vector<std::uint8_t>;

// The colour wheel: 23° (orange-red) straight up, the hue falling clockwise,
// whitening towards the hole's edge.
Rgbf color_conico(float ux, float uy);
Rgbf color_conico_girado(float ux, float uy, float degrees);

// Colour i of n = max(steps, 2) has the hue hue + 23 − (i / (n − 1) − 0.5) · arc
// (mod 360), the wheel's colour without whitening, rounded to bytes.
std::vector<Rgb8> acento_gradiente_arco(float hue, std::size_t steps, float arc);
std::vector<Rgb8> acento_gradiente(float hue, std::size_t steps);

// One arrowhead: tip 1.7 · size ahead of (cx, cy) along the unit direction
// (dx, dy), base corners size to either side; brand line colour × intensity
// added to each pixel whose integer position is inside.
void draw_arrow(std::span<std::uint8_t> buf, std::uint32_t w, std::uint32_t h, float cx, float cy, float dx,
                float dy, float size, float intensity);

// The animated mark at t seconds: crossing lines with travelling pulses, four
// arrowheads, then the cross with its hole, outline, wheel and halo. fx and fy
// scale the lines' extents (clamped to 0.05..1); hue turns the wheel.
void dibujar_brondel(std::span<std::uint8_t> buf, std::uint32_t w, std::uint32_t h, float t, float fx, float fy,
                     float hue);

// The tile logo: the cross on a dark rounded tile, 3 × 3 sub-samples a
// pixel, alpha from the tile's coverage. A side of 0 is taken as 1.
Pixels logo_tessar(std::uint32_t n);

// The bare cross, supersampled like the logo; transparent around it without
// a background, opaque everywhere with one. Sizes of 0 are taken as 1.
Pixels brondel_color(std::uint32_t w, std::uint32_t h, std::optional<Rgb8> background);

Pixels fondo_estatico(std::uint32_t w, std::uint32_t h);
Pixels fondo_gradientes(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed);

// Frames: a new buffer of w × h pixels, sizes below 1 taken as 1.
Pixels animated_frame(float t, std::uint32_t w, std::uint32_t h);
Pixels animated_frame_recortado(float t, std::uint32_t w, std::uint32_t h, float fx, float fy);
Pixels animated_frame2(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed);
Pixels animated_frame2_recortado(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed, float fx, float fy);
Pixels animated_frame2_girado(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed, float fx, float fy,
                              float hue);

// (hits, misses) of this thread's wave-background cache since the previous
// call; both counters start again at 0.
std::pair<std::uint64_t, std::uint64_t> memo_fondo_cuenta();

// Degrees, at most about ±35.7; 0 for a clock before the Unix epoch.
float deriva_matiz_ahora();

}  // namespace marca::anim
