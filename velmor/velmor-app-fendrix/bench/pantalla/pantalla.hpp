#pragma once
// The program's main screen in a real window, for the frame benchmark and
// the scripted-use run: Velmor itself (start-up over a fresh home made for
// the run, so the machine's settings and library are never read or written)
// on the SDL back end with the production traits, its frame pipeline reached
// through the runtime.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "fendrix_ui/run.hpp"
#include "velmor_app_fendrix/velmor.hpp"

namespace velmor_pantalla {

using Rt = fendrix_ui::Runtime<velmor_app_fendrix::Velmor, fendrix_ui::TraitsProduccion>;

// A home of its own for the run, removed at the end.
class HogarPropio {
 public:
  HogarPropio() {
    std::string p = (std::filesystem::temp_directory_path() / "velmor_pantalla_XXXXXX").string();
    if (::mkdtemp(p.data()) != nullptr) {
      dir_ = p;
      ::setenv("HOME", p.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (dir_ / ".config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (dir_ / ".local/share").c_str(), 1);
    }
  }
  HogarPropio(const HogarPropio&) = delete;
  HogarPropio& operator=(const HogarPropio&) = delete;
  ~HogarPropio() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool hecho() const { return !dir_.empty(); }

 private:
  std::filesystem::path dir_;
};

// The renderer's running totals, the re-present counters and the images
// presented, read at once.
struct Contadores {
  std::uint64_t renders = 0, mosaicos = 0, retenidos = 0, sin_render = 0, presentes = 0;
  static Contadores de(const Rt& rt) {
    const auto& t = rt.state->renderer->totals();
    return {t.renders, t.tiles_drawn, fendrix_ui::eventloop::perf::RETENIDOS.load(),
            fendrix_ui::eventloop::perf::CONSERVADOS.load(), fendrix_ui::eventloop::perf::PRESENTADOS.load()};
  }
};

// Runs the program until `dentro` returns, called once inside its first
// redraw after that frame is drawn (the pipelines and fonts warm); the
// window then closes.
inline void correr_dentro(const std::function<void(Rt&)>& dentro) {
  fendrix_ui::TraitsProduccion traits;
  velmor_app_fendrix::Velmor app;
  fendrix_ui::run_con(fendrix_ui::CrearBackend(&platform_window::create_sdl_backend), traits, app, nullptr,
                      std::function<void(Rt&)>([&](Rt& rt) {
                        rt.al_redibujar([&](Rt& r) {
                          fendrix_ui::eventloop::redraw::handle_redraw(r);
                          dentro(r);
                          r.al_redibujar([](Rt&) {});
                          r.handle.post_evento(fendrix_ui::UserEvent<velmor_app_fendrix::model::Msg>{
                              fendrix_ui::UserEvent<velmor_app_fendrix::model::Msg>::Exit{}});
                        });
                      }));
}

}  // namespace velmor_pantalla
