/*
 * Starts the gallery program as a child process, drives its window through xdotool and reads its
 * output back as the log. The constructor waits for the window, then for the first present, then
 * opens its own display connection; a step that fails records a test failure and returns early.
 * The destructor asks the window to close and checks how the child ended.
 */
#include "fendrix_widget_testing_x/vitrina_x.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform_window_testing/x_helpers.hpp"
// Last: Xlib's macros stay out of every header above.
#include <X11/Xlib.h>

namespace fendrix_widget_testing::x {

using namespace std::chrono_literals;
namespace pwt = platform_window_testing;

// The limit is inclusive: with tol 2, 100 and 102 match, 100 and 103 do not.
bool cerca(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string texto(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

EnVentana::EnVentana(std::vector<std::string> args, std::vector<std::string> env) {
  env.push_back("VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation");
  env.push_back("FENDRIX_TIMING=");
  hijo_ = pwt::launch({FENDRIX_WIDGET_VITRINA, std::move(args), std::move(env)});
  const auto w = pwt::find_window(hijo_, "^velmor .* canvas \\(fendrix\\)$", 120s);
  if (!w) {
    ADD_FAILURE() << "no window: " << hijo_.output();
    return;
  }
  // The first frame is out: its trees are what the pointer meets.
  if (!pwt::wait_for_output(hijo_, "primer-present", 1, 120s)) {
    ADD_FAILURE() << "no first frame: " << hijo_.output();
    return;
  }
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    ADD_FAILURE() << "no display";
    return;
  }
  // Set last, so a non-zero value means that every step above succeeded.
  ventana_ = *w;
}

EnVentana::~EnVentana() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
  if (ventana_ != 0) pwt::send_wm_delete_window(ventana_);
  EXPECT_EQ(pwt::wait_exit(hijo_, 60s), 0) << hijo_.output();
  // Searched after the wait for the exit, so errors reported during shutdown count too.
  EXPECT_EQ(pwt::count_occurrences(hijo_.output(), "Validation Error"), 0u) << hijo_.output();
  ::unlink(hijo_.output_path.c_str());
}

std::vector<std::string> EnVentana::registro() const {
  std::vector<std::string> out;
  std::istringstream s(hijo_.output());
  constexpr std::string_view kPrefijo = "vitrina: ";
  for (std::string l; std::getline(s, l);)
    if (l.starts_with(kPrefijo)) out.push_back(l.substr(kPrefijo.size()));
  return out;
}

// n counts from the start of the program, not from this call. Gives up early once the child has
// ended.
bool EnVentana::esperar_registro(std::size_t n, std::chrono::milliseconds tope) const {
  const auto fin = std::chrono::steady_clock::now() + tope;
  while (registro().size() < n) {
    if (std::chrono::steady_clock::now() > fin || !hijo_.running()) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

void EnVentana::xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), "xdotool");
  const auto r = pwt::run_command(args);
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

void EnVentana::mover(int x, int y) const {
  if (puntero_ == std::pair{x, y}) return;
  // Remembers just the moves made here; a mousemove sent directly through xdotool leaves it
  // unchanged.
  puntero_ = std::pair{x, y};
  xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), std::to_string(x), std::to_string(y)});
}

void EnVentana::clic(int x, int y, int boton) const {
  mover(x, y);
  xdotool({"click", std::to_string(boton)});
}

// The button stays down until soltar, so a mover in between drags.
void EnVentana::pulsar(int x, int y) const {
  mover(x, y);
  xdotool({"mousedown", "1"});
}

void EnVentana::soltar() const { xdotool({"mouseup", "1"}); }

// X delivers a wheel notch as a button click.
void EnVentana::rueda(int x, int y, int boton) const { clic(x, y, boton); }

Screenshot EnVentana::captura(const std::function<bool(const Screenshot&)>& bien, double segundos) const {
  // Without a display the result is an empty Screenshot and bien is not called.
  if (display_ == nullptr) return {};
  return platform_gpu_testing::wait_for(display_, ventana_, bien, segundos);
}

void EnVentana::guardar(const Screenshot& shot, const std::string& nombre) {
  platform_gpu_testing::save_png(shot, nombre);
}

}  // namespace fendrix_widget_testing::x
