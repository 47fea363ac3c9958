#pragma once
// platform_xdg — per-user directories on Linux, after the XDG Base Directory
// Specification.
//
//   home_dir()          HOME when set and not empty, else the user's passwd
//                       entry; none when neither gives a directory
//   config_home()       XDG_CONFIG_HOME when it is an absolute path, else
//                       home/.config
//   data_home()         XDG_DATA_HOME, else home/.local/share
//   state_home()        XDG_STATE_HOME, else home/.local/state
//   project_dirs(name)  each of the three homes joined with `name`
//   runtime_dir()       XDG_RUNTIME_DIR when it is an absolute path, else none
//                       (each caller picks its own place without it)
//   temp_dir()          TMPDIR when it is an absolute path, else /tmp
//   private_runtime_dir()
//                       runtime_dir() when is_private_dir() holds for it,
//                       with trailing separators and "." components taken
//                       out; none otherwise (missing after su, another
//                       user's, reached through a link): callers then use
//                       temp_dir()
//   is_private_dir(path)
//                       `path`, with trailing separators and "." components
//                       taken out, names a directory owned by the effective
//                       user without group or other access, and no component
//                       on the way to it (nor itself) is a symbolic link:
//                       every one is looked at with lstat, so neither a link
//                       before a trailing "/" or "/." nor a link in a parent
//                       lets another user steer where the files go. The
//                       program's one rule for a directory of its own
//   temp_base_refusal(path)
//                       why `path` is no safe place to make a private
//                       directory in, naming the component at fault; none
//                       when it is one: every component is looked at with
//                       lstat and none is a link; every parent on the way is
//                       root's or the user's and, when others may write it,
//                       sticky; the directory itself is the user's own and
//                       writable by no one else, or sticky (as /tmp is) and
//                       root's or the user's. Anywhere else another user
//                       could rename a fresh directory away and put one of
//                       their own under its name while it is in use
//   is_temp_base(path)  temp_base_refusal(path) is none
//   temp_bases()        where a private directory of the program's may be
//                       made, best first: private_runtime_dir(), then
//                       temp_dir(), then /tmp, each only when it is a safe
//                       base, each once; when none is, the refusal of every
//                       one looked at, joined by "; "
//
// A relative or empty variable is ignored, as the XDG Base Directory
// Specification asks: a relative one would put files where the working
// directory happens to be. Every call reads the environment anew; nothing is
// cached. This is the program's one home of these lookups.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform_xdg {

std::optional<std::filesystem::path> home_dir();
std::optional<std::filesystem::path> config_home();
std::optional<std::filesystem::path> data_home();
std::optional<std::filesystem::path> state_home();
std::optional<std::filesystem::path> runtime_dir();
std::filesystem::path temp_dir();
std::optional<std::filesystem::path> private_runtime_dir();
bool is_private_dir(const std::filesystem::path& path);

std::optional<std::string> temp_base_refusal(const std::filesystem::path& path);
bool is_temp_base(const std::filesystem::path& path);

// A safe base; `runtime` when it is the private runtime directory (callers
// name what they make there without the user's id).
struct TempBase {
  std::filesystem::path dir;
  bool runtime = false;
};
std::expected<std::vector<TempBase>, std::string> temp_bases();

// Each present home joined with the project's name.
struct ProjectDirs {
  std::optional<std::filesystem::path> config;
  std::optional<std::filesystem::path> data;
  std::optional<std::filesystem::path> state;
};

ProjectDirs project_dirs(std::string_view name);

}  // namespace platform_xdg
