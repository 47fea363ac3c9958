#pragma once
// The production traits of the runtime: the real GPU layer, compositors,
// renderer, typesetter and layout tree. Neighbours not built yet stand behind
// the thin placeholders below, each replaced by the real type when it exists:
//   RegistroPendiente<Tag> the animation, hero, ripple, memo, retained-layout,
//                          repaint-cache and boundary-detector records
//   AdaptadorA11yNulo      the accessibility adapter, never active

#include <expected>
#include <memory>
#include <string>

#include "fendrix_hal/compositors.hpp"
#include "fendrix_hal/hal.hpp"
#include "fendrix_hal/surface.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_raster/renderer.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_ui/runtime.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_ui {

template <class Tag>
struct RegistroPendiente {};

class AdaptadorA11yNulo {
 public:
  bool activo() const { return false; }
};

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
  using RetainedLayout = RegistroPendiente<struct RetainedTag>;
  using MemoRegistry = RegistroPendiente<struct MemoTag>;
  using AnimRegistry = RegistroPendiente<struct AnimTag>;
  using SizeAnimRegistry = RegistroPendiente<struct SizeAnimTag>;
  using HeroRegistry = RegistroPendiente<struct HeroTag>;
  using RippleRegistry = RegistroPendiente<struct RippleTag>;
  using RepaintCache = RegistroPendiente<struct RepaintTag>;
  using DetectorBoundaries = RegistroPendiente<struct DetectorTag>;
  using A11yAdapter = AdaptadorA11yNulo;

  std::expected<Hal, std::string> crear_hal(std::shared_ptr<platform_gpu::NativeWindow> window);
  std::expected<Surface, std::string> crear_surface(const Hal& hal, std::shared_ptr<platform_gpu::NativeWindow> window);
  std::expected<Renderer, std::string> crear_renderer(const Hal& hal);
  OverlayCompositor crear_overlay(const Hal& hal);
  BlurCompositor crear_blur(const Hal& hal);
  ColorFilterCompositor crear_filtro(const Hal& hal);
  Typesetter crear_typesetter();
  A11yAdapter crear_a11y(platform_window::Window& window, const ManejadoresA11y& manejadores);
};

}  // namespace fendrix_ui
