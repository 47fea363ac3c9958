#pragma once
// velmor_app_fendrix::trabajos — the background jobs and timers the update
// handlers and start-up start; each thread gets copies of its inputs, never
// sees the model, and answers with messages through the handle.
//
//   lanzar_astro(h, chart, use_now, gen)
//                        the astronomy job: AstroReady with gen; false (and
//                        no thread) when the chart's month cannot be computed
//   lanzar_estrellas(h, gen, lst, lat)
//                        StarsReady with gen and the catalogue stars above the
//                        horizon (magnitude 9.0 at most, 400,000 at most),
//                        highest first
//   iniciar_tic_horario(h)    HourTick every 3,600 s, the first after one period
//   iniciar_tic_animacion(h)  AnimTick every 80 ms
//   animar_menu(h)       AnimFrame at once and every 16 ms while no more than
//                        112 ms have passed
//
// The handle decides what a post means (fendrix_ui/handle.hpp): without an
// event loop neither tick starts a thread and the jobs' messages are dropped;
// the ticks end at their first failed post to an event loop that has gone.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/chart.hpp"

namespace velmor_app_fendrix::trabajos {

using Handle = fendrix_ui::Handle<model::Msg>;

inline constexpr float kMagnitudLimite = 9.0f;
inline constexpr std::size_t kEstrellasMaximas = 400'000;
inline constexpr std::chrono::seconds kPeriodoHorario{3600};
inline constexpr std::chrono::milliseconds kPeriodoAnimacion{80};
inline constexpr std::uint64_t kDuracionMenuMs = 80;

bool lanzar_astro(const Handle& h, const velmor_model::Chart& chart, bool use_now, std::uint64_t gen);
void lanzar_estrellas(const Handle& h, std::uint64_t gen, double lst_deg, double lat_deg);
void iniciar_tic_horario(const Handle& h);
void iniciar_tic_animacion(const Handle& h);
void animar_menu(const Handle& h);

}  // namespace velmor_app_fendrix::trabajos
