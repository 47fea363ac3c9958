#pragma once
// Environment switches of the hardware layer: read as text, unset or not
// valid UTF-8 counting as unset.

#include <optional>
#include <string>
#include <string_view>

namespace fendrix_hal::detail {

std::optional<std::string> env_text(const char* name);
// Trimmed of white space, then ASCII-lower-cased (A–Z only).
std::string normalise(std::string_view value);

}  // namespace fendrix_hal::detail
