#include "velmor_app_fendrix/filechooser.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "filechooser_detalle.hpp"
#include "platform_async/process.hpp"
#include "platform_async/runtime.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_json/json.hpp"
#include "platform_xdg/xdg.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::filechooser {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrograma = "tesvar-filechooser";

// One chooser at a time: a second run waits here until the first has closed.
std::mutex g_una_a_la_vez;

// A fresh owner-only directory for one run's answer, made in the user's own
// runtime directory (else the temporary directory) and removed with whatever
// it holds when the run ends: no answer from an earlier run, nor one planted
// by someone else, nor a chooser's half-written temporary file can outlive it.
struct Respuesta {
  fs::path dir;
  fs::path file;
  explicit Respuesta(fs::path d) : dir(std::move(d)), file(dir / fmt::format("velmor-fc-{}.json", ::getpid())) {}
  Respuesta(const Respuesta&) = delete;
  Respuesta& operator=(const Respuesta&) = delete;
  ~Respuesta() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The runtime directory first, then the temporary one: a runtime directory
// that is full, or gone, leaves the temporary one. The last failure's text
// when neither takes it.
std::expected<std::unique_ptr<Respuesta>, std::string> lugar_de_respuesta() {
  std::vector<fs::path> bases;
  if (auto run = platform_xdg::private_runtime_dir()) bases.push_back(std::move(*run));
  bases.push_back(platform_xdg::temp_dir());
  std::string razon;
  for (const fs::path& base : bases) {
    std::string plantilla = (base / "velmor-fc-XXXXXX").string();
    if (::mkdtemp(plantilla.data()) != nullptr) return std::make_unique<Respuesta>(fs::path(plantilla));  // mode 0700
    razon = fmt::format("{}: {}", base.string(), std::error_code(errno, std::system_category()).message());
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
  platform_async::Command cmd(detail::programa(ec ? std::nullopt : std::optional<fs::path>(exe)));
  cmd.arg("--mode").arg(save_mode ? "save" : "open");
  cmd.arg("--title").arg(std::string(title));
  cmd.arg("--current-folder").arg(std::string(start_folder));
  if (suggested_name) cmd.arg("--current-name").arg(*suggested_name);
  if (filter) cmd.arg("--filter").arg(*filter);
  cmd.arg("--out").arg(respuesta->file.string());
  cmd.stdout_to(platform_async::Stdio::Inherit).stderr_to(platform_async::Stdio::Inherit);

  auto runtime = platform_async::Runtime::current_thread();
  if (!runtime) return {};
  auto child = platform_async::spawn(cmd);
  if (!child) {
    fmt::print(stderr, "{}\n", volka_localize::t("velmor-no-filechooser"));
    return {detail::Desenlace::SinPrograma, std::nullopt, {}};
  }
  {
    Abierto& a = abierto();
    const std::lock_guard<std::mutex> l(a.mu);
    if (a.terminado) return {detail::Desenlace::Terminado, std::nullopt, {}};
    a.grupo = child->id();
    a.dir = respuesta->dir;
  }
  // Only a chooser that ended well has answered: one that failed or was
  // killed may have left anything, or nothing, behind.
  const auto estado = runtime->block_on(child->wait());
  {
    Abierto& a = abierto();
    const std::lock_guard<std::mutex> l(a.mu);
    a.grupo = 0;
    if (a.terminado) return {detail::Desenlace::Terminado, std::nullopt, {}};
  }
  if (!estado || !estado->success()) return {};
  return leer_respuesta(respuesta->file);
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
