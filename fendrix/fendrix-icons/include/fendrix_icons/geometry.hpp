#pragma once
// The builders of the icons' figures: each returns a new path on the 24 × 24
// grid with exactly its icon's elements. Round shapes are polygons whose
// points are computed in doubles when the path is built; nothing is cached.
//
//   path_circle(cx, cy, r, n)   a move-to at (cx + r, cy) and n line-tos at the
//                               angles i · 2π / n (clockwise on screen), the
//                               last back on the first point, not closed
//   path_chevron(degrees)       the up-chevron M 6 14 L 12 8 L 18 14 turned
//                               about (12, 12), positive clockwise on screen
//   path_skip, path_seek        the backward or forward form
//   path_volume                 plain or muted
//   path_mirror                 about the vertical axis, or the horizontal one
//   path_rotate                 clockwise or counter-clockwise
//   path_list_skip              previous or next
//   path_circulo                the ellipse of the `circle` icon
//   path_<name>                 every other icon by its name

#include <cstdint>

#include "platform_geometry/bez_path.hpp"

namespace fendrix_icons {

using platform_geometry::BezPath;

BezPath path_circle(double cx, double cy, double r, std::uint32_t n);
BezPath path_chevron(double degrees);
BezPath path_skip(bool backward);
BezPath path_seek(bool backward);
BezPath path_volume(bool muted);
BezPath path_mirror(bool vertical_axis);
BezPath path_rotate(bool clockwise);
BezPath path_list_skip(bool previous);
BezPath path_circulo();

BezPath path_file(), path_folder(), path_folder_open(), path_save(), path_open(), path_plus(), path_minus();
BezPath path_x(), path_check(), path_edit(), path_trash(), path_home(), path_search(), path_info();
BezPath path_warning(), path_error(), path_bell(), path_settings(), path_more(), path_play(), path_pause();
BezPath path_stop(), path_repeat(), path_shuffle(), path_equalizer(), path_camera(), path_gauge();
BezPath path_image(), path_music(), path_film(), path_archive(), path_code(), path_file_text(), path_link();
BezPath path_font(), path_grid(), path_rows(), path_table(), path_columns(), path_globe(), path_mountain();
BezPath path_leaf(), path_user(), path_droplet(), path_clock(), path_power(), path_mail(), path_keyboard();
BezPath path_palette(), path_lock(), path_key(), path_monitor(), path_sparkle(), path_mic(), path_mouse();
BezPath path_cloud(), path_moon(), path_refresh(), path_puzzle(), path_copy(), path_move();
BezPath path_eyedropper(), path_marquee(), path_bucket(), path_brush(), path_eraser(), path_gradient();
BezPath path_wand(), path_lasso(), path_polygon(), path_type(), path_stamp(), path_bandage(), path_pen();
BezPath path_layers(), path_select_all(), path_expand(), path_contract(), path_scissors(), path_paste();
BezPath path_duplicate(), path_crop(), path_trim(), path_mask(), path_invert(), path_square();
BezPath path_rounded_square(), path_star(), path_hexagon(), path_line(), path_flatten(), path_shadow();
BezPath path_brightness(), path_contrast(), path_color_wheel(), path_blur(), path_levels(), path_curve();
BezPath path_segment(), path_heart(), path_upscale(), path_eye();

}  // namespace fendrix_icons
