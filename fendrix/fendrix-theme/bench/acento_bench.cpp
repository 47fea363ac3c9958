// The accent-gradient readers run on every view build: no lock, no
// allocation. The counter reports allocations per read.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform_testkit/allocation_counter.hpp"
#include "fendrix_theme/acento.hpp"

namespace {

// Times one accent reader per benchmark and fails it if any allocation happened during the loop.
// Each benchmark hands its reader in as a lambda; the gradient and the screen span are set first,
// so the readers have a published state to read.
template <class Read>
void readers(benchmark::State& state, Read read) {
  const std::vector<fendrix_theme::Color> stops(5, fendrix_theme::Color{0.2f, 0.4f, 0.8f, 1.0f});
  fendrix_theme::publicar_acento_gradiente(std::span<const fendrix_theme::Color>(stops));
  fendrix_theme::fijar_tramo_de_pantalla(std::pair{300.0f, 1920.0f});
  long n = 0;
  // Taken after the setup, since the vector of stops allocates and would otherwise be charged to
  // the reader.
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(read());
    ++n;
  }
  const auto allocations = platform_testkit::allocation_count() - before;
  state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(n > 0 ? n : 1);
  // Tests the raw total, so a single allocation over a million reads still fails, however small
  // the reported average.
  if (allocations != 0) state.SkipWithError("a reader allocated");
}

void BM_AcentoGradienteVigente(benchmark::State& state) { readers(state, [] { return fendrix_theme::acento_gradiente_vigente(); }); }
void BM_RellenoActivo(benchmark::State& state) {
  readers(state, [] { return fendrix_theme::relleno_activo({1.0f, 1.0f, 1.0f, 0.4f}); });
}
void BM_PuntasEnSuperficie(benchmark::State& state) { readers(state, [] { return fendrix_theme::puntas_en_superficie(); }); }

}  // namespace

BENCHMARK(BM_AcentoGradienteVigente);
BENCHMARK(BM_RellenoActivo);
BENCHMARK(BM_PuntasEnSuperficie);
