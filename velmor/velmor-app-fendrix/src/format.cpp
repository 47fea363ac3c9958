#include "velmor_app_fendrix/format.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace velmor_app_fendrix::format {

namespace {
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kAbreviaturas = {{
    {"sun", "Sol"},       {"moon", "Lun"},         {"mercury", "Mer"},         {"venus", "Ven"},
    {"mars", "Mar"},      {"jupiter", "Jup"},      {"saturn", "Sat"},          {"uranus", "Ura"},
    {"neptune", "Nep"},   {"pluto", "Plu"},        {"earth", "Tie"},           {"north_node", "NoN"},
    {"mean_node", "NoN"}, {"ascending_node", "NoN"}, {"south_node", "NoS"},    {"descending_node", "NoS"},
    {"lilith", "Lil"},    {"chiron", "Qui"},       {"asc", "Asc"},             {"desc", "Dsc"},
    {"mc", "MC"},         {"ic", "IC"},
}};

// round() then a saturating conversion: NaN gives 0, beyond the range its end.
std::int64_t minutos_saturados(double deg) {
  const double m = std::round(std::fabs(deg) * 60.0);
  if (std::isnan(m)) return 0;
  if (m >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(m);
}
}  // namespace

std::string_view simbolo_cuerpo(std::string_view key) {
  for (const auto& [k, abbr] : kAbreviaturas)
    if (k == key) return abbr;
  return "·";
}

std::string fmt_dms(double deg) {
  const std::int64_t m = minutos_saturados(deg);
  return fmt::format("{:>2}°{:02}'", m / 60, m % 60);
}

}  // namespace velmor_app_fendrix::format
