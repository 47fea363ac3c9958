// Scenes "carta" and "cuerpos": the chart-data and bodies tiles of the Lima
// chart (1990-03-15 07:05 at UTC−5), computed by the engine at start.
#include <cstdio>

#include "lima_1990.hpp"
#include "velmor_app_fendrix/view/carta.hpp"
#include "velmor_engine/engine.hpp"
#include "vitrina_velmor.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::vitrina::escena_carta {

// `tile_carta` takes chart and render together, so both are kept side by side; `tile_cuerpos`
// reads just the render.
struct Modelo {
  velmor_model::Chart chart;
  velmor_render::RenderModel render;
};

// The label is set before `compute`, so the chart that is computed and the chart that is shown are
// the same. On failure `render` stays default while the chart is still filled in, and the tiles
// are built from that.
Modelo lima() {
  (void)volka_localize::set_locale("es-PE");
  Modelo m{vistas_test::lima_1990(), {}};
  m.chart.birth_data.birthplace_label = "Lima, Perú";
  auto r = velmor_engine::compute(m.chart);
  if (!r) std::fprintf(stderr, "vitrina: carta: %s\n", velmor_engine::display(r.error()).c_str());
  else m.render = std::move(*r);
  return m;
}

class EscenaCarta final : public Escena {
 public:
  explicit EscenaCarta(Argumentos) : m_(lima()) {}
  Vista vista() const override { return marco(view::tile_carta<Mensaje>(m_, tema())); }

 private:
  Modelo m_;
};

class EscenaCuerpos final : public Escena {
 public:
  // Runs its own `lima()`, so nothing is shared with the "carta" scene.
  explicit EscenaCuerpos(Argumentos) : m_(lima()) {}
  Vista vista() const override { return marco(view::tile_cuerpos<Mensaje>(m_.render, tema())); }

 private:
  Modelo m_;
};

VITRINA_ESCENA("carta", EscenaCarta);
VITRINA_ESCENA("cuerpos", EscenaCuerpos);

}  // namespace velmor_app_fendrix::vitrina::escena_carta
