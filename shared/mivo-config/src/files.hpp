#pragma once
// The readers under the layered files. Internal; the tests include it.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "mivo_config/config.hpp"
#include "mivo_config/error.hpp"
#include "platform_json/value.hpp"

namespace mivo_config::detail {

// Why a file could not be used; `text` is safe to log (no file content).
struct FileFailure {
  enum class Kind { Read, Parse } kind;
  std::string text;
  std::error_code code;  // Read only
};

// The bytes of a file; none when it does not exist.
std::expected<std::optional<std::string>, FileFailure> read_file(const std::filesystem::path& path);

// A whole JSON value with its object keys put in byte-wise order; none when
// the file does not exist.
std::expected<std::optional<platform_json::Value>, FileFailure> read_json_file(const std::filesystem::path& path);

// A file read as settings alone; none when it does not exist.
std::expected<std::optional<MivoConfig>, FileFailure> read_config_file(const std::filesystem::path& path);

// A layer file that another user owns, or that group or others may write,
// as a read failure: the layers choose the program a backend runs and the
// endpoints a key is sent to. None for the user's own file (or a missing one).
std::optional<FileFailure> untrusted_layer(const std::filesystem::path& path);

// Emits "mivo-config: read failed" or "mivo-config: parse failed".
void warn_failure(const std::filesystem::path& path, const FileFailure& failure);

// Creates every missing directory of `dir` with mode 0700 (the directory
// holds credentials; XDG asks for private ancestors too).
std::expected<void, ConfigError> create_private_dirs(const std::filesystem::path& dir);

// Puts the keys of every object inside `v` in byte-wise order.
void sort_keys(platform_json::Value& v);

}  // namespace mivo_config

namespace mivo_config {

// The readers of efectiva_hasta: a layer's file, or any file, as a JSON
// value; none when there is no path, the file is missing (silently), or it
// cannot be read or parsed (with a warning).
std::optional<platform_json::Value> leer_json(const std::optional<std::filesystem::path>& path);
std::optional<platform_json::Value> load_layer_value(Layer layer);

}  // namespace mivo_config
