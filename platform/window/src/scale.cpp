/*
 * Parses the whole string as one number: "144" gives 1.5, while "144dpi" leaves characters unread
 * and so falls back to 1.0.
 */
#include "scale.hpp"

#include <charconv>
#include <cmath>

namespace platform_window::detail {

double scale_from_xft_dpi(std::optional<std::string_view> value) {
  if (!value || value->empty()) return 1.0;
  double dpi = 0;
  const char* end = value->data() + value->size();
  const auto [ptr, ec] = std::from_chars(value->data(), end, dpi);
  if (ec != std::errc() || ptr != end || !std::isfinite(dpi) || dpi <= 0) return 1.0;
  return dpi / 96.0;
}

}  // namespace platform_window::detail
