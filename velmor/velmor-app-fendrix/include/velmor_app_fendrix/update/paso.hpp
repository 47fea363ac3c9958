#pragma once
// velmor_app_fendrix::update — what every group of message handlers shares
// with the frame of update().
//
// A group is one header here (the handlers' declarations, one overload of
// `manejar` a message) and one source file under src/update/; the frame
// includes the headers listed in update/grupos.hpp and calls, for each
// message, the overload for its payload:
//
//   Paso manejar(model::Model& m, model::msg::X&& p, const Handle& h);
//
// The handler may move the payload into the model; `h` starts workers and
// animations. Its answer tells the frame what follows:
//   Sigue    the common steps (jobs, hosted teeth, open dock item)
//   Guarda   save_ui first, then the common steps
//   Vuelve   nothing more: the model goes back as the handler left it
//   Quieto   as Sigue, but nothing shown changed: no frame is drawn for it
//            (unless a file notice reaches the status line)
// A message whose payload has no overload yet changes nothing but what the
// frame itself does (notice, common steps); update::sin_manejador lists them.

#include <cstdint>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::update {

using Handle = fendrix_ui::Handle<model::Msg>;

enum class Paso : std::uint8_t { Sigue, Guarda, Vuelve, Quieto };

}  // namespace velmor_app_fendrix::update
