// Time to the first frame of the real program: started under the display of
// the run (xvfb-run -a on lavapipe), five times in fresh directories and five
// times in the directories an earlier run left, each with FENDRIX_TIMING.
// The figure is the "primer-present" mark's epoch_ms less "run:entrada"'s,
// the program's own clock, not the launch; init's own time is the runtime's
// "init tardó" notice, which a 1-ms threshold makes it always write.
//
// Its own binary with its own main (cmake/primer_cuadro.cmake; a .cc, which
// the benchmark glob leaves alone): it starts processes under a display.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace primer_cuadro_bench {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
using namespace std::chrono_literals;

fs::path dir_nuevo() {
  std::string patron = (fs::temp_directory_path() / "velmor-primer-cuadro-XXXXXX").string();
  if (::mkdtemp(patron.data()) == nullptr) std::abort();
  return patron;
}

std::vector<std::string> entorno_de(const fs::path& raiz) {
  std::vector<std::string> env{"HOME=" + (raiz / "home").string(), "FENDRIX_TIMING=", "FENDRIX_UI_SLOW_MS=1",
                               // No session bus: a refused address, as the x-tests give.
                               "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/velmor-bench-has-no-session-bus",
                               "DORVENKA_NOMINATIM_URL=http://127.0.0.1:9/search"};
  fs::create_directories(raiz / "home");
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    fs::create_directories(raiz / var);
    fs::permissions(raiz / var, fs::perms::owner_all);
    env.push_back(std::string(var) + "=" + (raiz / var).string());
  }
  return env;
}

// The number after `cabeza` in the output, none when it is absent.
std::optional<double> numero_tras(const std::string& salida, const std::string& cabeza) {
  const auto i = salida.find(cabeza);
  if (i == std::string::npos) return std::nullopt;
  return std::strtod(salida.c_str() + i + cabeza.size(), nullptr);
}

struct Arranque {
  double primer_cuadro_ms = 0, init_ms = -1;
  bool bien = false;
  std::string salida;
};

// One start in `raiz`, closed once its first frame is presented.
Arranque arrancar(const fs::path& raiz) {
  Arranque a;
  pwt::Child hijo = pwt::launch({VELMOR_APP_PROGRAMA, {}, entorno_de(raiz)});
  const auto w = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
  const bool presentado = w && pwt::wait_for_output(hijo, "primer-present", 1, 120s);
  a.salida = hijo.output();
  const auto entrada = numero_tras(a.salida, "run:entrada epoch_ms=");
  const auto present = numero_tras(a.salida, "primer-present epoch_ms=");
  if (presentado && entrada && present) {
    a.primer_cuadro_ms = *present - *entrada;
    a.init_ms = numero_tras(a.salida, "init tardó ").value_or(-1.0);
    a.bien = true;
  }
  if (w) pwt::send_wm_delete_window(*w);
  a.bien = pwt::wait_exit(hijo, 60s) == 0 && a.bien;
  ::unlink(hijo.output_path.c_str());
  return a;
}

void medir(benchmark::State& state, bool con_datos) {
  fs::path previa;
  if (con_datos) {
    previa = dir_nuevo();
    if (!arrancar(previa).bien) {
      state.SkipWithError("the earlier run did not start");
      return;
    }
  }
  double init_total = 0;
  int con_init = 0;
  for (auto _ : state) {
    const fs::path raiz = con_datos ? previa : dir_nuevo();
    const Arranque a = arrancar(raiz);
    if (!con_datos) fs::remove_all(raiz);
    if (!a.bien) {
      state.SkipWithError(("no first frame: " + a.salida).c_str());
      break;
    }
    state.SetIterationTime(a.primer_cuadro_ms / 1000.0);
    if (a.init_ms >= 0) {
      init_total += a.init_ms;
      ++con_init;
    }
  }
  if (con_init > 0) state.counters["init_ms"] = init_total / con_init;
  if (con_datos) fs::remove_all(previa);
}

void BM_PrimerCuadroDirectoriosNuevos(benchmark::State& state) { medir(state, false); }
void BM_PrimerCuadroDirectoriosDeAntes(benchmark::State& state) { medir(state, true); }

BENCHMARK(BM_PrimerCuadroDirectoriosNuevos)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimerCuadroDirectoriosDeAntes)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace primer_cuadro_bench

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "primer_cuadro_bench: no DISPLAY; run it under xvfb-run -a\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
