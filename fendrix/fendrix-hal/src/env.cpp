/*
 * Reads environment switches as text and folds them for comparison: callers use env_text first,
 * then normalise, so " Vulkan " matches "vulkan". A variable set to nothing yields an empty
 * string, not an absent one.
 */
#include "env.hpp"

#include <cstdlib>

#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_hal::detail {

std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !platform_unicode::is_well_formed_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::string normalise(std::string_view value) {
  std::string out(platform_unicode::trim_white_space(value));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace fendrix_hal::detail
