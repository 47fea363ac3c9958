#pragma once
// velmor_engine::bridge::overlays — a second person's chart over the natal
// wheel.
//
//   build_synastry_overlay(natal, second, model)
//       "synastry" bodies of the second chart (ring 10, radius 0.82, outer,
//       with their houses) and cross-aspect lines (ring 11) of strength
//       max(1 − min(|orb| ÷ m, 1), 0.25) × 0.85; one row per cross aspect.
//   build_composite_overlay(natal, second, model)
//       "composite" bodies (ring 15, radius 0.36), label "composite {name}",
//       the composite house; no aspects.
//
// The second record's chart comes through the natal-chart cache at offset 0;
// its failure is returned unchanged. Composite refusal: "composite: {:?}".
// Every failure happens before the model is touched.

#include <expected>

#include "velmor_astrology/chart.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_engine::bridge::overlays {

std::expected<void, EngineError> build_synastry_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                        const velmor_model::Chart& second,
                                                        velmor_render::RenderModel& model);

std::expected<void, EngineError> build_composite_overlay(const velmor_astrology::chart::NatalChart& natal,
                                                         const velmor_model::Chart& second,
                                                         velmor_render::RenderModel& model);

}  // namespace velmor_engine::bridge::overlays
