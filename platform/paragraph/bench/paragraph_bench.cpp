// A 118-word Spanish paragraph in DejaVu Sans at 16 px, fonts from the
// system's collection: itemising and shaping (a typesetter's cache miss),
// then line breaking, and breaking again at another width (a resize).

#include <benchmark/benchmark.h>

#include <string>

#include "platform_paragraph/layout.hpp"

namespace pp = platform_paragraph;

namespace {

// 118 words.
const std::string kParagraph =
    "La carta natal muestra el Sol en Aries y la Luna en Cáncer, con ascendente en Libra. Mercurio "
    "acompaña al Sol en la casa siete, donde las relaciones piden atención y diálogo. Venus, en Tauro, "
    "da calma y gusto por lo sencillo; Marte en Géminis reparte la energía entre muchas ideas. Júpiter "
    "transita la casa diez y abre puertas en el trabajo, mientras Saturno, en Acuario, pide orden y "
    "paciencia con los amigos. La Luna creciente favorece los comienzos: conviene empezar proyectos "
    "pequeños, cuidar el cuerpo y escuchar a la familia. Hacia el final del mes, el eclipse en Escorpio "
    "remueve temas guardados; nada se pierde si se mira con calma. ¿Qué ñandú lleva el Sol en Aries?";

// The font and layout contexts are made once, outside the timed loop, and reused by each
// iteration. The builder, its two defaults and build() are inside, so they all count towards the
// time.
void BM_ItemiseAndShape(benchmark::State& state) {
  pp::FontContext fonts;
  pp::LayoutContext<int> lcx;
  for (auto _ : state) {
    auto b = lcx.ranged_builder(fonts, kParagraph);
    b.push_default(pp::FontFamily::parse("DejaVu Sans"));
    b.push_default(pp::FontSize{16});
    benchmark::DoNotOptimize(b.build());
  }
  // This is the length in UTF-8 bytes, where an accented letter takes two, so it exceeds the
  // number of characters. It is a plain counter, not a rate.
  state.counters["bytes"] = static_cast<double>(kParagraph.size());
}
BENCHMARK(BM_ItemiseAndShape)->Unit(benchmark::kMicrosecond);

// Shaping and breaking at 200 px, then breaking the same layout again at 320 px.
void BM_ShapeAndBreak(benchmark::State& state) {
  pp::FontContext fonts;
  pp::LayoutContext<int> lcx;
  for (auto _ : state) {
    auto b = lcx.ranged_builder(fonts, kParagraph);
    b.push_default(pp::FontFamily::parse("DejaVu Sans"));
    b.push_default(pp::FontSize{16});
    auto layout = b.build();
    // The layout is built afresh in each iteration, so this is its first breaking; alignment then
    // gets the same width.
    layout.break_all_lines(200.0f);
    layout.align(200.0f, pp::Alignment::Start);
    benchmark::DoNotOptimize(layout.height());
  }
}
BENCHMARK(BM_ShapeAndBreak)->Unit(benchmark::kMicrosecond);

// Shaping happens once, before the loop, so only breaking, aligning and reading the height are
// timed.
void BM_BreakAgain(benchmark::State& state) {
  pp::FontContext fonts;
  pp::LayoutContext<int> lcx;
  auto b = lcx.ranged_builder(fonts, kParagraph);
  b.push_default(pp::FontFamily::parse("DejaVu Sans"));
  b.push_default(pp::FontSize{16});
  auto layout = b.build();
  float width = 200.0f;
  for (auto _ : state) {
    // The first iteration switches from 200 to 320, the next goes back to 200, and so on, so no
    // iteration repeats the width before it. The reported time is therefore a mean over both
    // widths. Comparing floats exactly works here because width only ever holds one of these two
    // literals.
    width = width == 200.0f ? 320.0f : 200.0f;
    layout.break_all_lines(width);
    layout.align(width, pp::Alignment::Start);
    benchmark::DoNotOptimize(layout.height());
  }
}
BENCHMARK(BM_BreakAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
