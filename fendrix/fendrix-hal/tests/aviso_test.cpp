// Notice writer: each case on real file descriptors runs the writer in a child
// process (tests/support/aviso_child.cc) whose standard output is a closed
// pipe or a file and whose standard error is a file that must stay empty.
#include "fendrix_hal/aviso.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fendrix_hal/aviso_testing.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace aviso = fendrix_hal::aviso;

std::string leer(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Resultado {
  int codigo = -1;
  std::string salida;   // the child's standard output when it was a file
  std::string errores;  // the child's standard error
};

// Runs the child with `modo`; its standard output is a file when
// `a_archivo`, else a pipe whose read end is closed before the child starts.
Resultado correr(const std::string& modo, bool a_archivo) {
  const fs::path dir = fs::temp_directory_path() /
                       ("fendrix-aviso-" + std::to_string(::getpid()) + "-" + modo);
  fs::create_directories(dir);
  const fs::path out = dir / "out", err = dir / "err";
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  int tubo[2] = {-1, -1};
  if (a_archivo) {
    posix_spawn_file_actions_addopen(&acciones, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  } else {
    EXPECT_EQ(::pipe(tubo), 0);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    posix_spawn_file_actions_addclose(&acciones, tubo[1]);
  }
  posix_spawn_file_actions_addopen(&acciones, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string programa = FENDRIX_HAL_AVISO_CHILD;
  char* args[] = {programa.data(), const_cast<char*>(modo.c_str()), nullptr};
  if (!a_archivo) ::close(tubo[0]);  // the reader is gone before the first notice
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, programa.c_str(), &acciones, nullptr, args, environ), 0);
  posix_spawn_file_actions_destroy(&acciones);
  if (!a_archivo) ::close(tubo[1]);
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  Resultado r;
  r.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  if (a_archivo) r.salida = leer(out);
  r.errores = leer(err);
  fs::remove_all(dir);
  return r;
}

TEST(Aviso, ClosedPipeMutesOnFirstNoticeAndFormatsOnce) {
  // Exit code 0: the child survived, was muted after the first notice, and
  // its counting argument was formatted once over three notices.
  const Resultado r = correr("pipe-cerrado", false);
  EXPECT_EQ(r.codigo, 0);
  EXPECT_EQ(r.errores, "");
}

TEST(Aviso, MutedWriterSendsNothingToTheCapture) {
  const Resultado r = correr("captura-tras-mudo", false);
  EXPECT_EQ(r.codigo, 0);
  EXPECT_EQ(r.errores, "");
}

TEST(Aviso, FileGetsWholeLinesFromEightThreads) {
  const Resultado r = correr("archivo", true);
  ASSERT_EQ(r.codigo, 0);
  EXPECT_EQ(r.errores, "");
  const std::string cabeza = "fendrix-hal: uno\nfendrix-hal: dos\ntres\n\n";
  ASSERT_EQ(r.salida.substr(0, cabeza.size()), cabeza);
  ASSERT_EQ(r.salida.back(), '\n');
  std::istringstream resto(r.salida.substr(cabeza.size()));
  std::map<int, int> siguiente;  // per thread, the next notice index expected
  std::string linea;
  int total = 0;
  while (std::getline(resto, linea)) {
    int h = -1, i = -1;
    char x[128] = {};
    const int campos = std::sscanf(linea.c_str(), "hilo %d aviso %d %127s", &h, &i, x);
    ASSERT_GE(campos, 2) << linea;
    const std::string esperada = "hilo " + std::to_string(h) + " aviso " + std::to_string(i) + " " +
                                 std::string(static_cast<std::size_t>(i % 97), 'x');
    ASSERT_EQ(linea, esperada);
    ASSERT_EQ(siguiente[h], i) << "thread " << h << " out of order";
    siguiente[h] = i + 1;
    ++total;
  }
  EXPECT_EQ(total, 8000);
  EXPECT_EQ(siguiente.size(), 8u);
}

TEST(Aviso, CaptureReceivesWholeLinesInOrder) {
  aviso::CapturaAvisos captura;
  aviso::escribir("fendrix-hal: {} de {}", 1, 2);
  aviso::escribir("fendrix-hal: con\nsalto");
  aviso::escribir("fendrix-hal: «{}»", "ñandú");
  EXPECT_EQ(captura.lineas(),
            (std::vector<std::string>{"fendrix-hal: 1 de 2", "fendrix-hal: con\nsalto",
                                      "fendrix-hal: «ñandú»"}));
  EXPECT_FALSE(aviso::enmudecido());
}

}  // namespace
