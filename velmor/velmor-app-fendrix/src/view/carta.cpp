/*
 * Formats birth data, coordinates, houses and positions as short display texts, and chooses the
 * colours for a printed sheet. The functions share no state and do not call one another.
 */
#include "velmor_app_fendrix/view/carta.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"

namespace velmor_app_fendrix::view {

// The plus sign is added by hand, while a minus comes from the number itself: 330 minutes give
// "UTC+5.5", -300 give "UTC-5" and 0 counts as positive.
std::string texto_fecha(const velmor_model::StoredBirthData& b) {
  const float horas = static_cast<float>(b.tz_offset_minutes) / 60.0f;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02} UTC{}{}", b.year, b.month, b.day, b.hour, b.minute,
                     horas < 0.0f ? "" : "+", platform_base::plain_decimal_f32(horas));
}

// The sign becomes a letter, so -12.0464 and -77.0428 read "12.0464°S · 77.0428°W". Zero falls to
// N and E.
std::string texto_coordenadas(double latitude, double longitude) {
  return fmt::format("{:.4f}°{} · {:.4f}°{}", std::fabs(latitude), latitude < 0.0 ? "S" : "N", std::fabs(longitude),
                     longitude < 0.0 ? "W" : "E");
}

bool clave_con_nombre(std::string_view key) { return key.starts_with("lot:") || key.starts_with("✦"); }

std::string texto_casa(const std::optional<std::uint8_t>& house) {
  return house ? fmt::format("h{}", unsigned{*house}) : std::string();
}

std::string texto_posicion_uraniana(double position) { return fmt::format("{:.1f}°", position); }

velmor_render::palette::Palette paleta_hoja(bool monochrome) {
  using velmor_render::palette::Palette;
  Palette p = Palette::print_palette();
  if (!monochrome) return p;
  constexpr velmor_render::draw::Rgba kNegro{0.0f, 0.0f, 0.0f, 1.0f};
  // Blackens the colours by name. One that is added to Palette must be listed here too, or it
  // keeps its print colour on a monochrome sheet.
  for (velmor_render::draw::Rgba Palette::*campo :
       {&Palette::base_red, &Palette::base_green, &Palette::base_gold, &Palette::base_blue, &Palette::sun,
        &Palette::moon, &Palette::mercury, &Palette::venus, &Palette::mars, &Palette::jupiter, &Palette::saturn,
        &Palette::uranus, &Palette::neptune, &Palette::pluto, &Palette::chiron, &Palette::north_node,
        &Palette::south_node, &Palette::lilith, &Palette::conjunction, &Palette::sextile, &Palette::square,
        &Palette::trine, &Palette::opposition, &Palette::minor_aspect, &Palette::ring, &Palette::house_line,
        &Palette::axis, &Palette::ink, &Palette::fallback})
    p.*campo = kNegro;
  // Left out of the list above, since black ink needs a white ground.
  p.background = {1.0f, 1.0f, 1.0f, 1.0f};
  p.mono = true;
  return p;
}

}  // namespace velmor_app_fendrix::view
