#pragma once
// velmor_app_fendrix::chrome::graficas::armonico — the harmonic wheel: the
// zodiac ring, the natal bodies and a "flower" of petals, one towards each end
// of every aspect, titled "H" and the harmonic number.
//
//   harmonic_wheel_canvas(model, render, size, theme, fill)  the canvas through custom_canvas
//   harmonic_wheel_cmds(model, render, size, theme)          its whole command list
//   harmonic_flower_cmds(model, render, size)                the flower alone (natal petals,
//                                                            harmonic petals, centre dot)
//   detail::petal_path(c, lon, m, p, w)                      one petal's SVG path data

#include <string>
#include <utility>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::chrome::graficas::armonico {

Vista harmonic_wheel_canvas(const model::Model& m, const velmor_render::RenderModel& render, float size,
                            const fendrix_theme::Theme& theme, bool fill);
std::vector<velmor_render::draw::DrawCommand> harmonic_wheel_cmds(const model::Model& m,
                                                                  const velmor_render::RenderModel& render,
                                                                  float size, const fendrix_theme::Theme& theme);
std::vector<velmor_render::draw::DrawCommand> harmonic_flower_cmds(const model::Model& m,
                                                                   const velmor_render::RenderModel& render,
                                                                   float size);

namespace detail {

// "M c Q q1 t Q q2 c Z": out from the centre c to the tip at distance `len`
// towards longitude `lon` (0 at the top, clockwise) through a control point
// `ctrl` out and `half` aside, back through its mirror. Every number is the
// shortest text of its f32.
std::string petal_path(std::pair<float, float> c, float lon, float len, float ctrl, float half);

// The five major aspects always pass; the others only with minor aspects on.
bool aspect_shown(std::string_view key, bool minor_aspects);

// Where the body glyphs stand in a drawing of side `size`: a glyph of
// 0.045 size centred at 0.66 R would cover the petals' tips (0.64 R), so its
// inner edge keeps 0.01 size clear of them: 0.64 R + 0.0225 size + 0.01 size,
// R = 0.42 size, inside the ring of body dots at 0.8 R.
float body_glyph_radius(float size);

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::graficas::armonico
