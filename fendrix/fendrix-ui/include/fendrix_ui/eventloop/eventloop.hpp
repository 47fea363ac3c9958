#pragma once
// Small helpers of the event loop: start-up milestones, the present
// notification, the vsync switch and the notice line of the frame.
//
//   timing_hito(label)       "[fendrix-timing] {label} epoch_ms={n}" when
//                            FENDRIX_TIMING is present (looked up every call)
//   timing_primer_present()  the milestone "primer-present", once per process
//   notificar_present(w)     w.pre_present_notify() unless FENDRIX_FRAME_CALLBACK
//                            is "0", "no" or "off"
//   modo_vsync_activo()      FENDRIX_VSYNC_FRAMES (entorno.hpp); changes nothing yet
//   aviso_error(text)        the text as one notice line
//   aplicar_fullscreen_inicial()  an empty hook
//
// Every notice goes through fendrix_hal::aviso::escribir.

#include <cstdint>
#include <string_view>

#include "fendrix_ui/entorno.hpp"

namespace platform_window {
class Window;
}

namespace fendrix_ui::eventloop {

void timing_hito(std::string_view label);
void timing_primer_present();
void notificar_present(platform_window::Window& window);
void aviso_error(std::string_view text);
inline void aplicar_fullscreen_inicial() {}

// Whole milliseconds since the UNIX epoch on the wall clock, 0 before it.
std::uint64_t epoch_ms_ahora();

}  // namespace fendrix_ui::eventloop
