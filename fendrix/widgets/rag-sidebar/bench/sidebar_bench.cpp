// One frame of the window's two dock sidebars as the application builds them
// every frame: five teeth each, the left drawer open around a 30-row body,
// the right one closed; both through rag_sidebar_view, then mounted, laid out
// and painted into the scene in a 1200 × 860 headless frame. The frame's
// mounted nodes (784 bytes each), layout and scene are freed at the heap's
// top every iteration, so with glibc's default trim threshold the figure also holds
// handing those pages back to the kernel and faulting them in again; run
// with GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456 to see the
// sidebars' own cost.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "fendrix_icons/paint.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/unified.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
namespace rs = fendrix_widget_rag_sidebar;

void BM_SidebarsFrame(benchmark::State& state) {
  const auto pal = rs::RagSidebarPalette::from_theme(fendrix_theme::Theme::default_());
  const std::array<fendrix_icons::Icon, 5> icons = {fendrix_icons::Icon::folder, fendrix_icons::Icon::home,
                                                     fendrix_icons::Icon::star, fendrix_icons::Icon::moon,
                                                     fendrix_icons::Icon::settings};
  const std::array<const char*, 5> labels = {"Biblioteca", "Principal", "Análisis", "Astronomía", "Sistema"};
  std::array<rs::state::RagSidebarState, 2> states;
  states[0].active = 2;
  auto map = fc::share<int(rs::state::RagSidebarMsg)>([](const rs::state::RagSidebarMsg& m) { return int(m.index()); });
  auto drop = fc::share<int(std::uint64_t)>([](std::uint64_t id) { return 200 + int(id); });
  fendrix_widget_testing::tipografo();
  auto side = [&](std::size_t k) {
    rs::unified::RagSidebarProps<int> p;
    if (states[k].active) {
      fc::View<int> body;
      body.style.flex_direction = fl::FlexDirection::Column;
      for (int i = 0; i < 30; ++i) {
        fc::View<int> row = fc::View<int>{}.with_text("Fila " + std::to_string(i), 13.0f, pal.text);
        row.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(24.0f)};
        body.children.push_back(std::move(row));
      }
      p.body = std::move(body);
    }
    p.map = map;
    p.on_rail_drop = drop;
    p.rail_width = 40.0f;
    for (std::uint64_t id = 0; id < 5; ++id) {
      rs::unified::RagTooth<int> t;
      t.id = id;
      t.label = labels[id];
      t.icon = fc::share<fc::View<int>(float, fendrix_compositor::Color)>([ic = icons[id]](float s, fendrix_compositor::Color c) {
        fc::View<int> v = fendrix_icons::icon_view<int>(ic, c, 1.9f);
        v.style.size = {fl::Dimension::length(s), fl::Dimension::length(s)};
        return v;
      });
      p.teeth.push_back(std::move(t));
    }
    return rs::unified::rag_sidebar_view<int>(states[k], std::move(p), k == 1, pal);
  };
  for (auto _ : state) {
    fc::View<int> centre;
    centre.style.size = {fl::Dimension::length(0.0f), fl::Dimension::percent(1.0f)};
    centre.style.flex_grow = 1.0f;
    fc::View<int> root;
    root.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    root.children.push_back(side(0));
    root.children.push_back(std::move(centre));
    root.children.push_back(side(1));
    const fendrix_widget_testing::Cuadro<int> c(std::move(root), 1200, 860);
    auto s = c.escena(std::nullopt);
    benchmark::DoNotOptimize(s.encoding().draw_tags.data());
  }
}
BENCHMARK(BM_SidebarsFrame);

}  // namespace
