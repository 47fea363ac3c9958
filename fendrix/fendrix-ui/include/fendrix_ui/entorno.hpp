#pragma once
// The runtime's environment switches.
//
// Reading rules, pure functions of a variable's optional value (absent =
// unset; a value that is not valid UTF-8 reads as unset; no trimming, no
// case folding):
//   regla_presente(v)            set = on (the empty value included)
//   regla_salvo_apagado(v)       on unless exactly "0", "no" or "off"
//   regla_intervalo(v, fallback) unset, "" or "0": off; an unsigned decimal
//                                with an optional "+" of 2 or more: itself;
//                                any other text: fallback
//   regla_umbral(v, def)         the whole text as a decimal float (an
//                                optional "+"), else def
//   regla_sonda(v)               set and not exactly "0"
//   leer(name)                   the variable's value as the rules take it
//
// Cached readers, one per variable: each reads its variable once per
// process, on first use from any thread, and keeps the answer for good.
//   FENDRIX_DEBUG_OVER      eventloop::redraw::over_debug
//   FENDRIX_OVER_NOCACHE    eventloop::redraw::over_nocache
//   FENDRIX_OVER_FULLFRAME  eventloop::redraw::over_fullframe
//   FENDRIX_OVER_OFF        eventloop::redraw::over_off
//   FENDRIX_SKIP            eventloop::redraw::skip_habilitado
//   FENDRIX_RASTER_ENTERO   eventloop::redraw::raster_entero (every frame
//                           rasters every tile, as the reference the tiled
//                           frames are compared with)
//   FENDRIX_VSYNC_FRAMES    eventloop::modo_vsync_activo
//   FENDRIX_FRAME_CALLBACK  eventloop::frame_callback_activo
//   FENDRIX_PERF            eventloop::perf::interval            (fallback 60)
//   FENDRIX_BOUNDARY_HINT   eventloop::perf::boundary_hint       (fallback 120)
//   MEDIA_CLICK_DIAG        input::click_diag_enabled
//   FENDRIX_DEBUG_KEY       helpers::sonda_teclas_activa
//   FENDRIX_UI_SLOW_MS      eventloop::vigia::umbral_ms          (default 100)
//   FENDRIX_UI_SLOW_VIEW_MS eventloop::vigia::umbral_view_ms     (default 1000/60)
// FENDRIX_TIMING is looked up at every milestone instead (eventloop.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fendrix_ui::entorno {

std::optional<std::string> leer(const char* name);

bool regla_presente(const std::optional<std::string>& v);
bool regla_salvo_apagado(const std::optional<std::string>& v);
std::optional<std::uint64_t> regla_intervalo(const std::optional<std::string>& v, std::uint64_t fallback);
double regla_umbral(const std::optional<std::string>& v, double def);
bool regla_sonda(const std::optional<std::string>& v);

}  // namespace fendrix_ui::entorno

namespace fendrix_ui::eventloop::redraw {
bool over_debug();
bool over_nocache();
bool over_fullframe();
bool over_off();
bool skip_habilitado();
bool raster_entero();
}  // namespace fendrix_ui::eventloop::redraw

namespace fendrix_ui::eventloop {
bool modo_vsync_activo();
bool frame_callback_activo();
}  // namespace fendrix_ui::eventloop

namespace fendrix_ui::input {
bool click_diag_enabled();
}

namespace fendrix_ui::helpers {
bool sonda_teclas_activa();
}
