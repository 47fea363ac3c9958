#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "detail/seams.hpp"
#include "platform_xdg/xdg.hpp"

namespace ia_latido::detail {

namespace fs = std::filesystem;

namespace {
// The clock and the process file system in use. Written only by tests before
// the calls they make; read by every announcement, close and read.
std::mutex g_m;
std::function<std::uint64_t()> g_reloj;
fs::path g_proc = "/proc";

std::uint64_t reloj_del_sistema() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
  return us < 0 ? 0 : static_cast<std::uint64_t>(us);
}
}  // namespace

void usar_reloj(std::function<std::uint64_t()> reloj) {
  std::lock_guard lk(g_m);
  g_reloj = std::move(reloj);
}

std::uint64_t ahora_us() {
  std::function<std::uint64_t()> r;
  {
    std::lock_guard lk(g_m);
    r = g_reloj;
  }
  return r ? r() : reloj_del_sistema();
}

void usar_proc(fs::path proc) {
  std::lock_guard lk(g_m);
  g_proc = std::move(proc);
}

fs::path proc() {
  std::lock_guard lk(g_m);
  return g_proc;
}

std::string_view primera_linea(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The program's one rule for a directory of the user's own, and no parent on
// the way that another user could rename it out of.
bool directorio_fiable(const fs::path& dir) { return platform_xdg::is_private_dir(dir) && platform_xdg::is_temp_base(dir); }

namespace {
// Each missing level made 0700 as well: a beacon's parents are no one
// else's to enter either.
void crear_privado(const fs::path& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0 || errno != ENOENT) return;
  if (const fs::path padre = dir.parent_path(); !padre.empty() && padre != dir) crear_privado(padre);
  ::mkdir(dir.c_str(), 0700);
}
}  // namespace

bool preparar_directorio(const fs::path& dir) {
  crear_privado(dir);
  return directorio_fiable(dir);
}

}  // namespace ia_latido::detail
