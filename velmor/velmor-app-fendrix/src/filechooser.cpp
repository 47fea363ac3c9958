#include "velmor_app_fendrix/filechooser.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <expected>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "detail/carpeta_en_uso.hpp"
#include "filechooser_detalle.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_json/json.hpp"
#include "platform_xdg/xdg.hpp"
#include "volka_localize/localize.hpp"

extern char** environ;

namespace velmor_app_fendrix::filechooser {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrograma = "tesvar-filechooser";

// One chooser at a time: a second run waits here until the first has closed.
std::mutex g_una_a_la_vez;

// The answer directories' names: the prefix and six random characters.
constexpr std::string_view kPrefijo = "velmor-fc-";
constexpr std::size_t kAzar = 6;

// A fresh owner-only directory for one run's answer, made in the first safe
// temporary base (the user's own runtime directory first) and removed with
// whatever it holds when the run ends: no answer from an earlier run, nor
// one planted by someone else, nor a chooser's half-written temporary file
// can outlive it. Held with a shared lock while the run lasts, so that a
// later start clears it away only once this process is gone.
struct Respuesta {
  fs::path dir;
  fs::path file;
  int cerrojo;
  Respuesta(fs::path d, int fd)
      : dir(std::move(d)), file(dir / fmt::format("velmor-fc-{}.json", ::getpid())), cerrojo(fd) {}
  Respuesta(const Respuesta&) = delete;
  Respuesta& operator=(const Respuesta&) = delete;
  ~Respuesta() {
    std::error_code ec;
    fs::remove_all(dir, ec);
    ::close(cerrojo);
  }
};

// The safe bases in order: a runtime directory that is full, or gone,
// leaves the next one. Where none is safe, each place and why; where none
// takes the directory, the last failure's text.
std::expected<std::unique_ptr<Respuesta>, std::string> lugar_de_respuesta() {
  const auto bases = platform_xdg::temp_bases();
  if (!bases) return std::unexpected(bases.error());
  std::string razon;
  for (const platform_xdg::TempBase& base : *bases) {
    // A directory cleared away by another start before it was held: another.
    for (int intento = 0; intento < 8; ++intento) {
      std::string plantilla = (base.dir / (std::string(kPrefijo) + std::string(kAzar, 'X'))).string();
      if (::mkdtemp(plantilla.data()) == nullptr) {  // mode 0700
        razon = fmt::format("{}: {}", base.dir.string(), std::error_code(errno, std::system_category()).message());
        break;
      }
      if (const int fd = velmor_app_fendrix::detail::carpeta_en_uso::tomar(plantilla); fd >= 0)
        return std::make_unique<Respuesta>(fs::path(plantilla), fd);
      razon = fmt::format("{}: cleared away before it was held", plantilla);
    }
  }
  return std::unexpected(std::move(razon));
}

// The chooser running now, if any, for the program's end: its process group
// (its own) and its answer's directory. Never destroyed, as it is read while
// the program exits.
struct Abierto {
  std::mutex mu;
  pid_t grupo = 0;
  fs::path dir;
  bool terminado = false;  // ended with the program: nothing left to answer
};

Abierto& abierto() {
  static auto* a = new Abierto;
  return *a;
}

// A file's name holds at most NAME_MAX bytes: a longer suggestion could
// never be saved under, and one past the 128 KiB the kernel takes for one
// argument would keep the chooser from starting at all. Cut at a character
// boundary, a short extension (".json") kept.
std::string recortado(std::string nombre) {
  constexpr std::size_t kMax = NAME_MAX;
  if (nombre.size() <= kMax) return nombre;
  std::string extension;
  if (const std::size_t punto = nombre.rfind('.'); punto != std::string::npos && punto > 0 && nombre.size() - punto <= 16)
    extension = nombre.substr(punto);
  std::size_t corte = kMax - extension.size();
  while (corte > 0 && (static_cast<unsigned char>(nombre[corte]) & 0xC0) == 0x80) --corte;
  nombre.resize(corte);
  return nombre + extension;
}

// The path execve wants: a name with a slash as it is, a bare one looked up
// along PATH as execvp would (glibc's "/bin:/usr/bin" without one), here
// before fork, as only async-signal-safe calls may follow it.
std::optional<std::string> buscar(const std::string& programa) {
  if (programa.find('/') != std::string::npos) return programa;
  const char* variable = std::getenv("PATH");
  const std::string_view path = variable != nullptr ? variable : "/bin:/usr/bin";
  for (std::size_t inicio = 0; inicio <= path.size();) {
    std::size_t fin = path.find(':', inicio);
    if (fin == std::string_view::npos) fin = path.size();
    const std::string_view dir = path.substr(inicio, fin - inicio);
    const std::string candidato = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + programa;
    struct stat st {};
    if (::stat(candidato.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidato.c_str(), X_OK) == 0)
      return candidato;
    inicio = fin + 1;
  }
  return std::nullopt;
}

// Starts the chooser in a process group of its own, standard input the null
// device, output and error ours, every signal at its default and none
// blocked, no descriptor but 0, 1 and 2 passed on. The child asks the kernel
// to kill it when the thread that started it goes (this one waits for it,
// so: when the program goes, however it ends: a crash, SIGKILL, the OOM
// killer), and ends at once if that has already happened before it asked.
// The pid, or exec's errno.
std::expected<pid_t, int> lanzar(const std::string& programa, const std::vector<std::string>& args) {
  const auto ruta = buscar(programa);
  if (!ruta) return std::unexpected(ENOENT);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(programa.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int aviso[2];
  if (::pipe2(aviso, O_CLOEXEC) != 0) return std::unexpected(errno);
  const pid_t padre = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    ::close(aviso[0]);
    ::close(aviso[1]);
    return std::unexpected(e);
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != padre) ::_exit(127);
    struct sigaction por_defecto {};
    por_defecto.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &por_defecto, nullptr);
    sigset_t ninguna;
    ::sigemptyset(&ninguna);
    ::sigprocmask(SIG_SETMASK, &ninguna, nullptr);
    if (const int nulo = ::open("/dev/null", O_RDONLY); nulo > 0) {
      ::dup2(nulo, 0);
      ::close(nulo);
    }
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(ruta->c_str(), argv.data(), environ);
    const int e = errno;
    [[maybe_unused]] const ssize_t n = ::write(aviso[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(aviso[1]);
  int e = 0;
  ssize_t n = 0;
  while ((n = ::read(aviso[0], &e, sizeof e)) < 0 && errno == EINTR) {
  }
  ::close(aviso[0]);
  if (n != static_cast<ssize_t>(sizeof e)) return pid;  // the pipe closed at exec
  int estado = 0;
  while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  return std::unexpected(e);
}

// The chooser's exit: true when it ended with status 0.
bool esperar(pid_t pid) {
  int estado = 0;
  pid_t r = 0;
  while ((r = ::waitpid(pid, &estado, 0)) < 0 && errno == EINTR) {
  }
  return r == pid && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int valor_hex(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

detail::Resultado leer_respuesta(const fs::path& file) {
  using detail::Desenlace;
  const detail::Resultado sin_respuesta{Desenlace::SinRespuesta, std::nullopt, {}};
  auto bytes = platform_atomic_file::read_whole(file);
  if (!bytes) return sin_respuesta;
  auto v = platform_json::parse(*bytes);
  if (!v) return sin_respuesta;
  const auto* obj = v->get<platform_json::Value::Object>();
  if (obj == nullptr) return sin_respuesta;
  const platform_json::Value* response = nullptr;
  const platform_json::Value* uris = nullptr;
  for (const auto& m : *obj) {
    if (m.key == "response") response = &m.value;
    if (m.key == "uris") uris = &m.value;
  }
  // Only the integer 0 is a choice: not 0.0, not "0"; another integer is a cancel.
  if (response == nullptr || response->kind() != platform_json::Value::Kind::Integer) return sin_respuesta;
  if (*response->get<std::int64_t>() != 0) return {Desenlace::Nada, std::nullopt, {}};
  const auto* list = uris != nullptr ? uris->get<platform_json::Value::Array>() : nullptr;
  if (list == nullptr) return sin_respuesta;
  for (const auto& e : *list)
    if (const auto* s = e.get<std::string>()) {
      auto ruta = uri_to_path(*s);
      if (!ruta) return sin_respuesta;
      return {Desenlace::Elegido, std::move(ruta), {}};
    }
  return sin_respuesta;
}

}  // namespace

namespace detail {
std::string programa(const std::optional<fs::path>& exe) {
  if (exe && exe->has_parent_path()) {
    const fs::path beside = exe->parent_path() / kPrograma;
    std::error_code ec;
    (void)fs::symlink_status(beside, ec);
    if (!ec) return beside.string();
  }
  return std::string(kPrograma);
}
}  // namespace detail

detail::Resultado detail::ejecutar(bool save_mode, std::string_view start_folder, std::string_view title,
                                   const std::optional<std::string>& suggested_name,
                                   const std::optional<std::string>& filter) {
  const std::lock_guard<std::mutex> una(g_una_a_la_vez);
  auto lugar = lugar_de_respuesta();
  if (!lugar) return {detail::Desenlace::SinLugar, std::nullopt, std::move(lugar.error())};
  auto& respuesta = *lugar;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const std::string programa = detail::programa(ec ? std::nullopt : std::optional<fs::path>(exe));
  std::vector<std::string> args = {"--mode", save_mode ? "save" : "open", "--title", std::string(title),
                                   "--current-folder", std::string(start_folder)};
  if (suggested_name) {
    args.emplace_back("--current-name");
    args.push_back(recortado(*suggested_name));
  }
  if (filter) {
    args.emplace_back("--filter");
    args.push_back(*filter);
  }
  args.emplace_back("--out");
  args.push_back(respuesta->file.string());

  const auto child = lanzar(programa, args);
  if (!child) {
    fmt::print(stderr, "{}\n", volka_localize::t("velmor-no-filechooser"));
    return {detail::Desenlace::SinPrograma, std::nullopt, {}};
  }
  {
    Abierto& a = abierto();
    const std::lock_guard<std::mutex> l(a.mu);
    if (a.terminado) {
      ::kill(-*child, SIGKILL);
      (void)esperar(*child);
      return {detail::Desenlace::Terminado, std::nullopt, {}};
    }
    a.grupo = *child;
    a.dir = respuesta->dir;
  }
  // Only a chooser that ended well has answered: one that failed or was
  // killed may have left anything, or nothing, behind.
  const bool bien = esperar(*child);
  {
    Abierto& a = abierto();
    const std::lock_guard<std::mutex> l(a.mu);
    a.grupo = 0;
    if (a.terminado) return {detail::Desenlace::Terminado, std::nullopt, {}};
  }
  if (!bien) return {};
  return leer_respuesta(respuesta->file);
}

void remove_stale_answer_dirs() {
  const auto bases = platform_xdg::temp_bases();
  if (!bases) return;
  for (const platform_xdg::TempBase& base : *bases)
    velmor_app_fendrix::detail::carpeta_en_uso::quitar_viejos(base.dir, kPrefijo, kAzar);
}

void end_open_chooser() {
  Abierto& a = abierto();
  const std::lock_guard<std::mutex> l(a.mu);
  a.terminado = true;
  if (a.grupo == 0) return;
  ::kill(-a.grupo, SIGKILL);
  std::error_code ec;
  fs::remove_all(a.dir, ec);
  a.grupo = 0;
}

namespace {

int g_aviso_de_fin[2] = {-1, -1};

void al_recibir_fin(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_aviso_de_fin[1], &byte, 1);
}

}  // namespace

void end_chooser_on_sigterm() {
  if (g_aviso_de_fin[0] >= 0 || ::pipe2(g_aviso_de_fin, O_CLOEXEC) != 0) return;
  // The handler only wakes this thread: what ending a chooser takes (a lock,
  // a directory walk) is not for a signal handler. Then the signal's own
  // action, so that the program still ends as SIGTERM ends it.
  try {
    std::thread([] {
      char byte = 0;
      while (::read(g_aviso_de_fin[0], &byte, 1) < 0 && errno == EINTR) {
      }
      end_open_chooser();
      ::signal(SIGTERM, SIG_DFL);
      ::raise(SIGTERM);
    }).detach();
  } catch (const std::system_error&) {
    return;  // no thread: SIGTERM keeps its default action
  }
  struct sigaction accion {};
  accion.sa_handler = al_recibir_fin;
  accion.sa_flags = SA_RESTART;
  ::sigemptyset(&accion.sa_mask);
  ::sigaction(SIGTERM, &accion, nullptr);
}

std::optional<fs::path> run(bool save_mode, std::string_view start_folder, std::string_view title,
                            const std::optional<std::string>& suggested_name,
                            const std::optional<std::string>& filter) {
  return detail::ejecutar(save_mode, start_folder, title, suggested_name, filter).ruta;
}

std::optional<fs::path> open_file(std::string_view start_folder, std::string_view title,
                                  const std::optional<std::string>& filter) {
  return run(false, start_folder, title, std::nullopt, filter);
}

std::optional<fs::path> save_file(std::string_view start_folder, std::string_view title,
                                  std::string_view suggested_name, const std::optional<std::string>& filter) {
  return run(true, start_folder, title, std::string(suggested_name), filter);
}

std::optional<fs::path> uri_to_path(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (!uri.starts_with(kScheme)) return std::nullopt;
  std::string_view rest = uri.substr(kScheme.size());
  // The authority: empty, or RFC 8089's name of the local host. Any other
  // host is another machine's file, never a path here.
  if (rest.starts_with("localhost/")) rest.remove_prefix(9);
  if (!rest.starts_with('/')) return std::nullopt;
  std::string bytes;
  bytes.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) && hex(rest[i + 2])) {
      bytes.push_back(static_cast<char>(valor_hex(rest[i + 1]) * 16 + valor_hex(rest[i + 2])));
      i += 2;
    } else {
      bytes.push_back(rest[i]);
    }
    // A NUL would end the path early for every system call that gets it.
    if (bytes.back() == '\0') return std::nullopt;
  }
  // The bytes as they are: Linux names need not be UTF-8.
  return fs::path(std::move(bytes));
}

}  // namespace velmor_app_fendrix::filechooser
