#pragma once
// The framework's 120 stroked line icons on a 24 × 24 grid (origin top left,
// y downwards), and the lookup of the one-symbol texts that stand for them.
//
//   Icon::name()            the value's lower-snake-case name
//   Icon::path()            a new path of the icon's figures (geometry.hpp)
//   Icon::from_glyph(text)  the icon of a one-symbol text: Unicode White_Space
//                           trimmed, trailing U+FE0F removed, then exactly one
//                           scalar value looked up in a 170-symbol table
//
// Icons are only ever stroked (paint.hpp); every point of every figure lies
// within [1.8, 23] on both axes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform_geometry/bez_path.hpp"

namespace fendrix_icons {

class Icon {
 public:
  enum Value : std::uint8_t {
    file = 0, folder = 1, folder_open = 2, save = 3, open = 4,
    plus = 5, minus = 6, x = 7, check = 8, edit = 9,
    trash = 10, chevron_up = 11, chevron_down = 12, chevron_left = 13, chevron_right = 14,
    home = 15, search = 16, info = 17, warning = 18, error = 19,
    bell = 20, settings = 21, more = 22, play = 23, pause = 24,
    stop = 25, skip_back = 26, skip_forward = 27, rewind = 28, fast_forward = 29,
    volume = 30, volume_mute = 31, repeat = 32, shuffle = 33, record = 34,
    equalizer = 35, camera = 36, gauge = 37, image = 38, music = 39,
    film = 40, archive = 41, code = 42, file_text = 43, link = 44,
    font = 45, grid = 46, rows = 47, table = 48, columns = 49,
    globe = 50, mountain = 51, leaf = 52, user = 53, droplet = 54,
    clock = 55, power = 56, mail = 57, keyboard = 58, palette = 59,
    lock = 60, key = 61, monitor = 62, sparkle = 63, mic = 64,
    mouse = 65, cloud = 66, moon = 67, refresh = 68, puzzle = 69,
    copy = 70, move = 71, eyedropper = 72, marquee = 73, bucket = 74,
    brush = 75, eraser = 76, gradient = 77, wand = 78, lasso = 79,
    polygon = 80, type = 81, stamp = 82, bandage = 83, pen = 84,
    layers = 85, select_all = 86, expand = 87, contract = 88, scissors = 89,
    paste = 90, duplicate = 91, crop = 92, trim = 93, mask = 94,
    invert = 95, mirror = 96, mirror_v = 97, square = 98, circle = 99,
    rounded_square = 100, star = 101, hexagon = 102, line = 103, flatten = 104,
    rotate_cw = 105, rotate_ccw = 106, shadow = 107, brightness = 108, contrast = 109,
    color_wheel = 110, blur = 111, levels = 112, curve = 113, segment = 114,
    heart = 115, upscale = 116, list_prev = 117, list_next = 118, eye = 119,
  };
  static constexpr std::size_t kCount = 120;

  constexpr Icon(Value v) : v_(v) {}  // NOLINT: an Icon is its value
  constexpr operator Value() const { return v_; }

  std::string_view name() const;
  platform_geometry::BezPath path() const;
  static std::optional<Icon> from_glyph(std::string_view text);

 private:
  Value v_;
};

}  // namespace fendrix_icons
