#pragma once
// Starting the demo program under the x-tests' X server and waiting for its
// window and its end.
//
//   lanzar(env, stdout_cerrado)   the demo with `env` added; its output in a file
//   Hijo::salida()                what it wrote so far
//   buscar_ventana(h)             its visible window, within 20 s
//   esperar_fin(h, tope)          its exit code (-1 after `tope`, killed)
//   veces(text, what)             how often `what` occurs

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform_window_testing/x_helpers.hpp"

namespace fendrix_ui::demo::lanzador {

using platform_window_testing::run_command;

using namespace std::chrono_literals;

struct Hijo {
  pid_t pid = -1;
  std::string salida_path;
  std::string salida() const {
    std::ifstream f(salida_path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

// Starts the demo with `env` added; its standard error (and its standard
// output, unless `stdout_cerrado`) goes to a file; with `stdout_cerrado` its
// standard output is a pipe whose reader has already gone.
inline Hijo lanzar(const std::vector<std::string>& env, bool stdout_cerrado = false) {
  Hijo h;
  char plantilla[] = "/tmp/fendrix-demo-XXXXXX";
  const int fd = ::mkstemp(plantilla);
  h.salida_path = plantilla;
  int tubo[2] = {-1, -1};
  if (stdout_cerrado && ::pipe(tubo) != 0) ADD_FAILURE() << "pipe";
  h.pid = ::fork();
  if (h.pid == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::dup2(fd, 2);
    if (stdout_cerrado) {
      ::close(tubo[0]);
      ::dup2(tubo[1], 1);
    } else {
      ::dup2(fd, 1);
    }
    ::execl(FENDRIX_UI_DEMO, FENDRIX_UI_DEMO, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fd);
  if (stdout_cerrado) {
    ::close(tubo[0]);
    ::close(tubo[1]);
  }
  return h;
}

inline int esperar_fin(const Hijo& h, std::chrono::seconds tope = 30s) {
  const auto fin = std::chrono::steady_clock::now() + tope;
  int status = 0;
  while (::waitpid(h.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > fin) {
      ::kill(h.pid, SIGKILL);
      ::waitpid(h.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline std::optional<std::uint64_t> buscar_ventana(const Hijo& h) {
  const auto fin = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < fin) {
    const auto r = run_command({"xdotool", "search", "--onlyvisible", "--name", "^velmor .* canvas \\(fendrix\\)$"});
    if (r.exit_code == 0 && !r.output.empty()) return std::stoull(r.output);
    int status = 0;
    if (::waitpid(h.pid, &status, WNOHANG) != 0) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

inline const std::vector<std::string> kValidacion = {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation"};

inline std::size_t veces(const std::string& texto, std::string_view que) {
  std::size_t n = 0;
  for (std::size_t p = texto.find(que); p != std::string::npos; p = texto.find(que, p + 1)) ++n;
  return n;
}

}  // namespace fendrix_ui::demo::lanzador
