/*
 * Spawns work through the runtime's handle: two one-off jobs, two periodic ticks and the redraws
 * of an opening menu. The results come back as messages to the update handlers. The one-off jobs
 * take a generation number, and the StarsReady handler drops a list whose number is no longer the
 * model's.
 */
#include "velmor_app_fendrix/trabajos.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "fendrix_motion/motion.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/estrellas_catalogo.hpp"

namespace velmor_app_fendrix::trabajos {

// False means astro_job gave no job for this chart, and nothing was spawned.
bool lanzar_astro(const Handle& h, const velmor_model::Chart& chart, bool use_now, std::uint64_t gen) {
  auto trabajo = astroview::astro_job<model::Msg>(chart, use_now, gen);
  if (!trabajo) return false;
  h.spawn(std::move(*trabajo));
  return true;
}

void lanzar_estrellas(const Handle& h, std::uint64_t gen, double lst_deg, double lat_deg) {
  // The closure holds copies only, so it needs nothing from the caller once this function has
  // returned.
  h.spawn([gen, lst_deg, lat_deg]() -> model::Msg {
    using Lista = std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>;
    auto lista = std::make_shared<const Lista>(
        estrellas_catalogo::estrellas_visibles(lst_deg, lat_deg, kMagnitudLimite, kEstrellasMaximas));
    return model::msg::StarsReady{gen, std::move(lista)};
  });
}

void iniciar_tic_horario(const Handle& h) {
  h.spawn_periodic(kPeriodoHorario, []() -> model::Msg { return model::msg::HourTick{}; });
}

void iniciar_tic_animacion(const Handle& h) {
  h.spawn_periodic(kPeriodoAnimacion, []() -> model::Msg { return model::msg::AnimTick{}; });
}

void animar_menu(const Handle& h) {
  // The frame only makes the runtime redraw; the menu's tween, set by update,
  // gives the opening's progress, so the fraction is not needed here.
  fendrix_motion::animate(h, fendrix_motion::Duration::from_millis(kDuracionMenuMs),
                          [](float) -> model::Msg { return model::msg::AnimFrame{}; });
}

}  // namespace velmor_app_fendrix::trabajos
