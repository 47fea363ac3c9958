#pragma once
// mivo_config::ConfigError and Layer, shared by the layered files and the
// watchers.
//
//   Layer         the layers that can be a stop position or a save target:
//                 Defaults, User ("config.json"), Context ("context.json");
//                 the credentials layer ("credenciales.json") is neither
//   ConfigError   NoConfigDir, Io, Json, Watch; display() looks its text up
//                 in one table: a fixed sentence, "io: {}", "json: {}",
//                 "watch: {}"
//
// The carried texts never hold a string value read from a file: a misplaced
// secret can sit where any field is read.

#include <cstdint>
#include <string>
#include <system_error>

namespace mivo_config {

enum class Layer : std::uint8_t { Defaults, User, Context };

struct ConfigError {
  enum class Kind : std::uint8_t { NoConfigDir, Io, Json, Watch };
  Kind kind = Kind::NoConfigDir;
  std::string detail;     // the carried error's text; empty for NoConfigDir
  std::error_code code;   // Io: the system's error

  static ConfigError no_config_dir() { return {}; }
  static ConfigError io(std::error_code code, std::string detail) { return {Kind::Io, std::move(detail), code}; }
  static ConfigError json(std::string detail) { return {Kind::Json, std::move(detail), {}}; }
  static ConfigError watch(std::string detail) { return {Kind::Watch, std::move(detail), {}}; }
  bool operator==(const ConfigError&) const = default;
};

std::string display(const ConfigError& e);
// ConfigError::Io("…")
std::string debug(const ConfigError& e);

}  // namespace mivo_config
