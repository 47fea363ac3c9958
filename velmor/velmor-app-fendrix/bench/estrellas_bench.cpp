// The catalogue-stars job runs off the main thread after every change of
// place or time: the visible half of a synthetic sky of 1,000,000 stars at
// HEALPix order 6, at the application's limits (magnitude 9.0, 400,000 stars).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalog_writer.hpp"
#include "velmor_app_fendrix/estrellas_catalogo.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

namespace ecb = velmor_app_fendrix::estrellas_catalogo;

// Writes the catalogue once and points VELMOR_CATALOG at it before the
// process-wide cell is first asked.
bool catalogo_de_un_millon() {
  static const bool listo = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "velmor_estrellas_bench_XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return false;
    const auto ruta = std::filesystem::path(dir) / "catalog.bin";
    {
      const auto bytes =
          catalog_test::catalog_bytes(6, velmor_catalog::query::escritura::cielo_sintetico(1'000'000, 2026));
      std::ofstream(ruta, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ::setenv("VELMOR_CATALOG", ruta.c_str(), 1);
    return ecb::hay_catalogo();
  }();
  return listo;
}

void BM_EstrellasVisibles(benchmark::State& state) {
  if (!catalogo_de_un_millon()) {
    state.SkipWithError("catalogue");
    return;
  }
  const double lat = static_cast<double>(state.range(0));
  std::size_t n = 0;
  for (auto _ : state) {
    auto v = ecb::estrellas_visibles(123.0, lat, 9.0f, 400'000);
    n = v.size();
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["estrellas"] = static_cast<double>(n);
}
BENCHMARK(BM_EstrellasVisibles)->Arg(-12)->Arg(52)->Arg(90)->Unit(benchmark::kMillisecond);

}  // namespace
