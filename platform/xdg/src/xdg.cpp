// Per-user directories from the environment and the passwd database.

#include "platform_xdg/xdg.hpp"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_xdg/detail/passwd_seam.hpp"

namespace platform_xdg {

namespace detail {

namespace {
// home_dir calls this pointer without a null check, so it must hold a function at all times; it
// starts with the system lookup and set_passwd_home keeps the rule.
PasswdHome g_passwd_home = &system_passwd_home;  // written by tests only, before use
std::optional<std::filesystem::path> g_temp_fallback;  // likewise
}  // namespace

// An error, a user with no entry and an entry with an empty home field are one answer to the
// caller: no value.
std::optional<std::string> system_passwd_home() {
  // sysconf gives -1 when the system states no limit; the vector then gets 16384 bytes instead of
  // a negative size.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry and reports that through a null found, so
  // both results are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  if (found->pw_dir == nullptr || found->pw_dir[0] == '\0') return std::nullopt;
  // The fields of the entry point into buffer, which dies on return, so the home is copied out.
  return std::string(found->pw_dir);
}

// Null puts the system lookup back, which is how a test undoes its own setting.
void set_passwd_home(PasswdHome lookup) { g_passwd_home = lookup != nullptr ? lookup : &system_passwd_home; }

void set_temp_fallback(std::optional<std::filesystem::path> root) { g_temp_fallback = std::move(root); }

}  // namespace detail

namespace {

// An empty variable counts as unset. The value is copied because a later setenv may invalidate
// getenv's pointer.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  return std::string(value);
}

// A relative value is dropped as if the variable were unset: "rel/c" gives no value, "/c" gives
// /c.
std::optional<std::filesystem::path> absolute_variable(const char* name) {
  if (auto value = variable(name); value && std::filesystem::path(*value).is_absolute()) {
    return std::filesystem::path(*value);
  }
  return std::nullopt;
}

// The home is looked up only after the variable has failed, so an absolute XDG variable works even
// for a user with no home. With HOME=/h and the variable unset, ".config" gives /h/.config.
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
// There is no fallback under the home here: unset, empty or relative means none.
std::optional<std::filesystem::path> runtime_dir() { return absolute_variable("XDG_RUNTIME_DIR"); }

std::filesystem::path temp_dir() {
  if (auto dir = absolute_variable("TMPDIR")) return *dir;
  return detail::g_temp_fallback.value_or(std::filesystem::path("/tmp"));
}

namespace {

// `path` without trailing separators and "." components: "/run/u/" and
// "/run/u/." both name /run/u, and lstat then sees its last component itself
// (a final link before a "/" would be followed).
std::filesystem::path without_dots(const std::filesystem::path& path) {
  std::filesystem::path out;
  // A trailing slash is iterated as an empty last component, hence the empty test. The root "/" is
  // a component of its own and is kept, so an absolute path stays absolute; ".." is kept too. A
  // path of "." alone comes out empty.
  for (const auto& part : path)
    if (!part.empty() && part != ".") out /= part;
  return out;
}

}  // namespace

bool is_private_dir(const std::filesystem::path& path) {
  const std::filesystem::path clean = without_dots(path);
  // With no components the loop below would not run and st would stay zeroed, which reads as owner
  // 0 with no mode bits and would pass for root.
  if (clean.empty()) return false;
  // Each component in turn: a link anywhere on the way would let whoever
  // may change it point the whole path elsewhere.
  std::filesystem::path walked;
  // Declared outside the loop so that afterwards it still describes the last component, the one
  // whose owner and mode are judged.
  struct stat st {};
  for (const auto& part : clean) {
    walked /= part;
    if (::lstat(walked.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  // 077 covers every group and other bit: 0755 leaves 055 and fails, 0700 leaves 0 and passes.
  return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// No value means the directory is taken; otherwise the text names the first component from the
// root that breaks a rule.
std::optional<std::string> temp_base_refusal(const std::filesystem::path& path) {
  if (!path.is_absolute()) return "\"" + path.string() + "\" is not an absolute path";
  const std::filesystem::path clean = without_dots(path);
  const uid_t me = ::geteuid();
  std::filesystem::path walked;
  for (auto part = clean.begin(); part != clean.end(); ++part) {
    walked /= *part;
    const bool last = std::next(part) == clean.end();
    // The component at fault, and the directory asked about when that is
    // one of its parents.
    const auto refused = [&](const std::string& why) {
      std::string text = walked.string() + " " + why;
      if (!last) text += " (on the way to " + clean.string() + ")";
      return text;
    };
    struct stat st {};
    if (::lstat(walked.c_str(), &st) != 0) {
      // Saved at once, because building the message may make calls that change errno.
      const int error = errno;
      if (error == ENOENT) return refused("does not exist");
      return refused("cannot be looked at: " + std::error_code(error, std::system_category()).message());
    }
    if (S_ISLNK(st.st_mode)) return refused("is a symbolic link");
    if (!S_ISDIR(st.st_mode)) return refused("is not a directory");
    // A root-owned directory passes on the way, but as the last component it must be sticky. For
    // an ordinary user, root's /tmp with 01777 is taken, while a root directory with 0755 is
    // refused itself yet may lead to one of the user's own.
    const bool sticky = (st.st_mode & S_ISVTX) != 0;
    const bool open = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Whoever owns a directory may rename anything in it, sticky or not.
    if (st.st_uid != me && (st.st_uid != 0 || (last && !sticky)))
      return refused("is another user's (uid " + std::to_string(st.st_uid) + ")");
    if (open && !sticky) return refused("is writable by other users without the sticky bit");
  }
  return std::nullopt;
}

bool is_temp_base(const std::filesystem::path& path) { return !temp_base_refusal(path); }

std::expected<std::vector<TempBase>, std::string> temp_bases() {
  std::vector<TempBase> out;
  std::vector<std::filesystem::path> seen;
  std::vector<std::string> refusals;
  // seen records refused directories as well as taken ones, so a repeat adds neither a second base
  // nor a second message. Paths are compared as text after without_dots, so "/tmp/." matches /tmp.
  const auto offer = [&](const std::filesystem::path& dir, bool runtime) {
    const std::filesystem::path clean = without_dots(dir);
    for (const std::filesystem::path& s : seen)
      if (s == clean) return;
    seen.push_back(clean);
    if (auto why = temp_base_refusal(clean)) {
      refusals.push_back(std::move(*why));
    } else {
      out.push_back({clean, runtime});
    }
  };
  if (auto run = private_runtime_dir()) {
    offer(*run, true);
  } else if (auto given = runtime_dir()) {
    // A runtime directory that is set but not private is reported here and never offered as a
    // base.
    refusals.push_back("XDG_RUNTIME_DIR " + given->string() + " is not the user's private directory");
  }
  offer(temp_dir(), false);
  // When TMPDIR is not usable, temp_dir has already returned this same root and offer drops the
  // repeat.
  offer(detail::g_temp_fallback.value_or(std::filesystem::path("/tmp")), false);
  // Refusals reach the caller only when no base is left; one taken base is enough to discard them.
  if (out.empty()) {
    std::string text;
    for (const std::string& r : refusals) text += (text.empty() ? "" : "; ") + r;
    return std::unexpected(std::move(text));
  }
  return out;
}

std::optional<std::filesystem::path> private_runtime_dir() {
  auto dir = runtime_dir();
  if (!dir || !is_private_dir(*dir)) return std::nullopt;
  // The cleaned spelling is returned, the same one whose components were checked.
  return without_dots(*dir);
}

ProjectDirs project_dirs(std::string_view name) {
  // Each home is joined separately, so one may be missing while the others are present. The name
  // should be relative, since operator/ lets an absolute right side replace the left.
  const auto join = [name](std::optional<std::filesystem::path> home) -> std::optional<std::filesystem::path> {
    if (!home) return std::nullopt;
    return *home / name;
  };
  return {join(config_home()), join(data_home()), join(state_home())};
}

}  // namespace platform_xdg
