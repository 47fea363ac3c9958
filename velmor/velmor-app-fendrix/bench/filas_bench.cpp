// The city drop-down's rows are computed afresh by the overlay view every
// frame it is open and again by a pick: one atlas search and the merging of
// the online places. Measured for a typed query with twenty online places,
// and for the blank query that lists the recent cities only.

#include <benchmark/benchmark.h>

#include <string>

#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"

namespace {

namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace vm = velmor_app_fendrix::model;

void poner_consulta(vm::Model& m, std::string consulta) {
  velmor_app_fendrix::dialog::NewChartForm f;
  f.city = std::move(consulta);
  m.dialog = velmor_app_fendrix::dialog::Dialog(f);
}

void BM_FilasConsultaYLugares(benchmark::State& state) {
  vm::Model m;
  poner_consulta(m, "San");
  dc::FuenteExtra::Lugares l;
  for (int i = 0; i < 20; ++i) l.lugares.push_back({"San " + std::to_string(i), "", "PE", -12.0 + i, -77.0});
  m.city_picker.fuente.value = l;
  for (auto _ : state) benchmark::DoNotOptimize(dc::filas_actuales(m));
}
BENCHMARK(BM_FilasConsultaYLugares)->Unit(benchmark::kMicrosecond);

void BM_FilasRecientes(benchmark::State& state) {
  vm::Model m;
  poner_consulta(m, "  ");
  for (int i = 0; i < 8; ++i) m.city_picker.recientes.push_back({"Ciudad " + std::to_string(i), "UTC", 0, 0});
  for (auto _ : state) benchmark::DoNotOptimize(dc::filas_actuales(m));
}
BENCHMARK(BM_FilasRecientes)->Unit(benchmark::kMicrosecond);

}  // namespace
