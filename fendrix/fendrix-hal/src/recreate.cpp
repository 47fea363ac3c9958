// The rebuild of the GPU stack for a window after a device loss.
#include "fendrix_hal/aviso.hpp"
#include "hal_detail.hpp"
#include "fendrix_hal/hal.hpp"
#include "fendrix_hal/surface.hpp"

namespace fendrix_hal {

using namespace platform_gpu;

std::expected<std::pair<Hal, WindowSurface>, HalError> Hal::recreate_for_window(std::shared_ptr<NativeWindow> window) {
  const std::optional<Backends> forced = backend_override();
  Hal hal;
  hal.instance = instancia_con(forced.value_or(Backends::primary()), window);
  auto surface = hal.instance.create_surface(window);
  if (!surface) return std::unexpected(HalError::create_surface(surface.error()));
  const PowerPreference power = power_preference_override();
  std::optional<Adapter> adapter = hal.instance.request_adapter({power, false, &*surface});
  if (!adapter) {
    if (forced) return std::unexpected(HalError::no_adapter());
    surface = std::unexpected(std::string());  // the first surface goes before its instance
    hal.instance = instancia_con(Backends::all(), window);
    surface = hal.instance.create_surface(window);
    if (!surface) return std::unexpected(HalError::create_surface(surface.error()));
    adapter = hal.instance.request_adapter({power, false, &*surface});
    if (!adapter) return std::unexpected(HalError::no_adapter());
  }
  hal.adapter = *adapter;
  if (auto e = detail::request_hal_device(hal)) return std::unexpected(*e);
  // The flag describes the device in use: clear before the new handlers.
  DEVICE_PERDIDO_GLOBAL.store(false, std::memory_order_release);
  instalar_handler_errores(hal.device);
  auto ws = WindowSurface::from_surface(hal, window, *surface);
  if (!ws) return std::unexpected(ws.error());
  return std::pair<Hal, WindowSurface>(std::move(hal), std::move(*ws));
}

}  // namespace fendrix_hal
