// Printing: what the main thread pays to start a print (the copies and the
// spawn), and the whole print on lavapipe, device creation included.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lima_1990.hpp"
#include "velmor_app_fendrix/print.hpp"
#include "velmor_engine/bridge/compute.hpp"

namespace print_banco {

namespace pr = velmor_app_fendrix::print;
namespace vm = velmor_app_fendrix::model;

vm::Model modelo() {
  vm::Model m;
  m.chart = vistas_test::lima_1990();
  if (auto r = velmor_engine::bridge::compute::compose(m.chart, 0, {}, velmor_engine::ComposeOptions{})) m.render = *r;
  return m;
}

// A directory of its own as TMPDIR, and a PATH with no viewer on it: the
// file is written, the start of the viewer fails and nothing opens. Both
// put back, and the directory removed, at the end.
class Entorno {
 public:
  Entorno() {
    for (const char* v : {"TMPDIR", "PATH"}) antes_.emplace_back(v, std::getenv(v) ? std::getenv(v) : "");
    dir_ = (std::filesystem::temp_directory_path() / "velmor-print-bench-XXXXXX").string();
    if (::mkdtemp(dir_.data()) == nullptr) return;
    ::setenv("TMPDIR", dir_.c_str(), 1);
    ::setenv("PATH", (dir_ + "/sin-visor").c_str(), 1);
  }
  ~Entorno() {
    for (const auto& [v, s] : antes_) ::setenv(v, s.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::vector<std::pair<const char*, std::string>> antes_;
  std::string dir_;
};

// The worker of each start is told to find no GPU (the GL back end has
// none), so the threads end at once and do not pile up behind the loop.
void BM_ImprimirEnHiloEnElHiloUI(benchmark::State& state) {
  ::setenv("FENDRIX_GPU_BACKEND", "gl", 1);
  vm::Model m = modelo();
  const auto h = pr::Handle::lifteado(std::make_shared<const std::function<void(vm::Msg)>>([](vm::Msg) {}));
  for (auto _ : state) {
    m.print_busy = false;
    pr::imprimir_en_hilo(m, h);
    benchmark::DoNotOptimize(m.print_busy);
  }
  ::unsetenv("FENDRIX_GPU_BACKEND");
}
BENCHMARK(BM_ImprimirEnHiloEnElHiloUI)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_ImprimirCartaEnLavapipe(benchmark::State& state) {
  const Entorno entorno;
  const pr::HojaParaImprimir hoja = pr::hoja_de(modelo());
  for (auto _ : state) {
    auto r = pr::imprimir_carta(hoja);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ImprimirCartaEnLavapipe)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace print_banco
