#pragma once
// velmor_app_fendrix::update — the handlers of the messages that change what
// the central area shows and how the current chart is computed
// (src/update/vista.cpp). Those marked "saves" answer Paso::Guarda.
//
//   TabActivate, TabClose      nav_ops::activate_tab / close_chart_tab
//   TileModeToggle             inverted; saves
//   SphereDrag (dx, dy)        normalise(Qy ⊗ Qx ⊗ q), half-angle 0.0025 rad
//                              a pixel, about the fixed Y axis for dx and the
//                              fixed X axis for dy, X first; not saved
//   SphereReset                default_orient(); saves
//   SphereOrient (q)           q ÷ |q|; a zero or non-finite q is refused (the
//                              orientation stays); saves
//   GraphicPan, GraphicZoom    pan += (dx, dy); zoom × f within [0.25, 8]
//   GraphicReset               pan 0, zoom 1, dial 0
//   DialRotate (d)             dial + 0.2 d wrapped into [0, 90)
//   GraphicZoomAt (z, x, y)    stored as given
//   SkyNadirToggle             inverted; saves
//   WheelPick (k)              k, or none when k is the picked key or none
//   OverlayToggle              apply_overlay; saves
//   HarmonicSet (h)            recomputes only for another harmonic; saves
//   HouseSystemPick (i)        row i of kSistemasDeCasas (Placidus from 8 on)
//                              into the chart on screen (Model::poner_carta:
//                              the active tab's and `chart` both), written to
//                              the chart file; recomputes; saves
//   ThemeModePick              set_theme_mode (1 light, 2 print, else dark); saves
//   WheelOptionToggle          toggle_wheel; saves
//   ChartRotate (d)            rot_offset_deg + d wrapped into [0, 360); saves
//   UseNowSet (b)              use_now; both jobs asked for; saves
//   SheetMonoToggle            inverted; saves
//   ChartViewPick (v)          stored; saves
// PrintSheet belongs with printing (update/impresion.hpp).

#include <array>
#include <string_view>

#include "velmor_app_fendrix/update/paso.hpp"
#include "velmor_model/stored.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

inline constexpr float kMediaVueltaPorPixel = 0.0025f;  // rad: a pixel turns the sphere 0.005 rad
inline constexpr float kZoomMin = 0.25f, kZoomMax = 8.0f;
inline constexpr float kDialPorPaso = 0.2f;  // degrees of the dial a unit of DialRotate

struct SistemaDeCasas {
  velmor_model::HouseSystem value;
  std::string_view label;  // the settings panel's short name
};
inline constexpr std::array<SistemaDeCasas, 8> kSistemasDeCasas = {{
    {velmor_model::HouseSystem::Placidus, "Plac"},
    {velmor_model::HouseSystem::Koch, "Koch"},
    {velmor_model::HouseSystem::Regiomontanus, "Regio"},
    {velmor_model::HouseSystem::Campanus, "Camp"},
    {velmor_model::HouseSystem::Porphyry, "Porf"},
    {velmor_model::HouseSystem::Equal, "Igual"},
    {velmor_model::HouseSystem::WholeSign, "Signo"},
    {velmor_model::HouseSystem::Topocentrico, "Topo"},
}};

Paso manejar(model::Model& m, msg::TabActivate&& p, const Handle& h);
Paso manejar(model::Model& m, msg::TabClose&& p, const Handle& h);
Paso manejar(model::Model& m, msg::TileModeToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::SphereDrag&& p, const Handle& h);
Paso manejar(model::Model& m, msg::SphereReset&& p, const Handle& h);
Paso manejar(model::Model& m, msg::SphereOrient&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GraphicPan&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GraphicZoom&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GraphicReset&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialRotate&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GraphicZoomAt&& p, const Handle& h);
Paso manejar(model::Model& m, msg::SkyNadirToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::WheelPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::OverlayToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::HarmonicSet&& p, const Handle& h);
Paso manejar(model::Model& m, msg::HouseSystemPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ThemeModePick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::WheelOptionToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ChartRotate&& p, const Handle& h);
Paso manejar(model::Model& m, msg::UseNowSet&& p, const Handle& h);
Paso manejar(model::Model& m, msg::SheetMonoToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ChartViewPick&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
