/*
 * Connects the UI runtime to the GPU, rasterizer, text and accessibility libraries. The Hal comes
 * first, because the surface, renderer, compositors and scratch texture are made from it or its
 * device. A scene is then rendered into a view of the frame or into a scratch texture, and the
 * blur, filter and overlay steps are recorded into an Encoder that enviar finishes and submits.
 * Library errors leave here as plain text, either in a std::expected or, for rendering, in an
 * optional that is empty on success.
 */
#include "fendrix_ui/traits.hpp"

#include <algorithm>
#include <cmath>

#include "fendrix_raster/huella.hpp"
#include "fendrix_ui/eventloop/seleccion.hpp"
#include "platform_accessibility/atspi.hpp"
#include "platform_base/overloaded.hpp"

namespace fendrix_ui {

std::expected<TraitsProduccion::Hal, std::string> TraitsProduccion::crear_hal(
    std::shared_ptr<platform_gpu::NativeWindow> window) {
  auto hal = fendrix_hal::Hal::new_con_display(std::move(window));
  // The library's typed error becomes text at this point, so callers can report it but can't
  // branch on its kind.
  if (!hal) return std::unexpected(fendrix_hal::display(hal.error()));
  return std::move(*hal);
}

std::expected<std::pair<TraitsProduccion::Hal, TraitsProduccion::Surface>, std::string> TraitsProduccion::recrear_hal(
    std::shared_ptr<platform_gpu::NativeWindow> window) {
  auto r = fendrix_hal::Hal::recreate_for_window(std::move(window));
  if (!r) return std::unexpected(fendrix_hal::display(r.error()));
  // The explicit move takes the Hal and surface pair out of r. Returning *r would ask for a copy,
  // since it is an lvalue of a different expected type.
  return std::move(*r);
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

// This factory, like the blur and filter ones below, has no error channel and takes just the
// device, so a caller needs a working Hal but has no result to check.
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

TraitsProduccion::A11yAdapter TraitsProduccion::crear_a11y(std::shared_ptr<platform_window::Window> window,
                                                         const ManejadoresA11y& manejadores) {
  // The AT-SPI backend is fixed here, so this is the place to change when the accessibility bridge
  // must talk to another backend.
  return PuenteA11y(std::move(window), manejadores, platform_accessibility::atspi_backend());
}

void TraitsProduccion::copiar(std::string_view texto) { eventloop::helpers::copy_to_clipboard(texto); }

std::optional<std::string> TraitsProduccion::renderizar(Renderer& r, const Hal& hal, const Scene& scene,
                                                       const Frame& frame, platform_vector_scene::Color base,
                                                       bool capa_overlay) {
  // The overlay goes to its own view, so size and scale are spelled out, while the main scene
  // hands over the whole frame. Both branches must yield the same result type for the conditional
  // to compile.
  auto hecho = capa_overlay
                   ? r.render_to_view(hal, scene, frame.overlay_view, frame.width, frame.height, base, frame.scale)
                   : r.render(hal, scene, frame, base);
  if (!hecho) return fendrix_raster::display(hecho.error());
  // An empty optional means success; a value is the error text.
  return std::nullopt;
}

// The rectangle in whole pixels, outwards, inside the frame.
void TraitsProduccion::tocado_en(Renderer& r, const Frame& f, fendrix_hal::PixelRect c) const {
  // The clamp has to come before the cast, because converting a negative or too large float to an
  // unsigned integer is undefined behaviour.
  const auto borde = [](float v, std::uint32_t tope) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, static_cast<float>(tope)));
  };
  // Left and top round down, right and bottom round up. With x = 10.3 and width = 5.4 in an 800
  // pixel frame the edges are 10 and 16. A rectangle starting at 900 collapses to 800 and 800, an
  // empty box. The input is taken as pixels already; no scale is applied.
  const platform_vector_raster::PixelBox caja{borde(std::floor(c.x), f.width), borde(std::floor(c.y), f.height),
                                              borde(std::ceil(c.x + c.width), f.width),
                                              borde(std::ceil(c.y + c.height), f.height)};
  r.mark_touched(f.intermediate_view, caja);
}

// The optional is passed on as it is, so a caller must be ready for a scene that yields no value.
std::optional<std::uint64_t> TraitsProduccion::huella(const Scene& scene) const {
  return fendrix_raster::huella::huella_escena(scene);
}

void TraitsProduccion::enviar(const Hal& hal, Encoder encoder) const {
  std::vector<platform_gpu::CommandBuffer> buffers;
  // The encoder arrives by value because finish ends its recording; further passes need a new
  // encoder. The buffer is pushed rather than listed in braces, since an initializer list would
  // copy it.
  buffers.push_back(encoder.finish());
  hal.queue.submit(std::move(buffers));
}

namespace {

// A rectangle of layout units in the frame's pixels.
fendrix_hal::PixelRect pixeles_del_cuadro(const TraitsProduccion::Frame& f, float x, float y, float w, float h) {
  // Nothing is rounded here: at scale 1.5 a rectangle at 10, 5 of 33 by 20 becomes 15, 7.5 of 49.5
  // by 30.
  const float s = static_cast<float>(f.scale);
  return {x * s, y * s, w * s, h * s};
}

}  // namespace

void TraitsProduccion::blur(BlurCompositor& b, const Hal& hal, Encoder& e, const Frame& f, fendrix_hal::PixelRect r,
                            float std_dev) {
  // The blur's spread is a length, so it is scaled together with the rectangle: 4 units at scale
  // 1.5 are 6 pixels. Without that the blur would look weaker at higher scales. The cast is there
  // because the compositor takes a mutable queue while the Hal arrives const.
  b.blur(hal.device, const_cast<platform_gpu::Queue&>(hal.queue), e, f.intermediate_view, f.width, f.height,
         pixeles_del_cuadro(f, r.x, r.y, r.width, r.height), std_dev * static_cast<float>(f.scale));
}

void TraitsProduccion::filtro(BlurCompositor& b, ColorFilterCompositor& c, const Hal& hal, Encoder& e, const Frame& f,
                              const fendrix_compositor::render::pintado::FilterPass& pass) {
  const fendrix_hal::PixelRect r = pixeles_del_cuadro(f, pass.x, pass.y, pass.w, pass.h);
  const float s = static_cast<float>(f.scale);
  auto& queue = const_cast<platform_gpu::Queue&>(hal.queue);
  // The visitor has one handler for each kind of filter and no catch-all, so a new kind normally
  // fails to compile until it is handled here. Blur scales its spread, but the colour matrix acts
  // on colours, not lengths, and goes through unchanged.
  std::visit(platform_base::Overloaded{
                 [&](const fendrix_compositor::FilterBlur& fb) {
                   b.blur(hal.device, queue, e, f.intermediate_view, f.width, f.height, r, fb.std_dev * s);
                 },
                 [&](const fendrix_compositor::FilterColorMatrix& m) {
                   c.apply(hal.device, queue, e, f.intermediate_view, f.width, f.height, r, m.matrix);
                 },
                 // Drop shadows are painted into the scene.
                 [](const fendrix_compositor::FilterDropShadow&) {},
             },
             pass.op);
}

// Reads the overlay view that renderizar fills when capa_overlay is true, so that rendering must
// come before this pass is submitted.
void TraitsProduccion::componer_overlay(OverlayCompositor& o, const Hal& hal, Encoder& e, const Frame& f) {
  o.composite(hal.device, const_cast<platform_gpu::Queue&>(hal.queue), e, f.intermediate_view, f.overlay_view);
}

// The renderer writes its pixmap with a queue write, hence the copy-destination use too.
TraitsProduccion::ScratchOver TraitsProduccion::crear_scratch(const Hal& hal, std::uint32_t w, std::uint32_t h) {
  using platform_gpu::TextureUsages;
  const platform_gpu::TextureDescriptor desc{
      "fendrix-ui-over-scratch", {w, h, 1}, 1, 1, platform_gpu::TextureDimension::D2,
      platform_gpu::TextureFormat::Rgba8Unorm,
      {TextureUsages::TEXTURE_BINDING | TextureUsages::STORAGE_BINDING | TextureUsages::RENDER_ATTACHMENT |
       TextureUsages::COPY_DST},
      {}};
  ScratchOver t;
  t.texture = hal.device.create_texture(desc);
  // The view is made from the stored texture, so the texture must be assigned first; the two then
  // travel together in the returned value.
  t.view = t.texture.create_view();
  return t;
}

std::optional<std::string> TraitsProduccion::renderizar_scratch(Renderer& r, const Hal& hal, const Scene& scene,
                                                               const ScratchOver& scratch, std::uint32_t w,
                                                               std::uint32_t h, double scale) {
  // The base colour is fully transparent, so the parts of the scratch that the scene leaves
  // unpainted don't cover the frame when componer_rect lays it on top.
  auto hecho =
      r.render_to_view(hal, scene, scratch.view, w, h, platform_vector_scene::Color{0.0f, 0.0f, 0.0f, 0.0f}, scale);
  if (!hecho) return fendrix_raster::display(hecho.error());
  return std::nullopt;
}

void TraitsProduccion::componer_rect(OverlayCompositor& o, const Hal& hal, Encoder& e, const Frame& f,
                                     const ScratchOver& scratch, fendrix_hal::PixelRect rect, std::uint32_t w,
                                     std::uint32_t h) {
  // Unlike blur and filtro, rect is not multiplied by the frame's scale here, so the caller must
  // pass it already converted.
  o.composite_rect(hal.device, const_cast<platform_gpu::Queue&>(hal.queue), e, f.intermediate_view, scratch.view, rect,
                   w, h);
}

}  // namespace fendrix_ui
