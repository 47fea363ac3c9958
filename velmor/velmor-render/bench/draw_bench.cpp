// The SVG writer is linear in the commands and their texts; the glyph
// builders run once per glyph per frame; spreading is bounded by 80 passes.

#include <benchmark/benchmark.h>

#include <vector>

#include "velmor_render/draw.hpp"
#include "velmor_render/glyphs.hpp"
#include "velmor_render/math.hpp"

namespace {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

// Builds a mixed display list by cycling i through four cases: a circle, a line, a text, then a
// whole planet glyph. With n = 64 that is 16 of each, and since a glyph adds however many commands
// its builder returns, n counts turns of the loop rather than commands.
std::vector<DrawCommand> sample_list(int n) {
  std::vector<DrawCommand> list;
  const Rgba ink{0.2f, 0.2f, 0.3f, 1};
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i);
    switch (i % 4) {
      case 0: list.push_back(DrawCommand::Circle{.cx = f, .cy = f, .r = 3, .stroke_width = 1, .stroke = ink, .fill = std::nullopt}); break;
      case 1: list.push_back(DrawCommand::Line{.x1 = 0, .y1 = f, .x2 = 600, .y2 = f, .color = ink, .width = 1.5f, .dash = std::nullopt}); break;
      case 2: list.push_back(DrawCommand::Text{.x = f, .y = 10, .size = 11, .color = ink, .anchor = velmor_render::draw::TextAnchor::Middle, .text = "12°05'Ar"}); break;
      default:
        // Moving each command hands over the strings and points it owns instead of copying them.
        for (auto& c : velmor_render::glyphs::planet_commands("jupiter", f, f, 20, ink, 1.5f)) list.push_back(std::move(c));
    }
  }
  return list;
}

void BM_SvgWriter(benchmark::State& state) {
  // Built before the timed loop, so only the SVG writing is measured.
  const auto list = sample_list(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(velmor_render::draw::draw_commands_to_svg(list, 600));
  // The fit uses n, not list.size(); the two stay proportional because each n run is a multiple of
  // 4.
  state.SetComplexityN(state.range(0));
}
// Runs n = 64, 256, 1024 and 4096.
BENCHMARK(BM_SvgWriter)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN);

void BM_GlyphBuilders(benchmark::State& state) {
  const Rgba ink{0.2f, 0.2f, 0.3f, 1};
  // One iteration builds all three glyphs, so the reported time is their sum.
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_render::glyphs::sign_commands("capricorn", 100, 50, 20, ink, 1.5f));
    benchmark::DoNotOptimize(velmor_render::glyphs::planet_commands("mercury", 100, 50, 20, ink, 1.5f));
    benchmark::DoNotOptimize(velmor_render::glyphs::aspect_commands("sextile", 100, 50, 20, ink, 1.5f));
  }
}
BENCHMARK(BM_GlyphBuilders);

// A crowded heap of 14 bodies within 20°: the worst case runs all 80 passes.
void BM_SpreadAngles(benchmark::State& state) {
  std::vector<float> heap;
  // Angles run from 100 to 119.5 in steps of 1.5.
  for (int i = 0; i < 14; ++i) heap.push_back(100.0f + 1.5f * static_cast<float>(i));
  for (auto _ : state) benchmark::DoNotOptimize(velmor_render::math::spread_angles(heap, 10, 12));
}
BENCHMARK(BM_SpreadAngles);

}  // namespace
