#pragma once
// velmor_app_fendrix::chrome::graficas::dial — the Uranian 90° dial: the
// zodiac folded modulo 90 over the full circle, turned by the model's
// dial_rot under a fixed red pointer; natal bodies within 1.5° of the pointer
// are drawn red, topocentric bodies as rings inside the rim.
//
//   uranian_dial_canvas(model, render, size, theme, fill)  the canvas, its drag and zoom row
//   uranian_dial_cmds(model, render, size, theme)          its command list
//   detail::wrap90(x), dial_angle(z, rot), pointer_distance(lon, rot), on_pointer(lon, rot)

#include <vector>

#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::chrome::graficas::dial {

Vista uranian_dial_canvas(const model::Model& m, const velmor_render::RenderModel& render, float size,
                          const fendrix_theme::Theme& theme, bool fill);
std::vector<velmor_render::draw::DrawCommand> uranian_dial_cmds(const model::Model& m,
                                                                const velmor_render::RenderModel& render,
                                                                float size, const fendrix_theme::Theme& theme);

namespace detail {

// x reduced into [0, 90): the remainder, plus 90 when negative.
float wrap90(float x);
// The dial angle in degrees of zodiac value z under rotation rot:
// w(z − rot) / 90 × 360 − 90 (−90 is the top, y grows downwards).
float dial_angle(float z, float rot);
// e = min(d, 90 − d), d = w(λ' − rot), λ' the longitude reduced into [0, 360).
float pointer_distance(float lon, float rot);
// e ≤ 1.5.
bool on_pointer(float lon, float rot);

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::graficas::dial
