// Per-user directories from the environment and the passwd database.

#include "platform_xdg/xdg.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_xdg/detail/passwd_seam.hpp"

namespace platform_xdg {

namespace detail {

namespace {
PasswdHome g_passwd_home = &system_passwd_home;  // written by tests only, before use
}  // namespace

std::optional<std::string> system_passwd_home() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  if (found->pw_dir == nullptr || found->pw_dir[0] == '\0') return std::nullopt;
  return std::string(found->pw_dir);
}

void set_passwd_home(PasswdHome lookup) { g_passwd_home = lookup != nullptr ? lookup : &system_passwd_home; }

}  // namespace detail

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> absolute_variable(const char* name) {
  if (auto value = variable(name); value && std::filesystem::path(*value).is_absolute()) {
    return std::filesystem::path(*value);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> base_home(const char* name, const char* fallback) {
  if (auto value = absolute_variable(name)) return value;
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / fallback;
}

}  // namespace

std::optional<std::filesystem::path> home_dir() {
  if (auto home = variable("HOME")) return std::filesystem::path(*home);
  if (auto home = detail::g_passwd_home()) return std::filesystem::path(*home);
  return std::nullopt;
}

std::optional<std::filesystem::path> config_home() { return base_home("XDG_CONFIG_HOME", ".config"); }
std::optional<std::filesystem::path> data_home() { return base_home("XDG_DATA_HOME", ".local/share"); }
std::optional<std::filesystem::path> state_home() { return base_home("XDG_STATE_HOME", ".local/state"); }
std::optional<std::filesystem::path> runtime_dir() { return absolute_variable("XDG_RUNTIME_DIR"); }

std::filesystem::path temp_dir() { return absolute_variable("TMPDIR").value_or(std::filesystem::path("/tmp")); }

std::optional<std::filesystem::path> private_runtime_dir() {
  auto dir = runtime_dir();
  struct stat st {};
  if (!dir || ::lstat(dir->c_str(), &st) != 0) return std::nullopt;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return std::nullopt;
  return dir;
}

ProjectDirs project_dirs(std::string_view name) {
  const auto join = [name](std::optional<std::filesystem::path> home) -> std::optional<std::filesystem::path> {
    if (!home) return std::nullopt;
    return *home / name;
  };
  return {join(config_home()), join(data_home()), join(state_home())};
}

}  // namespace platform_xdg
