// One frame of the open city picker: the drop-down (its rows for the query
// "Lim", with eight atlas hits and eight online places, recomputed as the
// overlay does every frame) and the city field, mounted and laid out with
// the real typesetter's measure.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"

namespace {

namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace vm = velmor_app_fendrix::model;

void BM_CiudadDesplegadaPorCuadro(benchmark::State& state) {
  vm::Model m;
  velmor_app_fendrix::dialog::NewChartForm f;
  f.city = "Lim";
  m.dialog = velmor_app_fendrix::dialog::Dialog(f);
  m.city_picker.abierto = true;
  m.city_picker.ancla = {124.0f, 25.0f, 120.0f, 26.0f};
  // Eight places far from every atlas Lima, so that none is merged away.
  dc::FuenteExtra::Lugares lugares;
  for (int i = 0; i < 8; ++i)
    lugares.lugares.push_back({"Lima " + std::to_string(i), "Lima, lugar " + std::to_string(i), "XX", 60.0 + i, 10.0 * i});
  m.city_picker.fuente.value = std::move(lugares);
  if (dc::filas_actuales(m).atlas.size() != 8) state.SkipWithError("the atlas gives fewer than 8 hits for Lim");

  namespace render = fendrix_compositor::render;
  fendrix_layout::LayoutTree arbol;
  fendrix_layout::ComputedLayout mapa;
  for (auto _ : state) {
    auto capa = dc::city_dropdown(m, m.theme);
    dc::VistaCiudad raiz = dc::VistaCiudad{}.with_children({});
    raiz.children.push_back(dc::city_combo(m, m.theme));
    raiz.children.push_back(std::move(*capa));
    arbol.clear();
    auto montado = render::montaje::mount(arbol, std::move(raiz));
    const render::medicion::LeafMeasure<vm::Msg> medir(montado, fendrix_widget_testing::tipografo(), true);
    mapa = *arbol.compute_with_measure_reciclando(montado.root, 1200.0f, 860.0f, medir, std::move(mapa));
    benchmark::DoNotOptimize(mapa);
  }
}
BENCHMARK(BM_CiudadDesplegadaPorCuadro)->Unit(benchmark::kMillisecond);

}  // namespace
