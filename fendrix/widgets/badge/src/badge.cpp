/*
 * Turns a tone number into a tone and a tone into its colour, and a count into the pill's text and
 * width. The width is computed from the shortened text, so both views of a count agree.
 */
#include "fendrix_widget_badge/badge.hpp"

#include <algorithm>

namespace fendrix_widget_badge {

std::optional<BadgeTone> badge_tone(std::uint8_t n) {
  // The check comes before the cast, so only 0 to 4 become a tone.
  if (n > static_cast<std::uint8_t>(BadgeTone::Neutral)) return std::nullopt;
  return static_cast<BadgeTone>(n);
}

fendrix_compositor::Color tone_color(BadgeTone t) {
  using C = fendrix_compositor::Color;
  switch (t) {
    case BadgeTone::Info: return C::rgba8(60, 130, 220);
    case BadgeTone::Success: return C::rgba8(70, 180, 110);
    case BadgeTone::Warning: return C::rgba8(220, 160, 40);
    case BadgeTone::Danger: return C::rgba8(220, 80, 80);
    case BadgeTone::Neutral: return C::rgba8(120, 130, 150);
  }
  return C::rgba8(120, 130, 150);
}

std::string count_badge_text(std::uint32_t count) { return count < 100 ? std::to_string(count) : "99+"; }

float count_badge_width(std::uint32_t count) {
  // "99+" has three characters: 6.5 · 3 + 10 = 29.5.
  return std::max(6.5f * static_cast<float>(count_badge_text(count).size()) + 10.0f, 16.0f);
}

}  // namespace fendrix_widget_badge
