// Copying an editor state: the text storage and the wrap map are shared, so a
// state holding a megabyte copies as fast as one holding a line.

#include <benchmark/benchmark.h>

#include <string>

#include "fendrix_widget_text_editor/state.hpp"

namespace {

void BM_CopyState(benchmark::State& st) {
  fendrix_widget_text_editor::state::EditorState s;
  std::string text;
  const std::string line = "let valor = calcular(x, y); // comentario\n";
  while (text.size() < static_cast<std::size_t>(st.range(0))) text += line;
  s.set_text(text);
  for (auto _ : st) {
    fendrix_widget_text_editor::state::EditorState copy = s;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyState)->Arg(64)->Arg(1 << 20);

}  // namespace
