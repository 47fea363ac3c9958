// The drop-down per frame: its height and place (fixed row heights, no
// text laid out), building the overlay's view, and the whole headless frame
// (built, mounted, laid out with the real typesetter and painted), with the
// search header and Arg visible rows of two lines, every fourth with a text
// badge (the one measurement).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fendrix_widget_select/select.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace {

namespace fc = fendrix_compositor;
namespace ws = fendrix_widget_select;
using M = int;

const ws::SelectMenuPalette kPaleta{};

std::vector<ws::SelectItem> hacer_items(std::size_t n) {
  std::vector<ws::SelectItem> v;
  v.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ws::SelectItem it = ws::SelectItem("Ciudad " + std::to_string(i)).with_sublabel("País " + std::to_string(i % 7));
    if (i % 4 == 0) it.badge = ws::SelectBadge{"Nuevo", std::nullopt, fendrix_widget_badge::BadgeTone::Success};
    v.push_back(std::move(it));
  }
  return v;
}

struct Datos {
  std::vector<ws::SelectItem> items;
  std::vector<std::size_t> visible, selected{1, 3};
  explicit Datos(std::size_t n) : items(hacer_items(n)) {
    for (std::size_t i = 0; i < n; ++i) visible.push_back(i);
  }
};

fc::View<M> menu(const Datos& d) {
  return ws::select_menu_view(ws::SelectMenuSpec<M>{
      .state = ws::Ready{d.items},
      .visible = d.visible,
      .selected = d.selected,
      .active = 2,
      .show_search = true,
      .query = "ciu",
      .empty_text = "Sin resultados",
      .x = 100,
      .y = 100,
      .viewport_w = 1200,
      .viewport_h = 860,
      .width = 320,
      .progress = 1.0f,
      .on_pick = fc::share<M(std::size_t)>([](std::size_t k) { return int(k); }),
      .on_hover = fc::share<M(std::size_t)>([](std::size_t i) { return -int(i); }),
      .on_close = -1,
      .on_retry = std::nullopt,
      .palette = kPaleta,
  });
}

void BM_HeightAndPlace(benchmark::State& state) {
  const Datos d(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const float h = ws::panel_height(ws::Ready{d.items}, d.visible, true);
    auto p = ws::place(100, 100, 320, h, 1200, 860, 1.0f);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_HeightAndPlace)->Arg(12)->Arg(200);

void BM_BuildView(benchmark::State& state) {
  const Datos d(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto v = menu(d);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_BuildView)->Arg(12)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrame(benchmark::State& state) {
  const Datos d(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const fendrix_widget_testing::Cuadro<M> c(fc::View<M>{}, 1200, 860, menu(d));
    auto s = c.escena();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_HeadlessFrame)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
