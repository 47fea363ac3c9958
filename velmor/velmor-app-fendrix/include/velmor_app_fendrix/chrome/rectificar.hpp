#pragma once
// velmor_app_fendrix::chrome::rectificar — the birth-time rectification
// panel: the jog of the chart time, the arc key, the known events and the
// sweep with its error profile, the GR triggers and topocentric directions,
// controls A to H and the statements about the person's life.
//
//   rectify_view(model, theme)        the whole panel as one tile, rebuilt
//                                     every frame; every control leaves as a
//                                     model::Msg (tags 57–66, 93, 97, 100–104)
//   mini_btn(label, msg, enabled, theme[, name])
//                                     the panel's small text button: 22 high,
//                                     disabled ones muted, unhoverable, silent;
//                                     a button to a screen reader, named by its
//                                     label or by `name` where the label is a symbol
//
// detail (public for the tests):
//   nombre_signo(i)                   "Ar" … "Pi", "?" above 11
//   cuerpos_natales(render)           (key, longitude) of the "natal" bodies layers
//   sol_natal(render)                 the Sun of the first "natal" bodies layer
//   control_a_rows(face, theme)       two rows of six sign buttons (message 93)
//   control_b_rows_con(q, open, theme)  one row per questioned house, its
//                                     questions below it when it is open
//   control_e_rows(vectors)           (seen from outside, the others), order kept
//   minutos_control_c(d)              control C's minutes: 4 × the distance,
//                                     rounded, at least 1, negative when the
//                                     neighbour is the previous house (12
//                                     before 1)
//   linea_mejor(s, e)                 "mejor: {:+} s  ({:+} min {:02} s)  ·  error {:.3}"
//   profile_curve(sweep, theme)       the 100 % × 56 error profile, its painter
//                                     owning the points, marker and colours
//
// Rounded minutes go through rectify_ops::truncar_saturado: NaN gives 0 and
// values beyond the i64 range saturate.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_render/gr_controles.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::chrome::rectificar {

using Msg = model::Msg;
using Vista = fendrix_compositor::View<Msg>;

Vista rectify_view(const model::Model& m, const fendrix_theme::Theme& theme);
Vista mini_btn(std::string label, Msg message, bool enabled, const fendrix_theme::Theme& theme,
               std::optional<std::string> name = std::nullopt);

namespace detail {

namespace gc = velmor_render::gr_controles;

std::string_view nombre_signo(std::size_t index);
std::vector<gc::Cuerpo> cuerpos_natales(const velmor_render::RenderModel& render);
std::optional<float> sol_natal(const velmor_render::RenderModel& render);
std::vector<Vista> control_a_rows(std::optional<std::size_t> face, const fendrix_theme::Theme& theme);
std::vector<Vista> control_b_rows_con(const gc::CuestionarioB& q, std::optional<std::uint8_t> open_house,
                                      const fendrix_theme::Theme& theme);
std::pair<std::vector<gc::VectorEntreCuspides>, std::vector<gc::VectorEntreCuspides>> control_e_rows(
    const std::vector<gc::VectorEntreCuspides>& vectors);
std::int64_t minutos_control_c(const gc::Dudoso& d);
std::string linea_mejor(std::int64_t best_s, float error);
Vista profile_curve(const model::RectSweep& sweep, const fendrix_theme::Theme& theme);

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::rectificar
