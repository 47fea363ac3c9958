// ReadingCopy through update puts the reading's plain text on the X
// clipboard of the test's own server, read back by xclip; an empty reading
// leaves there what xclip put before. SDL answers xclip's selection requests
// from its event queue, so the test pumps it while xclip runs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"

namespace {

namespace vm = velmor_app_fendrix::model;
namespace up = velmor_app_fendrix::update;
using platform_window_testing::CommandResult;
using platform_window_testing::run_command;

// Pumps SDL's events until `f` is ready or 30 s pass.
template <class T>
bool bombear_hasta(std::future<T>& f) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (f.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
    SDL_PumpEvents();
    if (std::chrono::steady_clock::now() > fin) return false;
  }
  return true;
}

// What `xclip -o` prints for the clipboard, or "<fallo>".
std::string portapapeles() {
  // SDL takes the clipboard with a request that waits in Xlib's buffer until
  // its events are next pumped; xclip, started first, could ask the server
  // before it arrived and find no owner.
  SDL_PumpEvents();
  auto f = std::async(std::launch::async, [] { return run_command({"xclip", "-o", "-selection", "clipboard"}); });
  if (!bombear_hasta(f)) return "<xclip no terminó>";
  const CommandResult r = f.get();
  return r.exit_code == 0 ? r.output : "<fallo " + std::to_string(r.exit_code) + ": " + r.output + ">";
}

TEST(LecturaCopia, ReadingCopyPoneLaLecturaEnElPortapapeles) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under Xvfb";
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("WAYLAND_DISPLAY");
  auto h = up::Handle::sin_loop();
  vm::Model m;
  ASSERT_TRUE(m.clipboard.available());
  m.chart = velmor_app_fendrix::engine::sample_chart();
  m.tabs[0].chart = m.chart;
  up::recompute_chart(m);
  const std::string lectura = velmor_app_fendrix::view::lectura_en_texto(m.render);
  ASSERT_FALSE(lectura.empty());

  m = up::update(std::move(m), vm::msg::ReadingCopy{}, h);
  EXPECT_EQ(portapapeles(), lectura);

  // xclip takes the clipboard and serves it until someone else takes it.
  auto xclip = std::async(std::launch::async, [] {
    return run_command({"xclip", "-selection", "clipboard", "-i", "-quiet"}, "antes");
  });
  std::string visto;
  for (const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       (visto = portapapeles()) != "antes" && std::chrono::steady_clock::now() < fin;) {
  }
  ASSERT_EQ(visto, "antes");
  m.render = {};
  m = up::update(std::move(m), vm::msg::ReadingCopy{}, h);
  EXPECT_EQ(portapapeles(), "antes");

  // Taking the clipboard back ends xclip.
  m.clipboard.set("fin");
  EXPECT_TRUE(bombear_hasta(xclip));
}

}  // namespace
