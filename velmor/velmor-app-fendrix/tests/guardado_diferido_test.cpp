// The interface state saved during a slider's drag: every step of the drag
// asks for a save, the disk sees at most one write per 250 ms, and the last
// value lands by itself, without anyone asking for it. The writes are
// counted by the kernel (inotify: each replacement renames a new file onto
// the name).
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "apoyo.hpp"
#include "platform_json/read.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace {

using namespace update_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace persist = velmor_app_fendrix::persist;
using Reloj = std::chrono::steady_clock;

// The renames onto velmor-ui.json seen so far in `dir`.
class Escrituras {
 public:
  explicit Escrituras(const fs::path& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO);
  }
  Escrituras(const Escrituras&) = delete;
  Escrituras& operator=(const Escrituras&) = delete;
  ~Escrituras() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool vigila() const { return fd_ >= 0; }
  int contar() {
    alignas(inotify_event) std::array<char, 8192> buf{};
    for (;;) {
      const ssize_t n = ::read(fd_, buf.data(), buf.size());
      if (n <= 0) return n_;
      for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf.data() + i);
        if (e->len > 0 && std::strcmp(e->name, persist::kUiFile.data()) == 0) ++n_;
        i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

 private:
  int fd_;
  int n_ = 0;
};

// The rotation the file holds now, read without the program's help.
std::optional<float> rotacion_en_disco(const fs::path& archivo) {
  auto s = platform_json::from_text<persist::UiState>(app_test::leer(archivo));
  if (!s) return std::nullopt;
  return s->cfg.rot_offset_deg;
}

TEST(GuardadoDiferido, AHundredStepDragWritesAtMostOncePerQuarterSecondAndLandsTheLastValue) {
  app_test::HogarTemporal home;
  fs::create_directories(home.cfg_dir());
  const fs::path archivo = home.cfg_dir() / persist::kUiFile;
  Escrituras escrituras(home.cfg_dir());
  ASSERT_TRUE(escrituras.vigila());
  auto [h, buzon] = handle_con_buzon();
  vm::Model m;
  m.estrellas_dirty = false;

  const auto t0 = Reloj::now();
  for (int i = 0; i < 100; ++i) {
    enviar(m, vm::msg::ChartRotate{0.75f}, h);
    std::this_thread::sleep_for(8ms);
  }
  const double arrastre_ms = std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
  const float ultimo = m.cfg.rot_offset_deg;
  ASSERT_NEAR(ultimo, 75.0f, 1e-3f);

  // The last step reaches the disk on its own.
  const auto limite = Reloj::now() + 10s;
  while (rotacion_en_disco(archivo) != ultimo && Reloj::now() < limite) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(rotacion_en_disco(archivo), ultimo);
  const int n = escrituras.contar();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 1 + static_cast<int>(arrastre_ms / 250.0)) << "over " << arrastre_ms << " ms";
}

// A change still waiting for its write is on disk once the program's end
// (or a read of the state) asks for it, at once.
TEST(GuardadoDiferido, APendingSaveIsWrittenWhenAskedFor) {
  app_test::HogarTemporal home;
  const fs::path archivo = home.cfg_dir() / persist::kUiFile;
  auto [h, buzon] = handle_con_buzon();
  vm::Model m;
  m.estrellas_dirty = false;
  enviar(m, vm::msg::ChartRotate{33.0f}, h);
  persist::vaciar_guardado_ui();
  EXPECT_EQ(rotacion_en_disco(archivo), 33.0f);
  enviar(m, vm::msg::ChartRotate{1.0f}, h);
  EXPECT_EQ(persist::load_ui_state().cfg.rot_offset_deg, 34.0f);
}

}  // namespace
