#include "draw/number_forms.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"

namespace velmor_render::draw::detail {

std::string shortest(float value) {
  if (!std::isfinite(value)) return platform_base::plain_decimal(value);
  // The f32 shortest digits (at most nine significant) name a decimal whose
  // nearest double prints back as those same digits, so the shared plain
  // form of that double is the f32 shortest text without an exponent.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  return platform_base::plain_decimal(std::strtod(buf, nullptr));
}

std::string two_decimals(float value) {
  if (!std::isfinite(value)) return platform_base::plain_decimal(value);
  return fmt::format("{:.2f}", value);
}

}  // namespace velmor_render::draw::detail
