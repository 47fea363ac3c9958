// Child process of the notice-writer tests. Its standard output is set up by
// the parent (a pipe whose reader has closed, or a file); the mode says what
// to write. Exit code 0 means every check made here held; the first failed
// check gives its own code.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_hal/aviso_testing.hpp"

namespace {

int g_formateos = 0;

struct Contado {};

}  // namespace

template <>
struct fmt::formatter<Contado> : fmt::formatter<std::string_view> {
  auto format(Contado, fmt::format_context& ctx) const {
    ++g_formateos;
    return fmt::formatter<std::string_view>::format("contado", ctx);
  }
};

namespace aviso = fendrix_hal::aviso;

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::string modo = argc > 1 ? argv[1] : "";
  if (modo == "pipe-cerrado") {
    aviso::escribir("fendrix-hal: primero {}", Contado{});
    if (!aviso::enmudecido()) return 2;
    aviso::escribir("fendrix-hal: segundo {}", Contado{});
    aviso::escribir("fendrix-hal: tercero {}", Contado{});
    if (g_formateos != 1) return 3;
    return 0;
  }
  if (modo == "captura-tras-mudo") {
    aviso::escribir("fendrix-hal: al pipe cerrado");
    if (!aviso::enmudecido()) return 2;
    aviso::CapturaAvisos captura;
    aviso::escribir("fendrix-hal: ya mudo {}", 1);
    if (!captura.lineas().empty()) return 4;
    return 0;
  }
  if (modo == "archivo") {
    aviso::escribir("fendrix-hal: uno");
    aviso::escribir("fendrix-hal: dos\ntres");
    aviso::escribir("{}", "");
    std::vector<std::thread> hilos;
    for (int h = 0; h < 8; ++h) {
      hilos.emplace_back([h] {
        for (int i = 0; i < 1000; ++i) {
          aviso::escribir("hilo {} aviso {} {}", h, i, std::string(static_cast<std::size_t>(i % 97), 'x'));
        }
      });
    }
    for (auto& hilo : hilos) hilo.join();
    return aviso::enmudecido() ? 5 : 0;
  }
  return 9;
}
