// One frame of the new-chart dialog at its fullest: the contact list (six of
// eight contacts), the kind list and the calendar open, a place picked. The
// view built, mounted, laid out at 1200 × 860 with the real typesetter's
// measure and painted into a vector scene, as the runtime does every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "fendrix_compositor/render/capas.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace {

namespace vm = velmor_app_fendrix::model;
namespace dg = velmor_app_fendrix::dialog;
namespace lib = velmor_app_fendrix::library;

void BM_DialogoCartaAbiertaPorCuadro(benchmark::State& state) {
  vm::Model m;
  for (int i = 0; i < 8; ++i) {
    lib::NavNode n;
    n.key = "c:" + velmor_model::ContactId::create().to_string();
    n.label = "Contacto " + std::to_string(i + 1);
    n.kind = lib::NavKind::Contact;
    m.nav.push_back(std::move(n));
  }
  dg::NewChartForm f;
  f.label = "Carta nueva";
  f.date = "1990-03-15";
  f.time = "07:05";
  f.place = "Lima, PE";
  f.lat = -12.0464;
  f.lon = -77.0428;
  f.offset_min = -300;
  f.cal_year = 1990;
  f.cal_month = 3;
  f.kind_open = true;
  f.cal_open = true;
  m.dialog = dg::Dialog(f);
  m.dialog_field = dg::DialogField::Contact;

  namespace render = fendrix_compositor::render;
  fendrix_layout::LayoutTree arbol;
  fendrix_layout::ComputedLayout mapa;
  platform_vector_scene::Scene escena;
  for (auto _ : state) {
    auto vista = dg::dialog_overlay(m, m.theme);
    arbol.clear();
    auto montado = render::montaje::mount(arbol, std::move(*vista));
    const render::medicion::LeafMeasure<vm::Msg> medir(montado, fendrix_widget_testing::tipografo(), true);
    mapa = *arbol.compute_with_measure_reciclando(montado.root, 1200.0f, 860.0f, medir, std::move(mapa));
    escena.reset();
    render::rango::paint_range(escena, montado, mapa, fendrix_widget_testing::tipografo(), std::nullopt, std::nullopt, 0,
                               montado.nodes.size(), platform_geometry::Affine::identity());
    render::capas::paint_over_at(escena, montado, mapa, fendrix_widget_testing::tipografo(), 0, 0);
    benchmark::DoNotOptimize(escena);
  }
}
BENCHMARK(BM_DialogoCartaAbiertaPorCuadro)->Unit(benchmark::kMillisecond);

}  // namespace
