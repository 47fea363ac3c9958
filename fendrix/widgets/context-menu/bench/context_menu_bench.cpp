// The menu per frame: placing the panels (from the fixed row heights alone,
// before any text), building the overlay's view, and the whole headless
// frame (built, mounted, laid out with the real typesetter and painted), for
// a menu of Arg rows with a three-row submenu open; and one arrow-key step
// over a menu whose selectable rows are far apart.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fendrix_widget_context_menu/context_menu.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace {

namespace fc = fendrix_compositor;
namespace cm = fendrix_widget_context_menu;
using M = int;

std::vector<cm::ContextMenuItem> filas(std::size_t n) {
  std::vector<cm::ContextMenuItem> v;
  v.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 5 == 4) {
      v.push_back(cm::ContextMenuItem::make_separator());
      continue;
    }
    cm::ContextMenuItem it = cm::ContextMenuItem("Orden " + std::to_string(i)).with_shortcut("Ctrl+" + std::to_string(i % 10));
    if (i % 5 == 1) it.checked = i % 2 == 0;
    v.push_back(std::move(it));
  }
  v[0] = cm::ContextMenuItem("Exportar").with_submenu(
      {cm::ContextMenuItem("PNG"), cm::ContextMenuItem("SVG"), cm::ContextMenuItem("PDF")});
  return v;
}

fc::View<M> menu(const std::vector<cm::ContextMenuItem>& items) {
  cm::ContextMenuSpec<M> pedido{items, "Archivo", 1100, 200, 1200, 860, 2,
                              fc::share<M(std::size_t)>([](std::size_t i) { return int(i); }), -1, {}};
  cm::ContextMenuEx<M> ex{0, fc::share<M(std::size_t, std::size_t)>([](std::size_t i, std::size_t j) { return int(100 * i + j); }),
                          fc::share<M(bool, std::size_t)>([](bool, std::size_t i) { return -int(i); }), 1.0f};
  return cm::context_menu_view_ex(std::move(pedido), std::move(ex));
}

void BM_Placement(benchmark::State& state) {
  const auto items = filas(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto p = cm::place(true, items, 1100, 200, 1200, 860, 1.0f, 0, items[0].submenu);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_Placement)->Arg(7)->Arg(40);

void BM_BuildView(benchmark::State& state) {
  const auto items = filas(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto v = menu(items);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_BuildView)->Arg(7)->Arg(40);

void BM_HeadlessFrame(benchmark::State& state) {
  const auto items = filas(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const fendrix_widget_testing::Cuadro<M> c(fc::View<M>{}, 1200, 860, menu(items));
    auto s = c.escena();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_HeadlessFrame)->Arg(7)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_StepActive(benchmark::State& state) {
  std::vector<cm::ContextMenuItem> items;
  for (int i = 0; i < 200; ++i) items.push_back(i % 100 == 0 ? cm::ContextMenuItem("fila") : cm::ContextMenuItem::make_separator());
  std::size_t a = 0;
  for (auto _ : state) {
    a = cm::step_active(items, a, 1);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_StepActive);

}  // namespace
