#pragma once
// platform_atomic_file — whole-file reads and crash-safe whole-file replacement.
//
//   read_whole(path, max)       the bytes of a regular file of at most `max`
//                               bytes (kMaxReadBytes unless told), or the error
//   append(path, bytes)         adds `bytes` at the end (the file is created
//                               when missing, 0644), flushed to disk; the old
//                               bytes are never rewritten
//   replace_whole(path, bytes)  makes `bytes` the file's content, all or nothing
//   replace_whole(path, bytes, permissions)
//                               the same, with the file's permission bits set by
//                               the caller whatever the old file had (0600 for
//                               a file holding secrets)
//
// read_whole opens without blocking and refuses anything but a regular file
// (a directory is EISDIR; a FIFO, device or socket not_regular_file()), so a
// FIFO cannot hang it and a link to /dev/zero cannot fill memory; a file
// larger than `max`, or one that grows past it while read, is too_large().
//
// replace_whole writes a temporary file beside the target ("." + name +
// ".tmp-" + six random characters), flushes it to disk, gives it the
// permission bits (0777) of the target when that is the user's own regular
// file, and otherwise (a new file, a link, another user's file) 0666 less
// the process's umask, as open(2) with O_CREAT and 0666 would; set-id and
// sticky bits are never kept, nor a link's target's bits taken. It then
// renames it over the target and
// flushes the directory. rename(2) is atomic on POSIX file systems: at every
// moment, and after a crash at any point, the target holds either its old
// content or the new one, never a mix or a truncated file. On any failure the
// temporary file is removed and the target is left as it was.
//
// A target that is a symbolic link is replaced by a regular file, not
// followed. A target that exists and is neither a regular file nor a link is
// refused and left as it is: a directory is EISDIR, a FIFO, device or socket
// not_regular_file(); callers name the path in their message. Two writers of one file at once do not mix their bytes, but the
// later rename wins: callers that read, modify and replace must serialise.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform_atomic_file {

// Far above any file the system reads whole (settings, lists of cities).
inline constexpr std::uint64_t kMaxReadBytes = 64ull << 20;

// This library's own refusals (category "platform_atomic_file").
std::error_code not_regular_file();  // "not a regular file"
std::error_code too_large();         // "larger than the limit for whole reads"

std::expected<std::string, std::error_code> read_whole(const std::filesystem::path& path,
                                                       std::uint64_t max_bytes = kMaxReadBytes);

std::expected<void, std::error_code> append(const std::filesystem::path& path, std::string_view bytes);

std::expected<void, std::error_code> replace_whole(const std::filesystem::path& path, std::string_view bytes);
std::expected<void, std::error_code> replace_whole(const std::filesystem::path& path, std::string_view bytes,
                                                   std::filesystem::perms permissions);

}  // namespace platform_atomic_file
