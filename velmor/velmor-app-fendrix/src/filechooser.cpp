#include "velmor_app_fendrix/filechooser.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <system_error>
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

std::unique_ptr<Respuesta> lugar_de_respuesta() {
  const fs::path base = platform_xdg::private_runtime_dir().value_or(platform_xdg::temp_dir());
  std::string plantilla = (base / "velmor-fc-XXXXXX").string();
  if (::mkdtemp(plantilla.data()) == nullptr) return nullptr;  // mode 0700
  return std::make_unique<Respuesta>(fs::path(plantilla));
}

bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int valor_hex(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

detail::Resultado leer_respuesta(const fs::path& file) {
  using detail::Desenlace;
  const detail::Resultado sin_respuesta{Desenlace::SinRespuesta, std::nullopt};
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
  if (*response->get<std::int64_t>() != 0) return {Desenlace::Nada, std::nullopt};
  const auto* list = uris != nullptr ? uris->get<platform_json::Value::Array>() : nullptr;
  if (list == nullptr) return sin_respuesta;
  for (const auto& e : *list)
    if (const auto* s = e.get<std::string>()) {
      auto ruta = uri_to_path(*s);
      if (!ruta) return sin_respuesta;
      return {Desenlace::Elegido, std::move(ruta)};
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
  auto respuesta = lugar_de_respuesta();
  if (!respuesta) return {};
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
    return {detail::Desenlace::SinPrograma, std::nullopt};
  }
  // Only a chooser that ended well has answered: one that failed or was
  // killed may have left anything, or nothing, behind.
  const auto estado = runtime->block_on(child->wait());
  if (!estado || !estado->success()) return {};
  return leer_respuesta(respuesta->file);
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
