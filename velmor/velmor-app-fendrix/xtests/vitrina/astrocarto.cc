// Scene "astrocarto": the Lima chart's astro-cartography tile at zoom 1 in an
// 816 × 531 box at the window's top-left, so that its map is 800 × 500 at
// (8, 8) and the legend line stands under it; the Dark theme's colour 0
// around it. A drag logs "pan <dx> <dy>".
#include <cstdio>
#include <memory>

#include "kirvan_geo_core/tipos.hpp"
#include "lima_1990.hpp"
#include "velmor_app_fendrix/astrocarto.hpp"
#include "velmor_engine/engine.hpp"
#include "vitrina_velmor.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::vitrina::escena_astrocarto {

namespace fl = fendrix_layout;

class EscenaAstrocarto final : public Escena {
 public:
  explicit EscenaAstrocarto(Argumentos) {
    (void)volka_localize::set_locale("es-PE");
    auto m = velmor_engine::compose(chart_, 0, {});
    if (!m) {
      std::fprintf(stderr, "vitrina: astrocarto: %s\n", velmor_engine::display(m.error()).c_str());
      return;
    }
    render_ = std::move(*m);
  }

  Vista vista() const override {
    Vista caja = Vista{}.with_children({});
    caja.children.push_back(astrocarto::tile_astrocarto<Mensaje>(chart_, render_, tema(), 1.0f, 0.0f, 0.0f, celda_));
    caja.style.size = {fl::Dimension::length(816.0f), fl::Dimension::length(531.0f)};
    caja.style.flex_shrink = 0.0f;
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(caja));
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.align_items = fl::AlignItems::Start;
    raiz.background = tema().at(0);
    return raiz;
  }

 private:
  velmor_model::Chart chart_ = vistas_test::lima_1990();
  velmor_render::RenderModel render_;
  std::shared_ptr<kirvan_geo_core::tipos::RectCell> celda_ = std::make_shared<kirvan_geo_core::tipos::RectCell>();
};

VITRINA_ESCENA("astrocarto", EscenaAstrocarto);

}  // namespace velmor_app_fendrix::vitrina::escena_astrocarto
