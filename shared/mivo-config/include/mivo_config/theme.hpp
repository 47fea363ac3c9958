#pragma once
// Theme names, accent colours, the accent gradient's rotation, mains power
// and the theme-drift step, read from the shared settings without knowing
// anything of the user-interface framework.
//
//   canonical_theme_name(id)    "Dark", "Orvane Light", …; the id compared after
//                               ASCII lower-casing, untrimmed
//   parse_hex_rgb(text)         "#RRGGBB" / "#RGB", blanks and any number of
//                               leading "#" allowed
//   accent_rgb / accent_hex     a preset name or a hex colour; none for
//                               "default" and "gradient"
//   validate_accent(text)       success or "accent inválido: …"
//   accent_is_gradient, is_palette_slot, sigue_al_gradiente
//   giro_del_gradiente(t)       three summed sines of the gradient time t [s],
//                               in half-degree steps [deg], |x| ≤ 35.732
//   giro_del_gradiente_con / giro_continuo_con / giro_del_gradiente_ahora
//   paso_de_deriva(s, hours)    (s mod P) · 720 / P, P = max(hours, 1) h: 0 … 719
//   paso_de_deriva_ahora(cfg)   none with drift off or on battery; in gradient
//                               mode 100000 + 2 · rotation (within 72 of 100000);
//                               else the time-based step of the system clock
//   deriva_paso_nuevo(cfg)      whether the step changed since the last call
//   en_corriente()              on mains power (a 10 s cache over the scan);
//                               en_corriente_ahora() always scans
//
// Process-wide state: the mains-power cache (behind a mutex never held
// during the scan) and the last drift step (one atomic, starting at
// 2^32 − 1, meaning none seen). Everything else reads only its arguments
// and the recording clock.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mivo_config/config.hpp"

namespace mivo_config {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

std::optional<std::string_view> canonical_theme_name(std::string_view id);
std::optional<Rgb> parse_hex_rgb(std::string_view text);
std::optional<Rgb> accent_rgb(std::string_view accent);
std::optional<std::string> accent_hex(std::string_view accent);
std::expected<void, std::string> validate_accent(std::string_view accent);
bool accent_is_gradient(std::string_view text);
bool is_palette_slot(std::string_view text);
bool sigue_al_gradiente(const MivoConfig& c);

float giro_del_gradiente(double t);
float giro_del_gradiente_con(const MivoConfig& c);
float giro_continuo_con(const MivoConfig& c);
float giro_del_gradiente_ahora();

std::uint64_t paso_de_deriva(std::uint64_t seconds, std::uint32_t hours);
std::optional<std::uint32_t> paso_de_deriva_ahora(const MivoConfig& c);
bool deriva_paso_nuevo(const MivoConfig& c);

bool en_corriente();
bool en_corriente_ahora();

}  // namespace mivo_config
