// The reading of a real chart, as the reading tile and the tools panel run
// it every frame they are shown: leer_carta (12), leer_encuentros (6) and
// a_texto on that chart's relations, es-PE, with the catalogue warm. The
// three together must stay far inside one frame's view budget (16.7 ms).
#include <benchmark/benchmark.h>

#include "../tests/carta_de_prueba.hpp"
#include "velmor_app_fendrix/lectura.hpp"

namespace {

namespace lectura = velmor_app_fendrix::lectura;

const std::vector<velmor_render::discurso::Relacion>& relaciones() {
  static const auto carta = velmor_app_fendrix::testing::carta_de_prueba();
  return carta.relaciones;
}

void BM_LecturaCompleta(benchmark::State& state) {
  const auto& rs = relaciones();
  benchmark::DoNotOptimize(lectura::a_texto(lectura::leer_carta(rs, 12), lectura::leer_encuentros(rs, 6)));
  for (auto _ : state) {
    const auto carta = lectura::leer_carta(rs, 12);
    const auto pasando = lectura::leer_encuentros(rs, 6);
    benchmark::DoNotOptimize(lectura::a_texto(carta, pasando));
  }
  state.counters["relaciones"] = static_cast<double>(rs.size());
}
BENCHMARK(BM_LecturaCompleta)->Unit(benchmark::kMicrosecond);

void BM_LeerCarta(benchmark::State& state) {
  const auto& rs = relaciones();
  for (auto _ : state) benchmark::DoNotOptimize(lectura::leer_carta(rs, 12));
}
BENCHMARK(BM_LeerCarta)->Unit(benchmark::kMicrosecond);

void BM_LeerEncuentros(benchmark::State& state) {
  const auto& rs = relaciones();
  for (auto _ : state) benchmark::DoNotOptimize(lectura::leer_encuentros(rs, 6));
}
BENCHMARK(BM_LeerEncuentros)->Unit(benchmark::kMicrosecond);

}  // namespace
