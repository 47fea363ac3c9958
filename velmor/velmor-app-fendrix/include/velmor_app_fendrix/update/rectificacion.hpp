#pragma once
// velmor_app_fendrix::update — the handlers of the birth-time rectification
// panel (src/update/rectificacion.cpp). None saves the interface state.
//
//   TimeShift (min)   time_offset + min (minutes); recomputes; both jobs asked for
//   TimeReset         time_offset 0; recomputes; both jobs asked for

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

Paso manejar(model::Model& m, msg::TimeShift&& p, const Handle& h);
Paso manejar(model::Model& m, msg::TimeReset&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
