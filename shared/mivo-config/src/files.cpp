// Reading the layer files: bytes, JSON values, settings records, and the
// warning events of failed reads.

#include "files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "platform_atomic_file/atomic_file.hpp"
#include "platform_log/log.hpp"
#include "safe_text.hpp"

namespace mivo_config {

namespace pj = platform_json;

namespace detail {

// Three outcomes: the bytes, an empty optional for a missing file, or a failure. An empty file is
// not a missing one: it yields an empty string, which then goes to the parser.
std::expected<std::optional<std::string>, FileFailure> read_file(const std::filesystem::path& path) {
  auto bytes = platform_atomic_file::read_whole(path);
  if (bytes) return std::optional<std::string>(std::move(*bytes));
  // A layer never saved has no file, and that is normal. Were it a failure, save_to would refuse
  // the first save.
  if (bytes.error() == std::errc::no_such_file_or_directory) return std::optional<std::string>();
  return std::unexpected(FileFailure{FileFailure::Kind::Read, bytes.error().message(), bytes.error()});
}

// Needed for values from files before merge_json, diff_sparse or find_member sees them, since
// those search objects by binary search. Arrays keep their order and only the objects inside them
// are sorted. The order is by byte, so "Z" comes before "a".
void sort_keys(pj::Value& v) {
  if (auto* a = v.get<pj::Value::Array>()) {
    for (pj::Value& e : *a) sort_keys(e);
  } else if (auto* o = v.get<pj::Value::Object>()) {
    std::stable_sort(o->begin(), o->end(),
                     [](const pj::Value::Member& x, const pj::Value::Member& y) { return x.key < y.key; });
    for (pj::Value::Member& m : *o) sort_keys(m.value);
  }
}

std::expected<std::optional<pj::Value>, FileFailure> read_json_file(const std::filesystem::path& path) {
  auto bytes = read_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (!*bytes) return std::optional<pj::Value>();
  auto value = pj::parse(**bytes);
  if (!value) return std::unexpected(FileFailure{FileFailure::Kind::Parse, safe_display(value.error()), {}});
  // Hand-edited files may list keys in any order.
  sort_keys(*value);
  return std::optional<pj::Value>(std::move(*value));
}

// Skips sort_keys, as the result is a settings record and not a value to be merged.
std::expected<std::optional<MivoConfig>, FileFailure> read_config_file(const std::filesystem::path& path) {
  auto bytes = read_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (!*bytes) return std::optional<MivoConfig>();
  auto config = MivoConfig::from_json_text(**bytes);
  if (!config) return std::unexpected(FileFailure{FileFailure::Kind::Parse, safe_display(config.error()), {}});
  return std::optional<MivoConfig>(std::move(*config));
}

// Must run before the file's content is used, as leer_json and load_layer do.
std::optional<FileFailure> untrusted_layer(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows symbolic links, so the owner and mode judged are those of the target.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // missing or unreadable: the read says which
  const std::error_code denied = std::make_error_code(std::errc::permission_denied);
  if (st.st_uid != ::geteuid()) {
    return FileFailure{FileFailure::Kind::Read, fmt::format("archivo de otro usuario (uid {})", st.st_uid), denied};
  }
  // Either write bit is enough to refuse: 0664 fails on the group bit, while 0644 passes because
  // others may only read.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    // The mask drops the file type bits, so a regular file with st_mode 0100664 is reported as
    // 0664.
    return FileFailure{FileFailure::Kind::Read,
                       fmt::format("archivo que otros pueden escribir (modo {:04o})", st.st_mode & 07777), denied};
  }
  return std::nullopt;
}

void warn_failure(const std::filesystem::path& path, const FileFailure& failure) {
  platform_log::warn("mivo_config", [&] {
    return platform_log::Message{
        failure.kind == FileFailure::Kind::Read ? "mivo-config: read failed" : "mivo-config: parse failed",
        {{"path", path.string()}, {"error", failure.text}}};
  });
}

}  // namespace detail

// A failed layer is warned about and then skipped, so loading goes on with the remaining layers.
// save_to cannot rely on this, as none also stands for a missing file; it reads the files itself
// and stops on a failure.
std::optional<pj::Value> leer_json(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  if (auto failure = detail::untrusted_layer(*path)) {
    detail::warn_failure(*path, *failure);
    return std::nullopt;
  }
  auto value = detail::read_json_file(*path);
  if (!value) {
    detail::warn_failure(*path, value.error());
    return std::nullopt;
  }
  // `*value` is itself an optional, empty when the file does not exist, so a missing file gives
  // none without a warning.
  return std::move(*value);
}

// Layer::Defaults has no path and so gives none without touching the disk.
std::optional<pj::Value> load_layer_value(Layer layer) { return leer_json(MivoConfig::path_for(layer)); }

}  // namespace mivo_config
