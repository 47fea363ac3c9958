// Exit codes of a run, each in a child process whose standard output goes
// to standard error, where the death-test matcher reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using namespace std::chrono_literals;
using kit::Corrida;

// Escapes the regex metacharacters so that a message is matched as plain text; "(x)" becomes
// "\(x\)" and would otherwise be read as a group.
std::string literal(std::string_view s) {
  std::string out;
  for (char ch : s) {
    if (std::string_view(".[]()*+?{}|^$\\").find(ch) != std::string_view::npos) out += '\\';
    out += ch;
  }
  return out;
}

// To be called inside the child's statement: in the parent it would redirect the test program's
// own output for good.
void salida_a_stderr() { ::dup2(2, 1); }

class Salidas : public ::testing::Test {
 protected:
  // In this style the child starts the test binary afresh and runs the test up to its statement,
  // which suits code that starts threads better than a bare fork.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Salidas, NoDisplayIsExitThreeWithoutAPanic) {
  EXPECT_EXIT(
      {
        salida_a_stderr();
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        Corrida c;
        run_con(CrearBackend(&platform_window::create_sdl_backend), c.traits, c.app);
      },
      ::testing::ExitedWithCode(3),
      literal("fendrix-ui · no pude crear el event loop (x11,wayland not available): no hay compositor/display "
              "accesible. Salgo sin panichear."));
}

TEST_F(Salidas, SecondRunInOneProcessIsExitThree) {
  EXPECT_EXIT(
      {
        salida_a_stderr();
        for (int i = 0; i < 2; ++i) {
          // Each round gets a new Corrida, but the claim on the event loop belongs to the process.
          // The first run takes it and finishes normally; the second finds it taken, and its
          // factory returns the error that ends the child with 3.
          Corrida c;
          c.backend->resume_at(c.t(0));
          auto b = c.backend;
          run_con(CrearBackend([b]() -> std::expected<std::shared_ptr<platform_window::Backend>, std::string> {
                    if (auto claim = platform_window::claim_event_loop(); !claim)
                      return std::unexpected(claim.error());
                    return b;
                  }),
                  c.traits, c.app);
        }
      },
      ::testing::ExitedWithCode(3),
      literal("fendrix-ui · no pude crear el event loop (an event loop was already created in this process)"));
}

TEST_F(Salidas, LoopErrorIsExitThree) {
  EXPECT_EXIT(
      {
        salida_a_stderr();
        Corrida c;
        c.backend->resume_at(c.t(0));
        c.backend->fail_at(c.t(1), "x");
        c.correr();
      },
      ::testing::ExitedWithCode(3), literal("fendrix-ui · el event loop terminó con error: x"));
}

// The failure happens while the GPU layer is being created, and its text reaches standard error
// without the redirection used above. Its code is 101, apart from the 3 used for event loop
// failures.
TEST_F(Salidas, MissingGpuAdapterStopsAtHal) {
  EXPECT_EXIT(
      {
        Corrida c;
        c.traits.guion.fallo_hal = "no GPU adapter available";
        c.backend->resume_at(c.t(0));
        c.correr();
      },
      ::testing::ExitedWithCode(101), "hal: no GPU adapter available");
}

TEST_F(Salidas, AnExceptionInAJobStopsTheProcess) {
  EXPECT_EXIT(
      {
        platform_window::FakeBackend::Options o;
        o.idle_real_wait = 5000ms;
        Corrida c(o);
        c.backend->resume_at(c.t(0));
        c.app.al_init = [](Handle<int>& h) { h.spawn([]() -> int { throw std::runtime_error("boom"); }); };
        c.correr();
      },
      ::testing::ExitedWithCode(101), "boom");
}

TEST_F(Salidas, TheRuntimeRunsOnlyWithARealLoopHandle) {
  struct Caso {
    Handle<int> handle;
    const char* texto;
  };
  const Caso casos[] = {
      {Handle<int>::sin_loop(), "internal error: entered unreachable code: resumed sin event loop real"},
      {Handle<int>::lifteado(std::make_shared<const std::function<void(int)>>([](int) {})),
       "internal error: entered unreachable code: el runtime nunca corre con un handle lifteado"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EXIT(
        {
          Corrida c;
          c.backend->resume_at(c.t(0));
          c.correr([&](auto& rt) { rt.handle = caso.handle; });
        },
        ::testing::ExitedWithCode(101), literal(caso.texto));
  }
}

}  // namespace
}  // namespace fendrix_ui
