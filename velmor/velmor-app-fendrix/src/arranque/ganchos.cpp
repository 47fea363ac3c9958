// The application's hooks that change the model: start-up, update, and the
// sleep and wake pair (which the runtime never calls; a host that suspends
// the program would).

#include <optional>
#include <string>
#include <utility>

#include "fendrix_ui/app.hpp"
#include "velmor_app_fendrix/arranque.hpp"
#include "velmor_app_fendrix/dormir.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/velmor.hpp"

namespace velmor_app_fendrix {

static_assert(fendrix_ui::App<Velmor>);

Velmor::Model Velmor::init(Handle& h) { return arranque::arrancar(h, arranque::argumentos_del_proceso()); }

Velmor::Model Velmor::update(Model m, Msg msg, Handle& h) {
  return velmor_app_fendrix::update::update(std::move(m), std::move(msg), h);
}

std::string Velmor::dormir(const Model& m) const { return velmor_app_fendrix::dormir::dormir(m); }

std::optional<Velmor::Model> Velmor::despertar(std::string bytes, Handle& h) {
  auto estado = velmor_app_fendrix::dormir::leer(bytes);
  if (!estado) return std::nullopt;
  Model m = init(h);
  velmor_app_fendrix::dormir::aplicar(m, std::move(*estado));
  return m;
}

}  // namespace velmor_app_fendrix
