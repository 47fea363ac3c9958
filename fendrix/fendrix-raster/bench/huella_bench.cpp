// huella_escena over a full-frame scene: 10,000 mixed commands, 200 of them
// glyph runs. The fingerprint must be one linear pass without allocation;
// the "allocs" counter is the number of operator new calls per fingerprint.
// (The test kit's counter replaces the global operator new of this program.)

#include <benchmark/benchmark.h>

#include "platform_testkit/allocation_counter.hpp"

#include <vector>

#include "fendrix_raster/huella.hpp"
#include "platform_geometry/geometry.hpp"

namespace pg = platform_geometry;
namespace vs = platform_vector_scene;

namespace {

const std::uint8_t kFont[] = {0, 1, 0, 0};

vs::Scene full_frame() {
  vs::Scene s;
  const vs::FontData font{vs::Blob::from_static(kFont, 1), 0};
  std::vector<vs::Glyph> glyphs;
  for (int g = 0; g < 24; ++g) glyphs.push_back({static_cast<std::uint32_t>(g + 3), g * 8.0f, 12.0f});
  const auto grad = vs::Gradient::linear({0, 0}, {100, 0}, {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}});
  for (int i = 0; i < 10000; ++i) {
    const pg::Affine xf = pg::Affine::translate(i % 1200, (i / 12) % 860);
    switch (i % 50) {
      case 0:  // 200 glyph runs
      case 25: s.draw_glyphs(font).font_size(14).transform(xf).draw(vs::Fill::NonZero, glyphs); break;
      case 1: s.push_layer({}, 0.9f, xf, pg::RoundedRect{{0, 0, 80, 40}, pg::RoundedRectRadii::uniform(6)}); break;
      case 2: s.pop_layer(); break;
      case 3: s.fill(vs::Fill::NonZero, xf, grad, std::nullopt, pg::Rect{0, 0, 100, 20}); break;
      case 4: s.draw_blurred_rounded_rect(xf, {0, 0, 80, 40}, {0, 0, 0, 0.3f}, 6, 4); break;
      default:
        if (i % 3 == 0)
          s.stroke(pg::Stroke::of_width(1.5), xf, vs::Color{0.2f, 0.2f, 0.2f, 1}, std::nullopt, pg::Line{{0, 0}, {40, 10}});
        else
          s.fill(vs::Fill::NonZero, xf, vs::Color{0.9f, 0.9f, 0.95f, 1}, std::nullopt,
                 pg::RoundedRect{{0, 0, 120, 32}, pg::RoundedRectRadii::uniform(4)});
    }
  }
  return s;
}

void BM_HuellaEscena(benchmark::State& state) {
  const vs::Scene scene = full_frame();
  long allocs = 0;
  for (auto _ : state) {
    const auto before = platform_testkit::allocation_count();
    benchmark::DoNotOptimize(fendrix_raster::huella::huella_escena(scene));
    allocs += platform_testkit::allocation_count() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["words"] = static_cast<double>(scene.encoding().path_data.size() + scene.encoding().draw_data.size());
}
BENCHMARK(BM_HuellaEscena)->Unit(benchmark::kMicrosecond);

}  // namespace
