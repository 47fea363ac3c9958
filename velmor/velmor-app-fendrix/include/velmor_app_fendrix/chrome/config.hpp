#pragma once
// velmor_app_fendrix::chrome::config — the settings panel, the tile of the
// tool panel "configuracion": colour mode, harmonic, house system, the wheel's
// options and rotation, the present instant and the overlays. It holds no
// state: every control shows the model's value and sends one message.
//
//   config_view(m, theme)     one tile, rebuilt every frame; its controls send
//                             ThemeModePick (32), HarmonicSet (30),
//                             HouseSystemPick (31), WheelOptionToggle (34),
//                             ChartRotate (35), UseNowSet (36), OverlayToggle (29)
//   switch_row(label, on, message, palette, theme)
//                             a 28-high row: the label taking the rest, the
//                             switch in a 44 × 24 box at the end
//
// detail (public for the tests):
//   indice_de_tema(cfg)       2 in print mode, else 0 dark, 1 light
//   kArmonicos, indice_de_armonico(h)
//                             the harmonics 1, 4, 5, 7, 9; any other shows H1
//   indice_de_casas(system)   its row of update::kSistemasDeCasas, 8 when absent
//   ancho_del_panel(m), segmentos_por_fila(labels, lado, w)
//                             a settings tile's width; segments a row takes
//   kOrdenDeCapas             the overlay switches' order over OverlayKind
//   paleta_segmentada / paleta_interruptor / paleta_deslizador (theme)

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_segmented/segmented.hpp"
#include "fendrix_widget_slider/slider.hpp"
#include "fendrix_widget_switch/switch.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/stored.hpp"

namespace velmor_app_fendrix::chrome::config {

using Vista = fendrix_compositor::View<model::Msg>;

Vista config_view(const model::Model& m, const fendrix_theme::Theme& theme);
Vista switch_row(std::string label, bool on, model::Msg message, const fendrix_widget_switch::SwitchPalette& palette,
                 const fendrix_theme::Theme& theme);

namespace detail {

using model::OverlayKind;

inline constexpr std::array<std::uint32_t, 5> kArmonicos = {1, 4, 5, 7, 9};
inline constexpr std::array<OverlayKind, 11> kOrdenDeCapas = {
    OverlayKind::Transit,     OverlayKind::Progression, OverlayKind::SolarArc,   OverlayKind::SolarReturn,
    OverlayKind::Synastry,    OverlayKind::Composite,   OverlayKind::Uranian,    OverlayKind::Lots,
    OverlayKind::FixedStars,  OverlayKind::Midpoints,   OverlayKind::Topocentric};

std::size_t indice_de_tema(const model::VelmorConfig& cfg);
std::size_t indice_de_armonico(std::uint32_t harmonic);
std::size_t indice_de_casas(velmor_model::HouseSystem system);
// The width a tile of the settings has: the drawer of the side that holds
// the "Sistema" category, less the tools column's and the tile's padding
// (the scroll bar, drawn over the column's right edge, covers padding only).
float ancho_del_panel(const model::Model& m);
// How many segments of `labels` (sides of `lado`) a row of `disponible`
// px takes when they are split into the fewest rows that fit; 1 when even
// two a row do not.
std::size_t segmentos_por_fila(std::span<const std::string_view> labels, float lado, float disponible);
fendrix_widget_segmented::SegmentedPalette paleta_segmentada(const fendrix_theme::Theme& theme);
fendrix_widget_switch::SwitchPalette paleta_interruptor(const fendrix_theme::Theme& theme);
fendrix_widget_slider::SliderPalette paleta_deslizador(const fendrix_theme::Theme& theme);

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::config
