#pragma once
// Colour themes: a name and sixteen colours, one per colour role of the user
// interface, and the colour transforms built on them.
//
//   Theme::all()              the seven listed themes, a new list each call
//   Theme::by_name(name)      a listed or retro theme of exactly that name
//   Theme::default_()         "Dark"
//   Theme::next_after(name)   the listed theme after `name`, cyclically;
//                             "Orvane" for any name not listed
//   Theme::girado(degrees)    every colour but fg_destructive hue-rotated
//   Theme::sunken()           bg_app darkened for recessed surfaces, 8-bit
//   girar_matiz(c, degrees)   HSV hue rotation that keeps relative luminance
//
// The six retro themes ("Print", "WinXP", "macOS", "Breeze", "Win3.1",
// "CDE") are reachable only by exact name. Everything here is pure: it reads
// its arguments and the built-in tables only.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform_vector_scene/paint.hpp"

namespace fendrix_theme {

using Color = platform_vector_scene::Color;

struct Theme {
  std::string_view name;  // static text
  Color bg_app, bg_panel, bg_panel_alt, bg_input, bg_input_focus, bg_button, bg_button_hover, bg_selected,
      bg_row_hover, fg_text, fg_muted, fg_placeholder, fg_destructive, border, border_focus, accent;

  static constexpr std::size_t kColors = 16;
  static constexpr std::size_t kDestructive = 12;  // index of fg_destructive
  // The roles' names, in role order; the settings' palette slots use them too.
  static constexpr std::array<std::string_view, kColors> kRoleNames = {
      "bg_app",     "bg_panel",       "bg_panel_alt", "bg_input",  "bg_input_focus", "bg_button",
      "bg_button_hover", "bg_selected", "bg_row_hover", "fg_text", "fg_muted",       "fg_placeholder",
      "fg_destructive", "border",      "border_focus", "accent",
  };

  // The colour of role i (0 bg_app … 15 accent); i < 16.
  Color& at(std::size_t i);
  const Color& at(std::size_t i) const;

  static std::vector<Theme> all();
  static std::optional<Theme> by_name(std::string_view name);
  static Theme default_();
  static Theme next_after(std::string_view name);

  Theme girado(float degrees) const;
  Color sunken() const;

  friend bool operator==(const Theme&, const Theme&) = default;
};

Color girar_matiz(const Color& c, float degrees);

}  // namespace fendrix_theme
