// Scene "esfera": the Lima chart's celestial sphere drawn by the GPU in an
// 800 × 600 node at (50, 40), seen from the north orientation at distance 3,
// in the Dark theme's colour 0 around it.
#include <cstdio>
#include <memory>

#include "lima_1990.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"
#include "velmor_engine/engine.hpp"
#include "vitrina_velmor.hpp"

namespace velmor_app_fendrix::vitrina::escena_esfera {

namespace fl = fendrix_layout;
namespace sg = velmor_app_fendrix::sphere_gpu;

// The constructor does the costly part once, turning the computed chart into geometry and an
// orientation; `vista()` then just wraps those results in a paint callback.
class EscenaEsfera final : public Escena {
 public:
  explicit EscenaEsfera(Argumentos) {
    auto r = velmor_engine::compute(vistas_test::lima_1990());
    // Returning here leaves `geom_` null, which the callback checks, so a failed chart shows the
    // background without a sphere.
    if (!r) {
      std::fprintf(stderr, "vitrina: esfera: %s\n", velmor_engine::display(r.error()).c_str());
      return;
    }
    geom_ = std::make_shared<const sg::SphereGeom>(sg::sphere_geometry(*r, velmor_render::palette::Palette::dark_palette()));
    q_ = sg::north_orient(*r);
  }

  Vista vista() const override {
    // Captures by value, not through `this`: the copied `shared_ptr` keeps the geometry alive for
    // as long as the callback exists, and rebuilding the view copies a pointer, not the geometry.
    Vista lienzo = Vista{}.gpu_paint_with([slot = slot_, geom = geom_, q = q_](const fendrix_compositor::GpuTarget& t,
                                                                                fendrix_compositor::PaintRect r,
                                                                                std::uint32_t w, std::uint32_t h) {
      // The four target pointers and `geom` are dereferenced just below, so a null in any of them
      // skips the painting.
      if (!t.device || !t.queue || !t.encoder || !t.view || !geom) return;
      sg::paint(slot, *t.device, *t.queue, *t.encoder, *t.view, w, h, r, *geom, q, 3.0f);
    });
    lienzo.style.size = {fl::Dimension::length(800.0f), fl::Dimension::length(600.0f)};
    lienzo.style.flex_shrink = 0.0f;
    // With the 800 × 600 size these margins make the node cover x 50 to 850 and y 40 to 640.
    lienzo.style.margin.left = fl::Dimension::length(50.0f);
    lienzo.style.margin.top = fl::Dimension::length(40.0f);
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(lienzo));
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.align_items = fl::AlignItems::Start;
    raiz.background = tema().at(0);
    return raiz;
  }

 private:
  sg::Slot slot_ = sg::slot();
  std::shared_ptr<const sg::SphereGeom> geom_;
  sg::m3::Quat q_{};
};

VITRINA_ESCENA("esfera", EscenaEsfera);

}  // namespace velmor_app_fendrix::vitrina::escena_esfera
