#pragma once
// Files that only the user may steer: diagnostics and logs written where no
// other local user can plant a file or a link.
//
//   user_runtime_dir()            platform_xdg::private_runtime_dir(): the
//                                 program's one rule for a private directory
//   append_private(path, bytes)   appends `bytes`, creating the file with mode
//                                 0600; a link at `path` is not followed and a
//                                 file that is not the user's regular file is
//                                 refused
//   is_own_regular_file(path)     `path` is a regular file owned by the user,
//                                 checked without following a link
//
// A directory of the user's own is platform_xdg::is_private_dir's to say,
// and a place to make one in platform_xdg::is_temp_base's.
//
// "The user" is the effective user of the process.

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform_atomic_file {

std::optional<std::filesystem::path> user_runtime_dir();

std::expected<void, std::error_code> append_private(const std::filesystem::path& path, std::string_view bytes);

bool is_own_regular_file(const std::filesystem::path& path);

}  // namespace platform_atomic_file
