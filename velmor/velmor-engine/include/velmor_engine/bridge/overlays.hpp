#pragma once
// velmor_engine::bridge::overlays — the natal part of a render model and the
// aspect table every overlay shares.
//
//   render_key(body) / aspect_key(kind) / sign_key(i)   the painters' keys
//   sign_key_of_degrees(lon)           the sign key of an f32 longitude
//   build_orb_table(f)                 modern western orbs × f (f < 0 or NaN → 0)
//   build_render_model(chart, natal, aspects, start)   the four "natal" layers
//                                      and the header fields
//   annotate_dignities(natal, model)   "+", "·", "−", "*" on the natal body glyphs
//   populate_natal_aspect_summary(natal, aspects, model)   "natal" rows, then sorted
//   populate_cross_aspect_summary(aspects, source, model)   rows of an overlay
//                                      (applying not known), then sorted
//   push_overlay_meta(model, key, label)
//   sort_aspect_summary(rows)          stable: orb, source, body A, body B, aspect
//
// Natal layers (source "natal"), in this order: signs (ring 0, radius 1.0),
// houses (1, 0.86; glyph "h{n}" at cusp + 4, not wrapped), bodies (2, 0.72;
// a point mark and a glyph per placement), aspects (3, 0.58; a segment per
// aspect whose two bodies are placed).

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_astrology/aspect.hpp"
#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/synastry.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_engine::bridge::overlays {

// Both nodes "north_node", both Liliths "lilith", Chiron to Sedna "chiron".
// The south-node placement of a chart (the library gives it the body of the
// node it mirrors) is drawn and tabled as "south_node", "South Node", and an
// aspect to it runs from its own longitude.
std::string_view render_key(velmor_sky::body::Body body);
std::string_view aspect_key(velmor_astrology::aspect::AspectKind kind);  // "semi_sextile", "biquintile", …
std::string_view sign_key(std::size_t sign_index);                       // "aries" … "pisces"
// Floating remainder by 360 (plus 360 when negative), ÷ 30, truncated, mod 12:
// a remainder that rounds up to 360.0 is aries again. NaN and infinities, which
// name no sign, give aries.
std::string_view sign_key_of_degrees(float longitude);

velmor_astrology::aspect::OrbTable build_orb_table(double orb_factor);

velmor_render::RenderModel build_render_model(const velmor_model::Chart& chart,
                                              const velmor_astrology::chart::NatalChart& natal,
                                              std::span<const velmor_astrology::aspect::Aspect> aspects,
                                              std::chrono::steady_clock::time_point start);

void annotate_dignities(const velmor_astrology::chart::NatalChart& natal, velmor_render::RenderModel& model);

void populate_natal_aspect_summary(const velmor_astrology::chart::NatalChart& natal,
                                   std::span<const velmor_astrology::aspect::Aspect> aspects,
                                   velmor_render::RenderModel& model);
void populate_cross_aspect_summary(std::span<const velmor_astrology::synastry::SynastryAspect> aspects,
                                   std::string_view source, velmor_render::RenderModel& model);

void push_overlay_meta(velmor_render::RenderModel& model, std::string_view key, std::string label);

// Orbs that are equal, or not comparable because one is NaN, tie; texts
// compare byte by byte, a prefix first; full ties keep their order.
void sort_aspect_summary(std::vector<velmor_render::AspectSummary>& rows);

}  // namespace velmor_engine::bridge::overlays
