#pragma once
// velmor_app_fendrix::update — the handlers of the messages that come from
// timers, watchers, the window and the worker threads (src/update/marco.cpp).
//
//   ConfigChanged     the theme from the shared settings unless print mode is
//                     on; the locale when the settings name another one (a
//                     failure keeps the old one)
//   WindowSize        stored
//   ChartFileChanged  nothing when the file holds the program's own last
//                     save; else the chart read from it (none: nothing)
//                     replaces `chart` and the active tab's chart, everything
//                     is recomputed and both jobs are asked for
//   AnimFrame, Refresh  nothing: the frame and the redraw are the point
//   HourTick          the today chart shown (user place or listed place)
//                     opened again for this moment; an index past the list
//                     does nothing; with no today chart shown, no frame
//   AnimTick          while the last view built the empty state: its clock
//                     + 0.08 s, wrapped once past the animation's length;
//                     else nothing, and no frame
//   SaveUi            saves
//   AstroReady        kept only with the current generation
//   StarsReady        kept only with the current generation
//   Empty             nothing sends it

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

inline constexpr float kPasoAnimacion = 0.08f;  // seconds an AnimTick advances

Paso manejar(model::Model& m, msg::ConfigChanged&& p, const Handle& h);
Paso manejar(model::Model& m, msg::WindowSize&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ChartFileChanged&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AnimFrame&& p, const Handle& h);
Paso manejar(model::Model& m, msg::Refresh&& p, const Handle& h);
Paso manejar(model::Model& m, msg::HourTick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AnimTick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::SaveUi&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AstroReady&& p, const Handle& h);
Paso manejar(model::Model& m, msg::StarsReady&& p, const Handle& h);
Paso manejar(model::Model& m, msg::Empty&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
