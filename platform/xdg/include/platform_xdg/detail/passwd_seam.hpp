#pragma once
// The seam under home_dir(): the passwd lookup, replaceable by tests (of this
// library and of its callers) so that "no home" can be reached on a machine
// whose user has one. No compatibility promised; production never calls it.

#include <optional>
#include <string>

namespace platform_xdg::detail {

using PasswdHome = std::optional<std::string> (*)();

// The home directory field of the calling user's passwd entry, or none.
std::optional<std::string> system_passwd_home();

// Replaces the lookup; nullptr restores the system one. Not thread-safe:
// tests call it before anything else runs.
void set_passwd_home(PasswdHome lookup);

}  // namespace platform_xdg::detail
