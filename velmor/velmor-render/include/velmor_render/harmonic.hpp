#pragma once
// velmor_render::harmonic — harmonic measures of a chart.
//
//   harmonic_spectrum(longitudes, count)  one value per harmonic 1 … count:
//                                         how tightly the multiplied
//                                         positions pair up within 10°
//   harmonic_aspect_lines(points)         the harmonic aspect table's lines
//                                         among (key, longitude) points
//   apply_harmonic(model, n)              the natal part of a render model
//                                         turned into its n-th harmonic chart

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "velmor_render/render_model.hpp"

namespace velmor_render::harmonic {

// For every harmonic k and every pair i < j: the separation s of
// (λi × k) and (λj × k), each reduced to [0, 360), folded to [0, 180];
// a pair with s < 10° adds 1 − s ÷ 10. Fewer than two longitudes give zeros;
// count 0 gives an empty list. Degrees, f32 arithmetic.
std::vector<float> harmonic_spectrum(std::span<const float> longitudes, std::uint32_t count);

// (body key, longitude in degrees), in layer order.
using HarmonicPoint = std::pair<std::string, float>;

// For every pair i < j: the separation s, then the first row of the harmonic
// aspect table (conjunction 0°/8, opposition 180°/7, trine 120°/6, square
// 90°/6, sextile 60°/4, quincunx 150°/2.5, sesquiquadrate 135°/2, biquintile
// 144°/2, quintile 72°/2, septile 360/7°/1.5, semisquare 45°/2, semisextile
// 30°/2) with |s − angle| ≤ orb. The line's orb is that deviation and its
// strength 1 − 0.65 × deviation ÷ orb within [0.3, 1]; lines come tightest
// first, pairs of equal orb in pair order. The keys "semisquare" and
// "semisextile" are this table's own (the natal rows write them with an
// underscore).
std::vector<LineSeg> harmonic_aspect_lines(std::span<const HarmonicPoint> points);

// n < 2 leaves the model untouched. Otherwise every natal bodies layer's
// glyph and point-mark longitudes become (λ × n) mod 360, every natal aspects
// layer holds the harmonic lines of those glyphs, the aspect table holds one
// "natal" row per line (applying not known), harmonic = n, spectrum = the
// first 32 harmonics of the unmultiplied natal bodies, and the title gains
// " · H{n}". Sign, house and overlay layers stay as they were.
void apply_harmonic(RenderModel& model, std::uint32_t n);

}  // namespace velmor_render::harmonic
