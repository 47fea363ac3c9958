#include "persist/archivos.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <expected>
#include <mutex>
#include <utility>
#include <system_error>

#include <fmt/format.h>

#include "mivo_config/layers.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_unicode/utf8.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace velmor_app_fendrix::persist {

namespace fs = std::filesystem;
namespace pj = platform_json;
using platform_base::debug_quote;

namespace {

// The one notice waiting for the status line. Written by the loads and saves
// of this module (the interface-state saves run on their writer thread);
// read and cleared by tomar_aviso(), which the update frame and start-up
// call. Behind its lock.
std::mutex g_aviso_lock;
std::optional<std::string> g_aviso;

void poner_aviso(std::string texto) {
  const std::lock_guard<std::mutex> l(g_aviso_lock);
  g_aviso = std::move(texto);
}

// The bytes the last successful save_chart_to_disk wrote; compared by
// chart_file_is_own_write() for the watcher. Main thread only.
std::optional<std::string> g_chart_propio;

// What a file of the module is, for its messages.
struct Archivo {
  std::string_view area;    // "ui-state", "chart-file"
  std::string_view nombre;  // "velmor-ui.json", "velmor-chart.json"
};
constexpr Archivo kArchivoUi{"ui-state", kUiFile};
constexpr Archivo kArchivoChart{"chart-file", kChartFile};

std::string quoted(const fs::path& p) { return debug_quote(p.string()); }

// yyyymmddThhmmssZ, now.
std::string marca_utc() {
  const time_t t = ::time(nullptr);
  struct tm u {};
  ::gmtime_r(&t, &u);
  char buf[32];
  const std::size_t n = ::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &u);
  return std::string(buf, n);
}

// Renames `path` to "<path>.ilegible-<time>", then "-2", "-3", … when that
// name is taken; never over an existing entry.
std::expected<fs::path, std::error_code> apartar(const fs::path& path) {
  const std::string base = path.string() + ".ilegible-" + marca_utc();
  for (int n = 1; n <= 10'000; ++n) {
    const std::string dest = n == 1 ? base : fmt::format("{}-{}", base, n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) return fs::path(dest);
    if (errno != EEXIST) return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

// The file at `path` may be replaced: absent, or reading as its record (or
// the placeholder when `placeholder` is set). Anything else is renamed aside
// first; false when that failed, and then nothing may be written.
template <class Record>
bool despejar(const fs::path& path, const Archivo& a, bool placeholder) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return true;
  if (auto viejo = platform_atomic_file::read_whole(path)) {
    if (placeholder && *viejo == "{}") return true;
    if (pj::from_text<Record>(*viejo)) return true;
  }
  auto nuevo = apartar(path);
  if (!nuevo) {
    fmt::print(stderr, "velmor · {}: ilegible, no se pudo apartar {}: {}\n", a.area, quoted(path),
               nuevo.error().message());
    return false;
  }
  fmt::print(stderr, "velmor · {}: ilegible, apartado como {}\n", a.area, quoted(*nuevo));
  poner_aviso(fmt::format("{} ilegible: guardado aparte como {}", a.nombre, nuevo->filename().string()));
  return true;
}

template <class Record>
bool guardar(const detail::Dir& dir, const Archivo& a, const Record& record, bool placeholder,
             std::string* escrito = nullptr) {
  if (!dir) return false;
  std::error_code ec;
  fs::create_directories(*dir, ec);  // a failure shows in the write below
  const fs::path path = *dir / a.nombre;
  const std::string bytes = pj::to_pretty(record);
  if (!despejar<Record>(path, a, placeholder)) return false;
  if (auto r = platform_atomic_file::replace_whole(path, bytes); !r) {
    fmt::print(stderr, "velmor · {}: write fallido {}: {}\n", a.area, quoted(path), r.error().message());
    return false;
  }
  if (escrito != nullptr) *escrito = bytes;
  return true;
}

// The record in `path`, or none: silently when the file cannot be read, with
// the parse line (and, for the application's two files, the notice) when it
// does not read as the record.
template <class Record, class Informe>
std::optional<Record> cargar(const fs::path& path, Informe&& informe) {
  auto bytes = platform_atomic_file::read_whole(path);
  if (!bytes) return std::nullopt;
  auto r = pj::from_text<Record>(*bytes);
  if (!r) {
    informe(*bytes, pj::display(r.error()));
    return std::nullopt;
  }
  return std::move(*r);
}

// A 32-bit float that is not finite is saved as its default: the reader
// takes no null for a float, and one such value would lose the whole file.
void finito_o(float& x, float por_defecto) {
  if (!std::isfinite(x)) x = por_defecto;
}

}  // namespace

namespace detail {

UiState load_ui_state(const Dir& dir) {
  if (!dir) return UiState::default_();
  const fs::path path = *dir / kUiFile;
  auto s = cargar<UiState>(path, [&](const std::string&, const std::string& error) {
    fmt::print(stderr, "velmor · ui-state: no se pudo parsear {}: {}\n", quoted(path), error);
    poner_aviso(fmt::format("{} ilegible: {}", kUiFile, error));
  });
  return s ? std::move(*s) : UiState::default_();
}

void save_ui_state(const Dir& dir, const UiState& state) {
  const UiState d = UiState::default_();
  UiState s = state;
  finito_o(s.nav_w, d.nav_w);
  finito_o(s.tools_w, d.tools_w);
  finito_o(s.sphere_yaw, d.sphere_yaw);
  finito_o(s.sphere_pitch, d.sphere_pitch);
  finito_o(s.cfg.rot_offset_deg, d.cfg.rot_offset_deg);
  guardar(dir, kArchivoUi, s, false);
}

void save_chart_to_disk(const Dir& dir, const velmor_model::Chart& chart) {
  std::string escrito;
  if (guardar(dir, kArchivoChart, ChartFile::from(chart), true, &escrito)) g_chart_propio = std::move(escrito);
}

std::optional<velmor_model::Chart> load_chart_from_disk(const Dir& dir) {
  if (!dir) return std::nullopt;
  const fs::path path = *dir / kChartFile;
  auto f = cargar<ChartFile>(path, [&](const std::string& bytes, const std::string& error) {
    fmt::print(stderr, "velmor · chart-file: no se pudo parsear {}: {}\n", quoted(path), error);
    // The watcher's own placeholder is no one's edit gone wrong.
    if (bytes != "{}") poner_aviso(fmt::format("{} ilegible: {}", kChartFile, error));
  });
  if (!f) return std::nullopt;
  return std::move(*f).into_chart();
}

std::vector<std::string> list_cards(const Dir& dir) {
  std::vector<std::string> names;
  if (!dir) return names;
  std::error_code ec;
  fs::directory_iterator it(*dir / kCardsDir, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (p.extension().string() != ".json") continue;  // ".json" alone has no extension
    std::string stem = p.stem().string();
    if (!platform_unicode::is_well_formed_utf8(stem)) continue;
    names.push_back(std::move(stem));
  }
  std::sort(names.begin(), names.end());  // char_traits<char> compares bytes as unsigned
  return names;
}

std::optional<velmor_model::Chart> load_card(const Dir& dir, std::string_view name) {
  if (!dir) return std::nullopt;
  const fs::path path = *dir / kCardsDir / (std::string(name) + ".json");
  auto f = cargar<ChartFile>(path, [&](const std::string&, const std::string& error) {
    fmt::print(stderr, "velmor · load_card({}): {}\n", name, error);
  });
  if (!f) return std::nullopt;
  return std::move(*f).into_chart();
}

}  // namespace detail

UiState load_ui_state() {
  vaciar_guardado_ui();  // what this process saved last is what it reads
  return detail::load_ui_state(mivo_config::config_dir());
}
void save_ui_state(const UiState& state) {
  vaciar_guardado_ui();  // an older pending state never lands after this one
  detail::save_ui_state(mivo_config::config_dir(), state);
}
void guardar_ui_pronto(const UiState& state) { detail::guardar_ui_pronto(mivo_config::config_dir(), state); }
void save_chart_to_disk(const velmor_model::Chart& chart) {
  detail::save_chart_to_disk(mivo_config::config_dir(), chart);
}
std::optional<velmor_model::Chart> load_chart_from_disk() {
  return detail::load_chart_from_disk(mivo_config::config_dir());
}
std::vector<std::string> list_cards() { return detail::list_cards(mivo_config::config_dir()); }
std::optional<velmor_model::Chart> load_card(std::string_view name) {
  return detail::load_card(mivo_config::config_dir(), name);
}

std::optional<std::string> tomar_aviso() {
  const std::lock_guard<std::mutex> l(g_aviso_lock);
  return std::exchange(g_aviso, std::nullopt);
}

bool chart_file_is_own_write() {
  if (!g_chart_propio) return false;
  const auto dir = mivo_config::config_dir();
  if (!dir) return false;
  auto bytes = platform_atomic_file::read_whole(*dir / kChartFile);
  return bytes && *bytes == *g_chart_propio;
}

}  // namespace velmor_app_fendrix::persist
