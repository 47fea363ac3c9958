/*
 * Supplies aspect orb limits, the line strength derived from them, and the chart's subtitle, which
 * is the birthplace if there is one and otherwise the date and signed coordinates.
 */
#include "velmor_render/render_model.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace velmor_render {

namespace {

// fmt writes "nan"/"inf"; the subtitle spells them as the rest of the system does.
std::string signed_two_decimals(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "+inf";
  return fmt::format("{:+.2f}", v);
}

}  // namespace

float aspect_max_orb(std::string_view aspect) {
  if (aspect == "conjunction" || aspect == "opposition") return 8.0f;
  if (aspect == "trine" || aspect == "square") return 7.0f;
  if (aspect == "sextile") return 5.0f;
  return 3.0f;
}

float aspect_line_strength(std::string_view aspect, float orb) {
  // The strength falls linearly with the orb, whatever its sign: a trine at 3.5 of 7 gives 0.5.
  // From three quarters of the limit outwards it stays at 0.25, and a NaN orb ends there too
  // because fmin returns 1.
  const float ratio = std::fmin(std::fabs(orb) / aspect_max_orb(aspect), 1.0f);
  return std::fmax(1.0f - ratio, 0.25f);
}

std::string coordinate_subtitle(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                double latitude_deg, double longitude_deg) {
  return fmt::format("{:04}-{:02}-{:02} · lat {}° · lon {}°", year, month, day,
                     signed_two_decimals(latitude_deg), signed_two_decimals(longitude_deg));
}

std::string model_subtitle(const std::optional<std::string>& birthplace, std::int32_t year,
                           std::uint8_t month, std::uint8_t day, double latitude_deg,
                           double longitude_deg) {
  // Only an absent birthplace leads to the coordinates; an empty string is returned as it is.
  if (birthplace) return *birthplace;
  return coordinate_subtitle(year, month, day, latitude_deg, longitude_deg);
}

}  // namespace velmor_render
