/*
 * Binds one set of names to concrete GPU, text, layout and accessibility types, and wraps their
 * calls in thin methods. For a frame, adquirir yields a Frame from the surface, pintar fills a
 * Scene, renderizar draws it, GPU passes record into an Encoder that enviar takes over, and
 * presentar consumes the frame. Passes that draw over the intermediate target are reported to the
 * renderer through tocado or tocado_en, and conserva asks the renderer about that same view.
 */
#pragma once
// The production traits of the runtime: the real GPU layer, compositors,
// renderer, typesetter, layout tree, repaint cache, boundary detector and
// animation registries, and the accessibility bridge's AT-SPI2 back end.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "fendrix_compositor/render/cache.hpp"
#include "fendrix_compositor/render/capas.hpp"
#include "fendrix_compositor/render/filtros.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_compositor/sugerencia.hpp"
#include "fendrix_compositor/anim.hpp"
#include "fendrix_compositor/hero.hpp"
#include "fendrix_compositor/ripple.hpp"
#include "fendrix_hal/compositors.hpp"
#include "fendrix_hal/hal.hpp"
#include "fendrix_hal/surface.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_raster/renderer.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_ui/puente_a11y.hpp"
#include "fendrix_ui/runtime.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_ui {

// Has no data members: what lasts between calls lives in the surface, renderer, compositors,
// registries and cache that the caller owns and passes in.
struct TraitsProduccion {
  using Hal = fendrix_hal::Hal;
  using Surface = fendrix_hal::WindowSurface;
  using Renderer = fendrix_raster::Renderer;
  using Scene = platform_vector_scene::Scene;
  using OverlayCompositor = fendrix_hal::OverlayCompositor;
  using BlurCompositor = fendrix_hal::BlurCompositor;
  using ColorFilterCompositor = fendrix_hal::ColorFilterCompositor;
  using ScratchOver = fendrix_hal::Target;
  using Typesetter = fendrix_text::Typesetter;
  using LayoutTree = fendrix_layout::LayoutTree;
  using AnimRegistry = fendrix_compositor::anim::AnimRegistry;
  using SizeAnimRegistry = fendrix_compositor::anim::SizeAnimRegistry;
  using HeroRegistry = fendrix_compositor::hero::HeroRegistry;
  using RippleRegistry = fendrix_compositor::ripple::RippleRegistry;
  using RepaintCache = fendrix_compositor::render::cache::RepaintCache;
  using DetectorBoundaries = fendrix_compositor::sugerencia::DetectorBoundaries;
  using A11yAdapter = PuenteA11y;

  // The Hal comes first, because the surface and the renderer are both built from it. Failure
  // arrives as text inside the expected, so the result must be tested before its value is taken.
  std::expected<Hal, std::string> crear_hal(std::shared_ptr<platform_gpu::NativeWindow> window);
  std::expected<Surface, std::string> crear_surface(const Hal& hal, std::shared_ptr<platform_gpu::NativeWindow> window);
  std::expected<Renderer, std::string> crear_renderer(const Hal& hal);
  void soltar_vk(Surface& s) { s.soltar_vk_surface(); }
  // Both halves come back in one result, so a caller gets a matching Hal and Surface or an error,
  // and isn't left with a new surface beside an old device.
  std::expected<std::pair<Hal, Surface>, std::string> recrear_hal(std::shared_ptr<platform_gpu::NativeWindow> window);
  OverlayCompositor crear_overlay(const Hal& hal);
  BlurCompositor crear_blur(const Hal& hal);
  ColorFilterCompositor crear_filtro(const Hal& hal);
  Typesetter crear_typesetter();
  A11yAdapter crear_a11y(std::shared_ptr<platform_window::Window> window, const ManejadoresA11y& manejadores);
  // The copy shortcut's text, onto the system clipboard.
  void copiar(std::string_view texto);

  // The frame's GPU work (eventloop/redraw.hpp). Passes draw into the frame's
  // intermediate target, where the renderer draws the scene. Rectangles come
  // in layout units and are drawn at the frame's scale.
  using Frame = fendrix_hal::Frame;
  using Encoder = platform_gpu::CommandEncoder;
  // Fails with a SurfaceError, not with text as the creators do. On failure there is no Frame, so
  // nothing can be rendered or presented for that turn.
  std::expected<Frame, fendrix_hal::SurfaceError> adquirir(Surface& s) { return s.acquire(); }
  std::pair<std::uint32_t, std::uint32_t> tam_surface(const Surface& s) const { return {s.width(), s.height()}; }
  std::optional<std::string> renderizar(Renderer& r, const Hal& hal, const Scene& scene, const Frame& frame,
                                        platform_vector_scene::Color base, bool capa_overlay);
  // The frame is taken by value and moved on. Calls that need its views, such as conserva and
  // tocado, therefore belong before this one if the caller moves its frame in.
  void presentar(Surface& s, Frame frame, const Hal& hal) { s.present(std::move(frame), hal); }
  // The frame's target, which the surface keeps between frames, still holds
  // the renderer's last picture; GPU passes drew over it.
  bool conserva(const Renderer& r, const Frame& f) const { return r.holds(f.intermediate_view); }
  // Marks the whole intermediate view, while tocado_en takes a pixel rectangle for a pass that
  // changed a known part.
  void tocado(Renderer& r, const Frame& f) const { r.mark_touched(f.intermediate_view); }
  void tocado_en(Renderer& r, const Frame& f, fendrix_hal::PixelRect c) const;
  const fendrix_raster::FrameStats& stats_render(const Renderer& r) const { return r.last_stats(); }
  // The main tree through the repaint cache; the overlay and the ghost whole.
  template <class M>
  void pintar(Scene& scene, const fendrix_compositor::render::montaje::Mounted<M>& m,
              const fendrix_layout::ComputedLayout& l, Typesetter& ts, std::optional<std::size_t> hover,
              std::optional<std::size_t> drop, RepaintCache* cache) {
    // A null cache means painting every node: the range runs from 0 to m.nodes.size() with the end
    // excluded, so a tree of 40 nodes paints 0 to 39. Hover and drop are handed on in both
    // branches, so they don't depend on whether a cache is in use.
    if (cache) {
      fendrix_compositor::render::cache::paint_cached(scene, m, l, ts, hover, drop, *cache);
    } else {
      fendrix_compositor::render::rango::paint_range(scene, m, l, ts, hover, drop, 0, m.nodes.size(),
                                                     platform_geometry::Affine::identity());
    }
  }
  // Paints a slice of the tree without the cache and with no hover or drop node. The bounds are
  // not checked here, so the caller keeps start and end within m.nodes.size().
  template <class M>
  void pintar_rango(Scene& scene, const fendrix_compositor::render::montaje::Mounted<M>& m,
                    const fendrix_layout::ComputedLayout& l, Typesetter& ts, std::size_t start, std::size_t end) {
    fendrix_compositor::render::rango::paint_range(scene, m, l, ts, std::nullopt, std::nullopt, start, end,
                                                   platform_geometry::Affine::identity());
  }
  // The result can be empty, and two empty optionals compare equal. A caller that compares two
  // results must also check that they hold a value.
  std::optional<std::uint64_t> huella(const Scene& scene) const;
  Encoder crear_encoder(const Hal& hal, const char* etiqueta = "fendrix-ui-gpu-paint") const {
    return hal.device.create_command_encoder(etiqueta);
  }
  // Takes the encoder by value, so all recording into it has to be finished before it is handed
  // over.
  void enviar(const Hal& hal, Encoder encoder) const;
  void blur(BlurCompositor& b, const Hal& hal, Encoder& e, const Frame& f, fendrix_hal::PixelRect r, float std_dev);
  void filtro(BlurCompositor& b, ColorFilterCompositor& c, const Hal& hal, Encoder& e, const Frame& f,
              const fendrix_compositor::render::pintado::FilterPass& pass);
  template <class M>
  bool pintar_gpu(const fendrix_compositor::render::montaje::Mounted<M>& m, const fendrix_layout::ComputedLayout& l,
                  const Hal& hal, Encoder& e, const Frame& f, bool capa_overlay) {
    // GpuTarget borrows through raw pointers, so the Hal, encoder and frame must outlive the
    // paint_gpu call; the target itself ends with this method.
    fendrix_compositor::GpuTarget target;
    // The casts are needed because GpuTarget's fields point to non-const objects, while the Hal
    // and the frame arrive by const reference.
    target.device = const_cast<platform_gpu::Device*>(&hal.device);
    target.queue = const_cast<platform_gpu::Queue*>(&hal.queue);
    target.encoder = &e;
    // The overlay has a view of its own in the frame; without capa_overlay the drawing lands in
    // the intermediate target, together with the scene.
    target.view = const_cast<platform_gpu::TextureView*>(capa_overlay ? &f.overlay_view : &f.intermediate_view);
    // Layout is in layout units but the frame's size is in pixels: at scale 2, a box 100 units
    // wide covers 200 pixels.
    target.scale = static_cast<float>(f.scale);
    return fendrix_compositor::render::capas::paint_gpu(m, l, target, f.width, f.height);
  }
  void componer_overlay(OverlayCompositor& o, const Hal& hal, Encoder& e, const Frame& f);
  // The over layers' scratch (eventloop/over.hpp).
  ScratchOver crear_scratch(const Hal& hal, std::uint32_t w, std::uint32_t h);
  // A scratch target is not a Frame, so the size and scale that a Frame carries in its fields are
  // passed as arguments.
  std::optional<std::string> renderizar_scratch(Renderer& r, const Hal& hal, const Scene& scene,
                                                const ScratchOver& scratch, std::uint32_t w, std::uint32_t h,
                                                double scale);
  void componer_rect(OverlayCompositor& o, const Hal& hal, Encoder& e, const Frame& f, const ScratchOver& scratch,
                     fendrix_hal::PixelRect rect, std::uint32_t w, std::uint32_t h);
};

}  // namespace fendrix_ui
