#pragma once
// velmor_app_fendrix::update — the handlers of the birth-time rectification
// panel (src/update/rectificacion.cpp). None saves the interface state; only
// the trial time asks for the two jobs.
//
//   TimeShift (min)          time_offset + min (minutes); recomputes
//   TimeReset                time_offset 0; recomputes
//   RectAgeAdd               an event at kEdadNueva years
//   RectAgeAdjust (i, d)     age i + d within [0, 120]; i out of range: nothing
//   RectAgeRemove (i)        age i removed; i out of range: nothing
//   RectControlAge (d)       control_age + d within [0, 120]; nothing recomputed
//   RectArcPick (naibod)     the arc key stored; triggers already shown are
//                            computed again with it
//   RectRun, RectToques, RectTriggers
//                            rectify_ops' sweep, cusp touches and triggers,
//                            each on a worker that answers with RectReady
//   RectApply                rectify_ops::apply_rectify
//   RectReady                rectify_ops::al_terminar
//   QuestionAnswer (h, a)    house h's answer (house 0 counts as 1): a, or 0
//                            when it was a already; a house past 12: nothing
//   QuestionHouseToggle (h)  rect_house h, or none when it was h
//   CuspSelect (c)           rect_cusp c, or none when it was c

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

inline constexpr double kEdadNueva = 25.0;  // years
inline constexpr double kEdadMaxima = 120.0;

Paso manejar(model::Model& m, msg::TimeShift&& p, const Handle& h);
Paso manejar(model::Model& m, msg::TimeReset&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectAgeAdd&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectAgeAdjust&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectAgeRemove&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectControlAge&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectArcPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::QuestionAnswer&& p, const Handle& h);
Paso manejar(model::Model& m, msg::QuestionHouseToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CuspSelect&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectRun&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectToques&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectTriggers&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectApply&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RectReady&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
