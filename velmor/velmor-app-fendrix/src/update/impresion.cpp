// The print button's and the print job's messages.
#include "velmor_app_fendrix/update/impresion.hpp"

#include "velmor_app_fendrix/print.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

// The menu's Print command and the button's PrintSheet message both come through here, so the two
// start printing the same way.
void do_imprimir(model::Model& m, const Handle& h) { print::imprimir_en_hilo(m, h); }

Paso manejar(model::Model& m, msg::PrintSheet&&, const Handle& h) {
  do_imprimir(m, h);
  return Paso::Sigue;
}

// The result goes to print's own handler, along with the model.
Paso manejar(model::Model& m, msg::PrintReady&& p, const Handle&) {
  print::al_imprimir(m, p.result);
  return Paso::Sigue;
}

}  // namespace velmor_app_fendrix::update
