/*
 * Turns the keys of bodies, signs and aspects into text to show, and angles into degrees and
 * minutes. The name functions look a key up in a constant table, put a message prefix before what
 * they find and ask the catalogue for that message; a key outside the table comes back as it was
 * given. The short symbols skip the catalogue and are the same in any language. Nothing here keeps
 * state between calls.
 */
#include "velmor_app_fendrix/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::format {

namespace {
// Fixed text, not catalogue messages. Aliases repeat the abbreviation, so "mean_node" and
// "north_node" both show "NoN"; a body named in kCuerpos but not here, such as "ceres", gets the
// dot of simbolo_cuerpo.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kAbreviaturas = {{
    {"sun", "Sol"},       {"moon", "Lun"},         {"mercury", "Mer"},         {"venus", "Ven"},
    {"mars", "Mar"},      {"jupiter", "Jup"},      {"saturn", "Sat"},          {"uranus", "Ura"},
    {"neptune", "Nep"},   {"pluto", "Plu"},        {"earth", "Tie"},           {"north_node", "NoN"},
    {"mean_node", "NoN"}, {"ascending_node", "NoN"}, {"south_node", "NoS"},    {"descending_node", "NoS"},
    {"lilith", "Lil"},    {"chiron", "Qui"},       {"asc", "Asc"},             {"desc", "Dsc"},
    {"mc", "MC"},         {"ic", "IC"},
}};

// The keys the catalogue names, each with the key its message is named by.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> kCuerpos = {{
    {"sun", "sun"},         {"moon", "moon"},       {"mercury", "mercury"},     {"venus", "venus"},
    {"earth", "earth"},     {"mars", "mars"},       {"jupiter", "jupiter"},     {"saturn", "saturn"},
    {"uranus", "uranus"},   {"neptune", "neptune"}, {"pluto", "pluto"},         {"chiron", "chiron"},
    {"ceres", "ceres"},     {"pallas", "pallas"},   {"juno", "juno"},           {"vesta", "vesta"},
    {"lilith", "lilith"},   {"north_node", "north_node"}, {"mean_node", "north_node"},
    {"ascending_node", "north_node"}, {"south_node", "south_node"}, {"descending_node", "south_node"},
    {"asc", "asc"},         {"mc", "mc"},           {"desc", "desc"},           {"ic", "ic"}
}};
// A sign has no aliases, so its key serves as the message key and no pairs are needed.
constexpr std::array<std::string_view, 12> kSignos = {"aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra",
                                                      "scorpio", "sagittarius", "capricorn", "aquarius", "pisces"};
// Spelling variants lead to one message: "semi-sextile" and "semisextile" both give
// "semi_sextile".
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kAspectos = {{
    {"conjunction", "conjunction"},   {"opposition", "opposition"},       {"trine", "trine"},
    {"square", "square"},             {"sextile", "sextile"},             {"quincunx", "quincunx"},
    {"semi_sextile", "semi_sextile"}, {"semi-sextile", "semi_sextile"},   {"semisextile", "semi_sextile"},
    {"semi_square", "semi_square"},   {"semi-square", "semi_square"},     {"semisquare", "semi_square"},
    {"sesquiquadrate", "sesquiquadrate"}, {"quintile", "quintile"},       {"biquintile", "biquintile"},
    {"bi-quintile", "biquintile"},    {"septile", "septile"},
}};

template <std::size_t N>
std::optional<std::string_view> clave_de(const std::array<std::pair<std::string_view, std::string_view>, N>& tabla,
                                         std::string_view key) {
  for (const auto& [k, clave] : tabla)
    if (k == key) return clave;
  return std::nullopt;
}

std::string nombre_de(std::string_view prefijo, std::optional<std::string_view> clave, std::string_view key) {
  // An unlisted key is returned raw and never reaches the catalogue, so the user sees the key and
  // not a message id.
  if (!clave) return std::string(key);
  std::string id(prefijo);
  id += *clave;
  return volka_localize::t(id);
}

// round() then a saturating conversion: NaN gives 0, beyond the range its end.
std::int64_t minutos_saturados(double deg) {
  // Rounding whole minutes before the split keeps the minutes below 60: 29.9999 gives 1799.994,
  // then 1800, shown as 30°00' and not 29°60'.
  const double m = std::round(std::fabs(deg) * 60.0);
  // NaN compares false with everything, so the bound below would let it through to a cast that is
  // undefined for it.
  if (std::isnan(m)) return 0;
  // As a double the literal is 2^63, the first value that does not fit; hence >= and not >.
  if (m >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(m);
}
}  // namespace

std::string_view simbolo_cuerpo(std::string_view key) {
  for (const auto& [k, abbr] : kAbreviaturas)
    if (k == key) return abbr;
  return "·";
}

// The sign is lost in fabs, so -12.5 and 12.5 both give 750 minutes and "12°30'". Degrees are
// padded with a space to two places: 5.25 gives " 5°15'".
std::string fmt_dms(double deg) {
  const std::int64_t m = minutos_saturados(deg);
  return fmt::format("{:>2}°{:02}'", m / 60, m % 60);
}

std::string nombre_cuerpo(std::string_view key) {
  // A key for several bodies is split at its first slash and the rest is split again by the
  // recursion, so "sun/moon/foo" gives two catalogue names and then "foo" as it stands.
  if (const auto barra = key.find('/'); barra != std::string_view::npos)
    return nombre_cuerpo(key.substr(0, barra)) + "/" + nombre_cuerpo(key.substr(barra + 1));
  return nombre_de("velmor-cuerpo-", clave_de(kCuerpos, key), key);
}

std::string nombre_signo(std::string_view key) {
  const bool conocido = std::find(kSignos.begin(), kSignos.end(), key) != kSignos.end();
  return nombre_de("velmor-signo-", conocido ? std::optional(key) : std::nullopt, key);
}

std::string nombre_aspecto(std::string_view key) { return nombre_de("velmor-aspecto-", clave_de(kAspectos, key), key); }

}  // namespace velmor_app_fendrix::format
