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
//
// A relative or empty variable is ignored, as the specification asks. Every
// call reads the environment anew; nothing is cached. This is the project's
// one home of these lookups; XDG_RUNTIME_DIR is not among them, since each
// caller of it fixes its own rule.

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform_xdg {

std::optional<std::filesystem::path> home_dir();
std::optional<std::filesystem::path> config_home();
std::optional<std::filesystem::path> data_home();
std::optional<std::filesystem::path> state_home();

// Each present home joined with the project's name.
struct ProjectDirs {
  std::optional<std::filesystem::path> config;
  std::optional<std::filesystem::path> data;
  std::optional<std::filesystem::path> state;
};

ProjectDirs project_dirs(std::string_view name);

}  // namespace platform_xdg
