#pragma once
// The shared settings turned into the interface's colour theme.
//
//   theme_from_mivo(cfg, fallback)  the theme: the named built-in theme (else
//                                   the fallback), the accent colour, the
//                                   palette overrides, then one hue rotation;
//                                   publishes or clears the accent gradient
//   acento_gradiente(cfg)           five stops, or none unless the accent is
//                                   "gradient" and the palette has no exact
//                                   "accent" key
//   slot / set_slot                 a theme colour by trimmed slot name
//   con_intensidad(c, t)            c moved towards the grey of its luminance
//   con_luz(c, L)                   c's hue at relative luminance about L
//   publicar_acento_gradiente, acento_gradiente_vigente, acento_es_gradiente
//                                   the framework's published gradient
//
// Time enters only through mivo-config: the drift step, the gradient time
// and the recording arc (its clock, power supply and recording-clock file).
// All colour arithmetic is in 32-bit floats.

#include <optional>
#include <string_view>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "mivo_config/config.hpp"

namespace mivo_config_fendrix {

using Color = fendrix_theme::Color;
using fendrix_theme::Theme;

Theme theme_from_mivo(const mivo_config::MivoConfig& c, const Theme& fallback);
std::optional<std::vector<Color>> acento_gradiente(const mivo_config::MivoConfig& c);

std::optional<Color> slot(const Theme& theme, std::string_view name);
bool set_slot(Theme& theme, std::string_view name, const Color& colour);

Color con_intensidad(const Color& c, float intensity);
Color con_luz(const Color& c, float target);

void publicar_acento_gradiente(const std::optional<std::vector<Color>>& stops);
std::optional<std::vector<Color>> acento_gradiente_vigente();
bool acento_es_gradiente();

}  // namespace mivo_config_fendrix
