// Row lookups on documents of 2,000 and 200,000 lines with wrapping on and
// one fold per 40 lines: the query times should stay flat as the document
// grows (binary searches only); building the map walks every line once.

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor/geometria.hpp"

namespace {

using namespace fendrix_widget_text_editor::geometria;

// Times wrap map building and row lookups over generated documents. A document and its layout are
// made once per size and shared by the benchmarks, and they are fetched before the timed loop, so
// their construction stays out of the lookup times. The lookups draw random positions from fixed
// seeds, and the cost of drawing them is part of what is measured.
struct Document {
  std::vector<std::string> lines;
  Disposicion layout;
};

const Document& document(std::size_t n) {
  static std::map<std::size_t, Document> made;
  // References into a std::map survive later insertions, so the document handed out for one size
  // stays valid when another is added.
  if (auto it = made.find(n); it != made.end()) return it->second;
  Document doc;
  std::mt19937 rng(1);
  for (std::size_t i = 0; i < n; ++i) {
    std::string s;
    // Lines are 0 to 119 characters long, with about one blank in six, so empty lines and lines
    // that need wrapping both occur. The text is ASCII, so size() below is also the number of
    // characters.
    for (unsigned k = rng() % 120; k > 0; --k) s += rng() % 6 == 0 ? ' ' : 'x';
    doc.lines.push_back(s);
  }
  const FuenteDeLineas source = [&doc](std::size_t i) -> std::optional<std::string> { return doc.lines[i]; };
  auto map = MapaAjuste::construir(60, n, [&doc](std::size_t i) { return doc.lines[i].size(); }, source);
  std::vector<TramoPlegado> folds;
  // Folds run from 10 to 15, 50 to 55 and so on. The first condition keeps the end inside the
  // document, and 2,000 lines give 50 folds.
  for (std::size_t a = 10; a + 5 < n && folds.size() < n / 40; a += 40) folds.push_back({a, a + 5});
  doc.layout = Disposicion::nueva(n, 16).con_ajuste(std::make_shared<const MapaAjuste>(*map)).con_pliegues(folds);
  return made.emplace(n, std::move(doc)).first->second;
}

void BM_BuildMap(benchmark::State& state) {
  const Document& doc = document(static_cast<std::size_t>(state.range(0)));
  const FuenteDeLineas source = [&doc](std::size_t i) -> std::optional<std::string> { return doc.lines[i]; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(MapaAjuste::construir(60, doc.lines.size(), [&doc](std::size_t i) { return doc.lines[i].size(); }, source));
  }
}

void BM_FilaDePos(benchmark::State& state) {
  const Document& doc = document(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(2);
  // The column may lie past the end of a short line, so such positions are timed as well.
  for (auto _ : state) benchmark::DoNotOptimize(doc.layout.fila_de_pos(rng() % doc.lines.size(), rng() % 120));
}

void BM_LineaDeFila(benchmark::State& state) {
  const Document& doc = document(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(3);
  // The modulus is the row count of the layout, not the line count, so the row always exists.
  for (auto _ : state) benchmark::DoNotOptimize(doc.layout.linea_de_fila(rng() % doc.layout.filas()));
}

void BM_PosEn(benchmark::State& state) {
  const Document& doc = document(static_cast<std::size_t>(state.range(0)));
  const FuenteDeLineas source = [&doc](std::size_t i) -> std::optional<std::string> { return doc.lines[i]; };
  const Monoespaciada cells(7.2f);
  Viewport v;
  v.alto = 800;
  std::mt19937 rng(4);
  for (auto _ : state) {
    // The scroll position is worked out inside the loop, so its lookup is timed together with
    // pos_en. Both sizes draw from the same range of offsets.
    v.desplazamiento = Desplazamiento::desde_y(static_cast<float>(rng() % 100000) * 16.0f, 0, doc.layout);
    benchmark::DoNotOptimize(v.pos_en(doc.layout, source, cells, static_cast<float>(rng() % 800), static_cast<float>(rng() % 800)));
  }
}

BENCHMARK(BM_BuildMap)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilaDePos)->Arg(2000)->Arg(200000);
BENCHMARK(BM_LineaDeFila)->Arg(2000)->Arg(200000);
BENCHMARK(BM_PosEn)->Arg(2000)->Arg(200000);

}  // namespace
