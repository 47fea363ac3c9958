#include "fendrix_ui/traits.hpp"

namespace fendrix_ui {

std::expected<TraitsProduccion::Hal, std::string> TraitsProduccion::crear_hal(
    std::shared_ptr<platform_gpu::NativeWindow> window) {
  auto hal = fendrix_hal::Hal::new_con_display(std::move(window));
  if (!hal) return std::unexpected(fendrix_hal::display(hal.error()));
  return std::move(*hal);
}

std::expected<TraitsProduccion::Surface, std::string> TraitsProduccion::crear_surface(
    const Hal& hal, std::shared_ptr<platform_gpu::NativeWindow> window) {
  auto surface = fendrix_hal::WindowSurface::create(hal, std::move(window));
  if (!surface) return std::unexpected(fendrix_hal::display(surface.error()));
  return std::move(*surface);
}

std::expected<TraitsProduccion::Renderer, std::string> TraitsProduccion::crear_renderer(const Hal& hal) {
  auto renderer = fendrix_raster::Renderer::create(hal);
  if (!renderer) return std::unexpected(fendrix_raster::display(renderer.error()));
  return std::move(*renderer);
}

TraitsProduccion::OverlayCompositor TraitsProduccion::crear_overlay(const Hal& hal) {
  return fendrix_hal::OverlayCompositor::create(hal.device);
}
TraitsProduccion::BlurCompositor TraitsProduccion::crear_blur(const Hal& hal) {
  return fendrix_hal::BlurCompositor::create(hal.device);
}
TraitsProduccion::ColorFilterCompositor TraitsProduccion::crear_filtro(const Hal& hal) {
  return fendrix_hal::ColorFilterCompositor::create(hal.device);
}
TraitsProduccion::Typesetter TraitsProduccion::crear_typesetter() { return fendrix_text::Typesetter::create(); }

TraitsProduccion::A11yAdapter TraitsProduccion::crear_a11y(platform_window::Window&, const ManejadoresA11y&) {
  return AdaptadorA11yNulo{};
}

}  // namespace fendrix_ui
