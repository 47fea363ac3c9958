// The present path of a 1200 × 860 frame on lavapipe: acquire, the CPU image
// written into the intermediate target, blit, present. Needs a display: run
// it under xvfb-run -a -s "-screen 0 1920x1080x24 -noreset".
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "fendrix_hal/hal.hpp"
#include "fendrix_hal/surface.hpp"
#include "platform_gpu_testing/sdl_window.hpp"

#include <SDL2/SDL.h>

namespace {

void present_path(benchmark::State& state, const char* mode) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  {
    auto window = std::make_shared<platform_gpu_testing::SdlWindow>(1200, 860);
    ::setenv("FENDRIX_PRESENT_MODE", mode, 1);
    auto hal = fendrix_hal::Hal::new_con_display(window);
    auto surface = fendrix_hal::WindowSurface::create(*hal, window);
    std::vector<std::uint8_t> image(std::size_t{1200} * 860 * 4, 128);
    for (auto _ : state) {
      auto frame = surface->acquire();
      if (!frame) continue;
      const platform_gpu::Texture t = frame->intermediate_view.texture();
      hal->queue.write_texture({&t, 0, {}}, std::as_bytes(std::span(image)), 1200 * 4, 860, {1200, 860, 1});
      surface->present(std::move(*frame), *hal);
    }
    hal->device.poll(true);
    state.SetLabel(std::string(platform_gpu::debug(surface->config().present_mode)));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_PresentImmediate(benchmark::State& s) { present_path(s, "immediate"); }
void BM_PresentMailbox(benchmark::State& s) { present_path(s, "mailbox"); }

BENCHMARK(BM_PresentImmediate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentMailbox)->Unit(benchmark::kMillisecond);

}  // namespace
