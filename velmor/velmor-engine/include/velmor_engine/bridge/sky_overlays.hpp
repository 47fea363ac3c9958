#pragma once
// velmor_engine::bridge::overlays — the natal bodies seen from the birth
// place, and the bodies carried by primary directions.
//
//   build_topocentric_overlay(natal, minors, model)
//       "topocentric" bodies (ring 8, radius 0.5) at their topocentric
//       longitudes, label "{:.2f}° topo"; aspect rows among them (source
//       "topocentric", applying not known), then the table re-sorted; the
//       Polich-Page cusps (ring 9, radius 0.78, glyphs "h{n}" at cusp + 4).
//       Inside the polar circles there are no such cusps: one line
//       "[bridge] PolichPage no disponible en lat polar: {:?}" on standard
//       error and no house layer.
//   build_primary_directions_overlay(natal, age, ptolemy, model)
//       "pd_direct" (ring 10) then "pd_converse" (ring 11), radius 0, label
//       "{:.2f}°"; the triggers of the directed points against the natal
//       bodies and the model's four angles (orb 2°, convergence 1/12°, at
//       most 60) replace model.gr_triggers. Naibod's key unless `ptolemy`.
//
// Topocentric aspects, first match wins (angle, orb in degrees):
// conjunction 0/8, sextile 60/4, square 90/6, trine 120/6, opposition 180/8;
// with minors also semi_sextile 30/2, semi_square 45/2, sesquiquadrate 135/2,
// quincunx 150/3. Neither builder fails.

#include "velmor_astrology/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_engine::bridge::overlays {

void build_topocentric_overlay(const velmor_astrology::chart::NatalChart& natal, bool include_minors,
                               velmor_render::RenderModel& model);

void build_primary_directions_overlay(const velmor_astrology::chart::NatalChart& natal, double age_years,
                                      bool ptolemy, velmor_render::RenderModel& model);

}  // namespace velmor_engine::bridge::overlays
