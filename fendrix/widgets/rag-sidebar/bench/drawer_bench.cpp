// One frame of the drawer: drawer_inner around a 30-row body, built,
// mounted, laid out and painted into the scene (the headless frame).

#include <benchmark/benchmark.h>

#include <string>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
using fendrix_widget_rag_sidebar::RagDrawerSpec;

void BM_DrawerFrame(benchmark::State& state) {
  const auto pal = fendrix_widget_rag_sidebar::RagSidebarPalette::from_theme(fendrix_theme::Theme::default_());
  const fendrix_widget_text_input::TextInputState search;
  // The two handlers are made once, outside the timed loop; each iteration only shares them with
  // its drawer.
  auto on_event = fc::share<int(fendrix_widget_text_input::TextInputEvent)>([](auto) { return 1; });
  auto on_open = fc::share<int(bool)>([](bool) { return 2; });
  // Called once before timing starts, so that whatever its first call sets up stays out of the
  // figure.
  fendrix_widget_testing::tipografo();
  for (auto _ : state) {
    // The body has to be rebuilt in each iteration, since the drawer takes it by move.
    fc::View<int> body;
    body.style.flex_direction = fl::FlexDirection::Column;
    // 30 rows of 24 ask for 720, more than the 600 high frame holds even before the header.
    for (int i = 0; i < 30; ++i) {
      fc::View<int> row = fc::View<int>{}.with_text("Fila " + std::to_string(i), 13.0f, pal.text);
      row.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(24.0f)};
      body.children.push_back(std::move(row));
    }
    // With the search closed and its text empty, the header takes its title form; the layout menu
    // stays closed, so no switch card is built.
    RagDrawerSpec<int> d{.body = std::move(body),
                         .header_extra = std::nullopt,
                         .clear_msg = 3,
                         .toggle_layout_msg = 4,
                         .on_search_event = on_event,
                         .on_search_open = on_open,
                         .title = "Carta",
                         .search_text = {},
                         .switch_groups = {},
                         .search = &search,
                         .pulse_clock = 0.25};
    // Without a size, the drawer uses percentages and fills the 300 × 600 frame.
    const fendrix_widget_testing::Cuadro<int> c(fendrix_widget_rag_sidebar::drawer_inner(std::move(d), std::nullopt, pal),
                                                300, 600);
    auto s = c.escena(std::nullopt);
    benchmark::DoNotOptimize(s.encoding().draw_tags.data());
  }
}
BENCHMARK(BM_DrawerFrame);

}  // namespace
