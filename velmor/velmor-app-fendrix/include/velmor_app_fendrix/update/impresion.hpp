#pragma once
// velmor_app_fendrix::update — printing the sheet (src/update/impresion.cpp).
// Neither handler saves the interface state.
//
//   PrintSheet    do_imprimir: the print starts on a worker (print::
//                 imprimir_en_hilo); nothing while one is under way
//   PrintReady    print::al_imprimir: the notice with the file's path, or
//                 status "imprimir: …"

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

Paso manejar(model::Model& m, msg::PrintSheet&& p, const Handle& h);
Paso manejar(model::Model& m, msg::PrintReady&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
