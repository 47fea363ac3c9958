#pragma once
// The seams under home_dir() and temp_dir(): the passwd lookup, replaceable
// by tests (of this library and of its callers) so that "no home" can be
// reached on a machine whose user has one, and the temporary directory taken
// without an absolute TMPDIR, so that a test of that case chooses a directory
// of its own rather than the shared /tmp. No compatibility promised;
// production never calls them.

#include <filesystem>
#include <optional>
#include <string>

namespace platform_xdg::detail {

using PasswdHome = std::optional<std::string> (*)();

// The home directory field of the calling user's passwd entry, or none.
std::optional<std::string> system_passwd_home();

// Replaces the lookup; nullptr restores the system one. Not thread-safe:
// tests call it before anything else runs.
void set_passwd_home(PasswdHome lookup);

// The directory temp_dir() gives when TMPDIR is not an absolute path; none
// restores /tmp. Not thread-safe, as above.
void set_temp_fallback(std::optional<std::filesystem::path> root);

}  // namespace platform_xdg::detail
