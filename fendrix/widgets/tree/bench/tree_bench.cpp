// A 10,000-row flattened tree per frame: only the window of rows that
// ventana_de_filas gives for a scroll offset (placed at its offset inside a
// content column of the whole height), built, mounted, laid out with the
// real typesetter and painted; against building all 10,000 rows. The
// windowed frame should not grow with the row count (the Arg).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "fendrix_widget_tree/tree.hpp"

namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
namespace wt = fendrix_widget_tree;
using M = int;

constexpr float kFila = 26, kVista = 600;

std::vector<wt::TreeRow<M>> filas(std::size_t first, std::size_t end) {
  std::vector<wt::TreeRow<M>> v;
  v.reserve(end - first);
  for (std::size_t i = first; i < end; ++i) {
    wt::TreeRow<M> r;
    r.label = "Carta " + std::to_string(i);
    r.depth = static_cast<std::uint32_t>(i % 4);
    r.expandable = i % 4 != 3;
    r.expanded = true;
    r.selected = i == 42;
    r.on_activate = int(i);
    r.on_toggle = -int(i);
    v.push_back(std::move(r));
  }
  return v;
}

// The window's rows in a column as tall as the whole tree, shifted by the
// scroll offset, as a windowing caller lays them out.
fc::View<M> ventana(std::size_t count, float offset) {
  const auto [first, end] = wt::ventana_de_filas(count, kFila, offset, kVista);
  fc::View<M> arbol = wt::tree_view_con(wt::TreeSpec<M>{filas(first, end), wt::TreePalette{}, kFila, 16, true}, {}, {});
  arbol.style.position = fl::Position::Absolute;
  arbol.style.inset.top = fl::Dimension::length(float(first) * kFila - offset);
  arbol.style.size.height = fl::Dimension::length(float(end - first) * kFila + 8);
  fc::View<M> marco;
  marco.style.size = {fl::Dimension::length(300), fl::Dimension::length(kVista)};
  marco.clip_children = true;
  marco.children.push_back(std::move(arbol));
  return marco;
}

void BM_VentanaDeFilas(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const float offset = float(count) * kFila / 2;
  for (auto _ : state) {
    const fendrix_widget_testing::Cuadro<M> c(ventana(count, offset), 300, kVista);
    auto s = c.escena();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_VentanaDeFilas)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TodasLasFilas(benchmark::State& state) {
  for (auto _ : state) {
    fc::View<M> arbol = wt::tree_view_con(wt::TreeSpec<M>{filas(0, 10000), wt::TreePalette{}, kFila, 16, true}, {}, {});
    arbol.style.size.height = fl::Dimension::length(10000 * kFila + 8);
    const fendrix_widget_testing::Cuadro<M> c(std::move(arbol), 300, kVista);
    auto s = c.escena();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_TodasLasFilas)->Unit(benchmark::kMillisecond);

}  // namespace
