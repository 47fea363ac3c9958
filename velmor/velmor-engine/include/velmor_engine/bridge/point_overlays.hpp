#pragma once
// velmor_engine::bridge::overlays — points derived from the natal chart
// alone: Sun and Moon midpoints, Uranian 90° dial groups, lots, fixed stars.
//
//   build_midpoints_overlay(natal, model)     "midpoints", ring 14, radius 0.62
//   build_uranian_groups(natal, model)        replaces model.uranian_groups
//   build_lots_overlay(natal, model)          "lots", ring 13, radius 0.54 → count
//   build_fixed_stars_overlay(record, model)  "fixed_stars", ring 16, radius 1.04 → 9
//
// Every layer has Ring geometry. Midpoint glyphs: key "sun/moon", label
// "Sun/Moon", the shorter-arc midpoint; every pair in placement order that
// holds the Sun or the Moon. Lot glyphs: key "lot:" + the first two letters
// of the lot's name (Necessity and Nemesis share "lot:Ne"), label the name,
// the lot's house. Fixed stars: the nine table stars of J2000 moved by
// 50.29″ per whole year of the record's birth year.
//
// Uranian groups on the 90° dial: points sorted by dial position; a point
// within 2° (measured round the dial) of its group's first member joins it,
// else it opens a group; single points are dropped; when the first and last
// groups' centres are within 2°, the last is merged into the first (whose
// centre stays).
//
// Failure: "all_lots: {:?}" (EngineError::Quessel), before the model is touched.

#include <cstddef>
#include <expected>

#include "velmor_astrology/chart.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_engine::bridge::overlays {

void build_midpoints_overlay(const velmor_astrology::chart::NatalChart& natal, velmor_render::RenderModel& model);

void build_uranian_groups(const velmor_astrology::chart::NatalChart& natal, velmor_render::RenderModel& model);

std::expected<std::size_t, EngineError> build_lots_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                           velmor_render::RenderModel& model);

std::size_t build_fixed_stars_overlay(const velmor_model::Chart& record, velmor_render::RenderModel& model);

}  // namespace velmor_engine::bridge::overlays
