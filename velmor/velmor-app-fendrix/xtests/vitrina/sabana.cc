// Scene "sabana": the Lima chart's sheet as the GPU relief in a 600 × 400
// node at (40, 30) with the dark canvas background (14, 15, 22), seen from
// the reset tilt at distance 3.2, its summary line below, in the Dark
// theme's colour 0 around it.
#include <cstdio>
#include <memory>

#include "lima_1990.hpp"
#include "velmor_app_fendrix/sabana_gpu.hpp"
#include "velmor_corpus/destilar.hpp"
#include "velmor_engine/corpus_inputs.hpp"
#include "velmor_engine/engine.hpp"
#include "vitrina_velmor.hpp"

namespace velmor_app_fendrix::vitrina::escena_sabana {

namespace fl = fendrix_layout;
namespace sb = velmor_app_fendrix::sabana_gpu;

// Data goes from computed chart to placements, from those and the chart's aspects to the sheet,
// and from the sheet to both the mesh and the summary text. All of it happens once, in the
// constructor; `vista()` reuses the results each time it is called.
class EscenaSabana final : public Escena {
 public:
  explicit EscenaSabana(Argumentos) {
    auto r = velmor_engine::compute(vistas_test::lima_1990());
    // After this return `malla_` is null and `resumen_` empty: the canvas keeps its background,
    // with no relief on it and no text below.
    if (!r) {
      std::fprintf(stderr, "vitrina: sabana: %s\n", velmor_engine::display(r.error()).c_str());
      return;
    }
    const auto colocaciones = velmor_engine::corpus_inputs(*r).first;
    const auto hoja = velmor_corpus::sabana::sabana(velmor_corpus::destilar::arquetipos_destilados(), colocaciones,
                                                    sb::aspectos_con_orbe(*r));
    malla_ = std::make_shared<const sb::Malla>(sb::malla(hoja, velmor_render::palette::Palette::dark_palette()));
    resumen_ = sb::resumen(hoja);
    // Rows × axes of the sheet, then the mesh's vertex count, written to stderr on success too.
    std::fprintf(stderr, "vitrina: sabana: %zu × %zu, %zu vertices\n", hoja.filas.size(), hoja.ejes.size(),
                 malla_->vertices.size());
  }

  Vista vista() const override {
    // The callback owns copies of what it uses, so it does not depend on the scene object, and the
    // mesh lives as long as the callback does.
    Vista lienzo = Vista{}.gpu_paint_with([slot = slot_, malla = malla_](const fendrix_compositor::GpuTarget& t,
                                                                        fendrix_compositor::PaintRect r,
                                                                        std::uint32_t w, std::uint32_t h) {
      if (!t.device || !t.queue || !t.encoder || !t.view || !malla) return;
      // Tilt and distance are constants here, not taken from the chart, so the view is the same at
      // every paint.
      sb::paint(slot, *t.device, *t.queue, *t.encoder, *t.view, w, h, r, *malla, {-0.4617f, 0, 0, 0.8870f}, 3.2f);
    });
    lienzo.style.size = {fl::Dimension::length(600.0f), fl::Dimension::length(400.0f)};
    lienzo.style.flex_shrink = 0.0f;
    // The window test counts pixels more than 2 away from this colour as relief and expects the
    // node's top corners to match it, so a change here has to be made there too.
    lienzo.background = fendrix_compositor::Color{14.0f / 255, 15.0f / 255, 22.0f / 255, 1};
    Vista linea = Vista{}.with_text(resumen_, 12.0f, tema().at(9));
    // The canvas ends at y = 30 + 400 = 430 and the gap is 8, so this line spans 438 to 458,
    // inside the 40-high strip below the node that the window test leaves out of its background
    // check.
    linea.style.size = {fl::Dimension::length(600.0f), fl::Dimension::length(20.0f)};
    Vista col = Vista{}.with_children({});
    col.children.push_back(std::move(lienzo));
    col.children.push_back(std::move(linea));
    col.style.flex_direction = fl::FlexDirection::Column;
    col.style.gap = {fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(8.0f)};
    // The margins are on the column, not on the canvas, so the relief and its summary line share
    // the left edge at x = 40.
    col.style.margin.left = fl::Dimension::length(40.0f);
    col.style.margin.top = fl::Dimension::length(30.0f);
    col.style.flex_shrink = 0.0f;
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(col));
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.align_items = fl::AlignItems::Start;
    raiz.background = tema().at(0);
    return raiz;
  }

 private:
  sb::Slot slot_ = sb::slot();
  std::shared_ptr<const sb::Malla> malla_;
  std::string resumen_;
};

VITRINA_ESCENA("sabana", EscenaSabana);

}  // namespace velmor_app_fendrix::vitrina::escena_sabana
