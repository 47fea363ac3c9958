/*
 * Gives each icon its name and its figure, and finds the icon that a one-symbol text stands for.
 * An icon is one small enum value, and that value drives everything: it indexes the name table
 * directly and selects the builder function in the switch. Text goes the other way, from bytes to
 * a single code point and then by binary search through a sorted table to an enum value. The
 * tables are compile-time constants and nothing here changes state, so calls may come in any
 * order. The enum, the name table and the switch have to be kept in step by hand.
 */
#include "fendrix_icons/icon.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "fendrix_icons/geometry.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_icons {

namespace {

// Indexed by the enum's numeric value, so the order here must be the enum's order: "file" is entry
// 0 and "eye" entry 119. Inserting an icon in the middle means inserting its name at the same
// place, or every later icon takes its neighbour's name. The compiler rejects more names than
// Icon::kCount, but it accepts fewer and leaves the last entries empty.
constexpr std::array<std::string_view, Icon::kCount> kNames = {
    "file", "folder", "folder_open", "save", "open", "plus", "minus", "x",
    "check", "edit", "trash", "chevron_up", "chevron_down", "chevron_left", "chevron_right", "home",
    "search", "info", "warning", "error", "bell", "settings", "more", "play",
    "pause", "stop", "skip_back", "skip_forward", "rewind", "fast_forward", "volume", "volume_mute",
    "repeat", "shuffle", "record", "equalizer", "camera", "gauge", "image", "music",
    "film", "archive", "code", "file_text", "link", "font", "grid", "rows",
    "table", "columns", "globe", "mountain", "leaf", "user", "droplet", "clock",
    "power", "mail", "keyboard", "palette", "lock", "key", "monitor", "sparkle",
    "mic", "mouse", "cloud", "moon", "refresh", "puzzle", "copy", "move",
    "eyedropper", "marquee", "bucket", "brush", "eraser", "gradient", "wand", "lasso",
    "polygon", "type", "stamp", "bandage", "pen", "layers", "select_all", "expand",
    "contract", "scissors", "paste", "duplicate", "crop", "trim", "mask", "invert",
    "mirror", "mirror_v", "square", "circle", "rounded_square", "star", "hexagon", "line",
    "flatten", "rotate_cw", "rotate_ccw", "shadow", "brightness", "contrast", "color_wheel", "blur",
    "levels", "curve", "segment", "heart", "upscale", "list_prev", "list_next", "eye",
};

// The symbols that menu texts use for icons, sorted by code point.
constexpr std::pair<char32_t, Icon::Value> kGlyphs[] = {
    {0x002B, Icon::plus}, {0x00D7, Icon::x}, {0x2026, Icon::more}, {0x2039, Icon::chevron_left},
    {0x203A, Icon::chevron_right}, {0x2139, Icon::info}, {0x2197, Icon::expand}, {0x21B6, Icon::refresh},
    {0x21BA, Icon::refresh}, {0x21BB, Icon::refresh}, {0x21F1, Icon::expand}, {0x2261, Icon::rows},
    {0x2263, Icon::rows}, {0x229E, Icon::grid}, {0x22EF, Icon::more}, {0x2317, Icon::code},
    {0x231A, Icon::clock}, {0x2326, Icon::eraser}, {0x2328, Icon::keyboard}, {0x232B, Icon::eraser},
    {0x2389, Icon::duplicate}, {0x238C, Icon::refresh}, {0x2398, Icon::copy}, {0x2399, Icon::file},
    {0x23E9, Icon::skip_forward}, {0x23EA, Icon::skip_back}, {0x23ED, Icon::skip_forward}, {0x23EE, Icon::skip_back},
    {0x23F0, Icon::clock}, {0x23F5, Icon::play}, {0x23F8, Icon::pause}, {0x23F9, Icon::stop},
    {0x23FA, Icon::record}, {0x23FB, Icon::power}, {0x23FC, Icon::power}, {0x24D8, Icon::info},
    {0x25A0, Icon::stop}, {0x25A4, Icon::grid}, {0x25A6, Icon::grid}, {0x25AB, Icon::code},
    {0x25AD, Icon::code}, {0x25B2, Icon::chevron_up}, {0x25B3, Icon::chevron_up}, {0x25B6, Icon::play},
    {0x25B7, Icon::chevron_right}, {0x25B8, Icon::chevron_right}, {0x25BA, Icon::play}, {0x25BC, Icon::chevron_down},
    {0x25BD, Icon::chevron_down}, {0x25C0, Icon::chevron_left}, {0x25C1, Icon::chevron_left}, {0x25C6, Icon::layers},
    {0x25C7, Icon::layers}, {0x25C8, Icon::layers}, {0x25C9, Icon::record}, {0x25CF, Icon::record},
    {0x25D0, Icon::moon}, {0x25F4, Icon::clock}, {0x25F5, Icon::clock}, {0x25F6, Icon::clock},
    {0x25F7, Icon::clock}, {0x2601, Icon::cloud}, {0x2605, Icon::sparkle}, {0x2606, Icon::sparkle},
    {0x2630, Icon::rows}, {0x263E, Icon::moon}, {0x266A, Icon::music}, {0x266B, Icon::music},
    {0x2699, Icon::settings}, {0x26A0, Icon::warning}, {0x26AB, Icon::record}, {0x26C1, Icon::archive},
    {0x26D3, Icon::link}, {0x26F6, Icon::expand}, {0x2701, Icon::scissors}, {0x2702, Icon::scissors},
    {0x2703, Icon::scissors}, {0x2704, Icon::scissors}, {0x2709, Icon::mail}, {0x270E, Icon::edit},
    {0x270F, Icon::edit}, {0x2713, Icon::check}, {0x2714, Icon::check}, {0x2715, Icon::x},
    {0x2716, Icon::x}, {0x2717, Icon::x}, {0x2726, Icon::sparkle}, {0x2727, Icon::sparkle},
    {0x2728, Icon::sparkle}, {0x2729, Icon::sparkle}, {0x2735, Icon::sparkle}, {0x2736, Icon::sparkle},
    {0x2737, Icon::sparkle}, {0x2747, Icon::sparkle}, {0x2748, Icon::sparkle}, {0x274B, Icon::sparkle},
    {0x276D, Icon::chevron_right}, {0x276F, Icon::chevron_right}, {0x2795, Icon::plus}, {0x27E9, Icon::chevron_right},
    {0x27F3, Icon::refresh}, {0x2941, Icon::refresh}, {0x29C9, Icon::copy}, {0x2B58, Icon::power},
    {0x10A55, Icon::grid}, {0x1D362, Icon::rows}, {0x1F30D, Icon::globe}, {0x1F30E, Icon::globe},
    {0x1F30F, Icon::globe}, {0x1F310, Icon::globe}, {0x1F319, Icon::moon}, {0x1F31A, Icon::moon},
    {0x1F399, Icon::mic}, {0x1F39A, Icon::equalizer}, {0x1F39B, Icon::equalizer}, {0x1F39E, Icon::film},
    {0x1F3A4, Icon::mic}, {0x1F3A8, Icon::palette}, {0x1F3AC, Icon::film}, {0x1F3B5, Icon::music},
    {0x1F3B6, Icon::music}, {0x1F464, Icon::user}, {0x1F4BB, Icon::monitor}, {0x1F4BE, Icon::save},
    {0x1F4C1, Icon::folder}, {0x1F4C2, Icon::folder}, {0x1F4C3, Icon::file_text}, {0x1F4C4, Icon::file_text},
    {0x1F4CB, Icon::copy}, {0x1F4DD, Icon::file_text}, {0x1F4E6, Icon::archive}, {0x1F4E7, Icon::mail},
    {0x1F4E8, Icon::mail}, {0x1F4E9, Icon::mail}, {0x1F4F7, Icon::camera}, {0x1F4F8, Icon::camera},
    {0x1F4FD, Icon::film}, {0x1F500, Icon::shuffle}, {0x1F501, Icon::repeat}, {0x1F502, Icon::repeat},
    {0x1F503, Icon::refresh}, {0x1F504, Icon::refresh}, {0x1F507, Icon::volume_mute}, {0x1F508, Icon::volume},
    {0x1F509, Icon::volume}, {0x1F50A, Icon::volume}, {0x1F50D, Icon::search}, {0x1F50E, Icon::search},
    {0x1F50F, Icon::lock}, {0x1F510, Icon::lock}, {0x1F511, Icon::key}, {0x1F512, Icon::lock},
    {0x1F514, Icon::bell}, {0x1F517, Icon::link}, {0x1F527, Icon::settings}, {0x1F550, Icon::clock},
    {0x1F552, Icon::clock}, {0x1F589, Icon::edit}, {0x1F5A5, Icon::monitor}, {0x1F5A8, Icon::file},
    {0x1F5B1, Icon::mouse}, {0x1F5B3, Icon::monitor}, {0x1F5BC, Icon::image}, {0x1F5D1, Icon::trash},
    {0x1F5DC, Icon::archive}, {0x1F5DD, Icon::key}, {0x1F64D, Icon::user}, {0x1F6E0, Icon::settings},
    {0x1F9D1, Icon::user}, {0x1F9E9, Icon::puzzle},
};
// Checks only the number of entries, not their order. from_glyph searches by halving, so a new
// symbol has to go at its place by code point; put elsewhere, it or its neighbours may no longer
// be found. The same number stands in the glyph test, which also counts the distinct icons
// reached, so both need changing along with the table. Several symbols may share an icon, but a
// code point should appear once, since the search stops at the first match.
static_assert(std::size(kGlyphs) == 170);

}  // namespace

// A plain array access with no range check, so the value must be below Icon::kCount. The view
// points at a string literal and stays valid for the whole run of the program.
std::string_view Icon::name() const { return kNames[v_]; }

// Builds the figure afresh on each call and returns it by value, so a caller that needs it
// repeatedly may want to keep it. Coordinates lie on a 24 by 24 grid with y growing downwards;
// placing and scaling are left to the painter. A new enumerator needs its own case here, otherwise
// it falls through to the empty path at the end.
platform_geometry::BezPath Icon::path() const {
  switch (v_) {
    case file: return path_file();
    case folder: return path_folder();
    case folder_open: return path_folder_open();
    case save: return path_save();
    case open: return path_open();
    case plus: return path_plus();
    case minus: return path_minus();
    case x: return path_x();
    case check: return path_check();
    case edit: return path_edit();
    case trash: return path_trash();
    // The four chevrons are one figure turned clockwise by the given degrees about the grid's
    // centre (12, 12). The tip lies 4 units from the centre: 90 puts it at (16, 12), 180 at (12,
    // 16) and 270 at (8, 12). Listing them as up, down, left, right is why the angles do not rise
    // in order.
    case chevron_up: return path_chevron(0);
    case chevron_down: return path_chevron(180);
    case chevron_left: return path_chevron(270);
    case chevron_right: return path_chevron(90);
    case home: return path_home();
    case search: return path_search();
    case info: return path_info();
    case warning: return path_warning();
    case error: return path_error();
    case bell: return path_bell();
    case settings: return path_settings();
    case more: return path_more();
    case play: return path_play();
    case pause: return path_pause();
    case stop: return path_stop();
    // The flag picks one form of a pair that shares a builder. For skip and seek true means
    // backwards, and for volume below true means muted. Exchanging the two values would swap the
    // icons without any compile error.
    case skip_back: return path_skip(true);
    case skip_forward: return path_skip(false);
    case rewind: return path_seek(true);
    case fast_forward: return path_seek(false);
    case volume: return path_volume(false);
    case volume_mute: return path_volume(true);
    case repeat: return path_repeat();
    case shuffle: return path_shuffle();
    // A polygon standing in for a circle: centre (12, 12), radius 5 and 20 straight sides, which
    // makes 21 elements, one move and 20 lines. The icon named circle does not use this; it has
    // its own builder, path_circulo.
    case record: return path_circle(12, 12, 5, 20);
    case equalizer: return path_equalizer();
    case camera: return path_camera();
    case gauge: return path_gauge();
    case image: return path_image();
    case music: return path_music();
    case film: return path_film();
    case archive: return path_archive();
    case code: return path_code();
    // The elements of path_file have to come first in this figure, in the same order, because the
    // geometry test compares the two paths over that stretch.
    case file_text: return path_file_text();
    case link: return path_link();
    case font: return path_font();
    case grid: return path_grid();
    case rows: return path_rows();
    case table: return path_table();
    case columns: return path_columns();
    case globe: return path_globe();
    case mountain: return path_mountain();
    case leaf: return path_leaf();
    case user: return path_user();
    case droplet: return path_droplet();
    case clock: return path_clock();
    case power: return path_power();
    case mail: return path_mail();
    case keyboard: return path_keyboard();
    case palette: return path_palette();
    case lock: return path_lock();
    case key: return path_key();
    case monitor: return path_monitor();
    case sparkle: return path_sparkle();
    case mic: return path_mic();
    case mouse: return path_mouse();
    case cloud: return path_cloud();
    case moon: return path_moon();
    case refresh: return path_refresh();
    case puzzle: return path_puzzle();
    case copy: return path_copy();
    case move: return path_move();
    case eyedropper: return path_eyedropper();
    case marquee: return path_marquee();
    case bucket: return path_bucket();
    case brush: return path_brush();
    case eraser: return path_eraser();
    case gradient: return path_gradient();
    case wand: return path_wand();
    case lasso: return path_lasso();
    case polygon: return path_polygon();
    case type: return path_type();
    case stamp: return path_stamp();
    case bandage: return path_bandage();
    case pen: return path_pen();
    case layers: return path_layers();
    case select_all: return path_select_all();
    case expand: return path_expand();
    case contract: return path_contract();
    case scissors: return path_scissors();
    case paste: return path_paste();
    case duplicate: return path_duplicate();
    case crop: return path_crop();
    case trim: return path_trim();
    case mask: return path_mask();
    case invert: return path_invert();
    // Both forms must have the same number of elements, since the second is the first with x and y
    // exchanged: a point (a, b) in one is (b, a) in the other.
    case mirror: return path_mirror(true);
    case mirror_v: return path_mirror(false);
    case square: return path_square();
    case circle: return path_circulo();
    case rounded_square: return path_rounded_square();
    case star: return path_star();
    case hexagon: return path_hexagon();
    case line: return path_line();
    case flatten: return path_flatten();
    // The two directions are reflections about the vertical line x = 12, so a point at x = 17 in
    // one lies at x = 7 in the other.
    case rotate_cw: return path_rotate(true);
    case rotate_ccw: return path_rotate(false);
    case shadow: return path_shadow();
    case brightness: return path_brightness();
    case contrast: return path_contrast();
    case color_wheel: return path_color_wheel();
    case blur: return path_blur();
    case levels: return path_levels();
    case curve: return path_curve();
    case segment: return path_segment();
    case heart: return path_heart();
    case upscale: return path_upscale();
    case list_prev: return path_list_skip(true);
    case list_next: return path_list_skip(false);
    case eye: return path_eye();
  }
  // Reached only when the stored value matches no case, for instance after a cast from a number
  // outside the enum. The caller then gets a path with no elements.
  return {};
}

// Accepts a text only if one symbol is left after the surroundings are removed, and answers none
// for all else, including empty text, malformed UTF-8, longer text and symbols outside the table.
// For "💾" followed by U+FE0F, the selector is cut, four bytes remain, they decode to U+1F4BE and
// the search gives save.
std::optional<Icon> Icon::from_glyph(std::string_view text) {
  // Trimming happens once, before the selectors are removed. A space between the symbol and a
  // selector therefore survives and makes the text fail the length check below.
  std::string_view s = platform_unicode::trim_white_space(text);
  // This selector asks for the emoji form of the symbol before it and does not change which symbol
  // is meant. It takes three bytes in UTF-8, and the loop removes as many as stand at the end, so
  // a doubled selector does no harm.
  constexpr std::string_view kPresentation = "\xEF\xB8\x8F";  // U+FE0F
  while (s.ends_with(kPresentation)) s.remove_suffix(kPresentation.size());
  // Text made only of white space or selectors ends here, so the decoder is not asked to read at
  // position 0 of an empty string.
  if (s.empty()) return std::nullopt;
  const platform_unicode::Decoded d = platform_unicode::decode_utf8(s, 0);
  // The decoded length must cover the whole string. For "✓✓" the first symbol takes 3 of 6 bytes,
  // so the text is refused rather than read as a check mark.
  if (!d.well_formed || d.length != s.size()) return std::nullopt;  // not exactly one scalar value
  // Finds the first entry whose code point is not below the wanted one, in about eight comparisons
  // for 170 entries. The comparison takes an entry on the left and a bare code point on the right,
  // which is the order lower_bound calls it in.
  const auto* it = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), d.scalar,
                                    [](const auto& entry, char32_t key) { return entry.first < key; });
  // The end test has to come first, because a code point above the last entry, U+1F9E9, leaves
  // nothing to read. One that falls in a gap lands on the next larger entry: U+2604 stops at
  // U+2605, and the second test turns it away.
  if (it == std::end(kGlyphs) || it->first != d.scalar) return std::nullopt;
  return Icon(it->second);
}

}  // namespace fendrix_icons
