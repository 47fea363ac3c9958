/*
 * Logs timing milestones and errors, and notifies the window ahead of a present when frame
 * callbacks are on.
 */
#include "fendrix_ui/eventloop/eventloop.hpp"

#include <atomic>
#include <chrono>

#include "fendrix_hal/aviso.hpp"
#include "platform_window/window.hpp"

namespace fendrix_ui::eventloop {

namespace {
// Set by the first timing_primer_present of the process (main thread).
constinit std::atomic<bool> primer_present_hecho{false};
}  // namespace

std::uint64_t epoch_ms_ahora() {
  const auto desde = std::chrono::system_clock::now().time_since_epoch();
  // With the clock set before the epoch, the cast to unsigned would wrap to a huge number.
  if (desde.count() < 0) return 0;
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(desde);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(desde - s);
  return static_cast<std::uint64_t>(s.count()) * 1000 + static_cast<std::uint64_t>(ns.count()) / 1'000'000;
}

void timing_hito(std::string_view label) {
  // Looked up on every call, not cached, and any value enables it, even an empty one.
  if (!entorno::leer("FENDRIX_TIMING")) return;
  fendrix_hal::aviso::escribir("[fendrix-timing] {} epoch_ms={}", label, epoch_ms_ahora());
}

void timing_primer_present() {
  // The exchange lets one caller through even if two threads arrive together, and it is spent
  // whether or not timing is enabled.
  if (primer_present_hecho.exchange(true, std::memory_order_acq_rel)) return;
  timing_hito("primer-present");
}

void notificar_present(platform_window::Window& window) {
  if (frame_callback_activo()) window.pre_present_notify();
}

void aviso_error(std::string_view text) { fendrix_hal::aviso::escribir("{}", text); }

}  // namespace fendrix_ui::eventloop
