// SystemClipboard against the real X clipboard of an Xvfb server, read and
// written by xclip. SDL answers xclip's selection requests from its event
// loop, so the test pumps SDL events for as long as xclip runs.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fendrix_clipboard/system_clipboard.hpp"

extern char** environ;

namespace {

using Reloj = std::chrono::steady_clock;
using fendrix_clipboard::SystemClipboard;

struct Hijo {
  pid_t pid = -1;
  int entrada = -1;  // write end of the child's standard input, or -1
  int salida = -1;   // read end of the child's standard output, or -1
};

Hijo lanzar(std::vector<std::string> args, bool con_entrada) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (con_entrada) {
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
  }
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t a;
  posix_spawn_file_actions_init(&a);
  if (con_entrada) posix_spawn_file_actions_adddup2(&a, in[0], 0);
  posix_spawn_file_actions_adddup2(&a, out[1], 1);
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  Hijo h;
  EXPECT_EQ(posix_spawnp(&h.pid, argv[0], &a, nullptr, argv.data(), environ), 0) << "xclip missing?";
  posix_spawn_file_actions_destroy(&a);
  if (con_entrada) {
    ::close(in[0]);
    h.entrada = in[1];
  }
  ::close(out[1]);
  h.salida = out[0];
  ::fcntl(h.salida, F_SETFL, O_NONBLOCK);
  return h;
}

// Pumps SDL events until the child exits (or 30 s pass), collecting its output.
std::optional<std::string> esperar(Hijo& h) {
  std::string texto;
  const auto fin = Reloj::now() + std::chrono::seconds(30);
  while (Reloj::now() < fin) {
    SDL_PumpEvents();
    char buf[4096];
    ssize_t n;
    while ((n = ::read(h.salida, buf, sizeof buf)) > 0) texto.append(buf, static_cast<std::size_t>(n));
    int estado = 0;
    if (::waitpid(h.pid, &estado, WNOHANG) == h.pid) {
      while ((n = ::read(h.salida, buf, sizeof buf)) > 0) texto.append(buf, static_cast<std::size_t>(n));
      ::close(h.salida);
      if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0) return texto;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(h.pid, SIGKILL);
  ::waitpid(h.pid, nullptr, 0);
  ADD_FAILURE() << "xclip did not finish";
  return std::nullopt;
}

std::optional<std::string> xclip_salida(const std::string& target = "") {
  // SDL takes the clipboard with a request that waits in Xlib's buffer until
  // its events are next pumped; xclip, started first, could ask the server
  // before it arrived and find no owner.
  SDL_PumpEvents();
  std::vector<std::string> args{"xclip", "-selection", "clipboard", "-o"};
  if (!target.empty()) args.insert(args.end(), {"-t", target});
  Hijo h = lanzar(args, false);
  return esperar(h);
}

// xclip -i -quiet stays in the foreground serving the selection until killed.
Hijo xclip_entrada(const std::string& bytes, const std::string& target) {
  std::vector<std::string> args{"xclip", "-selection", "clipboard", "-i", "-quiet"};
  if (!target.empty()) args.insert(args.end(), {"-t", target});
  Hijo h = lanzar(args, true);
  EXPECT_EQ(::write(h.entrada, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(h.entrada);
  return h;
}

void terminar(Hijo& h) {
  ::kill(h.pid, SIGTERM);
  ::waitpid(h.pid, nullptr, 0);
  ::close(h.salida);
}

class XClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("WAYLAND_DISPLAY");
    clip_ = SystemClipboard::create();
    ASSERT_TRUE(clip_->available());
  }
  std::optional<SystemClipboard> clip_;
};

TEST_F(XClipboard, SetTextIsWhatXclipPrints) {
  clip_->set("Sol en ♈ — ñandú");
  EXPECT_EQ(xclip_salida(), "Sol en ♈ — ñandú");
}

TEST_F(XClipboard, TextPlacedByXclipIsWhatGetReturns) {
  Hijo h = xclip_entrada("Luna", "");
  std::optional<std::string> leido;
  const auto fin = Reloj::now() + std::chrono::seconds(30);
  while (Reloj::now() < fin && leido != "Luna") {
    leido = clip_->get();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  terminar(h);
  EXPECT_EQ(leido, "Luna");
}

TEST_F(XClipboard, AnImageOnlyClipboardGivesNoText) {
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  Hijo h = xclip_entrada(png, "image/png");
  // Wait until xclip owns the selection: its target list names image/png.
  bool suyo = false;
  const auto fin = Reloj::now() + std::chrono::seconds(30);
  while (Reloj::now() < fin && !suyo) {
    suyo = xclip_salida("TARGETS").value_or("").find("image/png") != std::string::npos;
  }
  ASSERT_TRUE(suyo);
  EXPECT_EQ(clip_->get(), std::nullopt);
  terminar(h);
}

TEST_F(XClipboard, EmptyTextIsPassedOn) {
  clip_->set("algo");
  ASSERT_EQ(xclip_salida(), "algo");
  clip_->set("");
  EXPECT_EQ(xclip_salida(), "");
  EXPECT_EQ(clip_->get(), std::nullopt);
}

TEST_F(XClipboard, CopiesShareTheHandle) {
  std::optional<SystemClipboard> copia = *clip_;
  clip_.reset();
  ASSERT_TRUE(copia->available());
  copia->set("Venus");
  EXPECT_EQ(xclip_salida(), "Venus");
}

}  // namespace
