#pragma once
// The gallery in a real window, for a widget library's x-tests and bus
// x-tests (under the X server the test command starts).
//
//   EnVentana(args, env)   starts FENDRIX_WIDGET_VITRINA with `args` (the
//                          scene's name first), the validation layer on;
//                          waits for its window and its first present
//   lista()                whether the window is up (checked, with the output)
//   registro()             the texts logged so far ("vitrina: <text>"), in order
//   esperar_registro(n)    until n texts are logged (30 s at most)
//   xdotool(args)          one xdotool call, which must succeed
//   mover, clic, pulsar, soltar, rueda   pointer actions in window coordinates
//   captura(bien, s)       captures until `bien` holds or `s` seconds pass
//   guardar(shot, name)    build/screenshots/<name>.png
//   ~EnVentana             closes it as a window manager would; exit code 0
//                          and no validation error expected
//
// Several checks belong in one start: each start costs seconds (Xvfb,
// lavapipe, the validation layer).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"

namespace fendrix_widget_testing::x {

using platform_gpu_testing::Rgb;
using platform_gpu_testing::Screenshot;

// Each channel within `tol`.
bool cerca(Rgb a, Rgb b, int tol = 2);
std::string texto(Rgb c);

class EnVentana {
 public:
  explicit EnVentana(std::vector<std::string> args, std::vector<std::string> env = {});
  ~EnVentana();
  EnVentana(const EnVentana&) = delete;
  EnVentana& operator=(const EnVentana&) = delete;

  bool lista() const { return ventana_ != 0; }
  std::uint64_t ventana() const { return ventana_; }
  const platform_window_testing::Child& hijo() const { return hijo_; }
  std::string salida() const { return hijo_.output(); }

  std::vector<std::string> registro() const;
  bool esperar_registro(std::size_t n, std::chrono::milliseconds tope = std::chrono::seconds(30)) const;

  void xdotool(std::vector<std::string> args) const;
  void mover(int x, int y) const;
  void clic(int x, int y, int boton = 1) const;
  void pulsar(int x, int y) const;
  void soltar() const;
  void rueda(int x, int y, int boton) const;  // 4 up, 5 down

  Screenshot captura(const std::function<bool(const Screenshot&)>& bien, double segundos = 10.0) const;
  static void guardar(const Screenshot& shot, const std::string& nombre);

 private:
  platform_window_testing::Child hijo_;
  std::uint64_t ventana_ = 0;
  void* display_ = nullptr;
  // Where the pointer was sent last: xdotool's synchronous move to where the
  // pointer already is waits for a motion that never comes.
  mutable std::optional<std::pair<int, int>> puntero_;
};

}  // namespace fendrix_widget_testing::x
