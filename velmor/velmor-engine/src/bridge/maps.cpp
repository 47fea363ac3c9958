/*
 * Translates a stored chart's configuration into the types of the astrology and sky libraries.
 * Text keys are folded to lower case and found by a linear scan of constant tables, while
 * enumerations go through a comparison or a switch. Input that matches nothing is treated by kind:
 * an ayanamsha becomes Lahiri, a body gives an empty result or is dropped from the set, and a
 * house system ends in platform_base::stop.
 */
#include "velmor_engine/bridge/maps.hpp"

#include <array>
#include <utility>

#include "platform_base/stop.hpp"

namespace velmor_engine::bridge::maps {

namespace {

using velmor_astrology::zodiac::Ayanamsha;
using velmor_sky::body::Body;

// Folds only the ASCII letters A to Z, whatever the locale, and leaves all other bytes as they
// are. Only the searched text is folded, so the table keys must be written in lower case to match.
std::string ascii_lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Every spelling a stored record may carry; any other text is Lahiri.
constexpr std::array<std::pair<std::string_view, Ayanamsha>, 11> kAyanamshas = {{
    {"fagan_bradley", Ayanamsha::FaganBradley},
    {"fagan-bradley", Ayanamsha::FaganBradley},
    {"faganbradley", Ayanamsha::FaganBradley},
    {"de_luce", Ayanamsha::DeLuce},
    {"deluce", Ayanamsha::DeLuce},
    {"raman", Ayanamsha::Raman},
    {"ushashashi", Ayanamsha::Ushashashi},
    {"krishnamurti", Ayanamsha::Krishnamurti},
    {"djwhal_khul", Ayanamsha::DjwhalKhul},
    {"djwhalkhul", Ayanamsha::DjwhalKhul},
    {"yukteshwar", Ayanamsha::Yukteshwar},
}};

// Several bodies have two spellings, and plain "lilith" means the mean one. The scan returns the
// first match, so a repeated key would never reach its second row.
constexpr std::array<std::pair<std::string_view, Body>, 21> kBodies = {{
    {"sun", Body::Sun},
    {"moon", Body::Moon},
    {"mercury", Body::Mercury},
    {"venus", Body::Venus},
    {"mars", Body::Mars},
    {"jupiter", Body::Jupiter},
    {"saturn", Body::Saturn},
    {"uranus", Body::Uranus},
    {"neptune", Body::Neptune},
    {"pluto", Body::Pluto},
    {"mean_node", Body::MeanNode},
    {"meannode", Body::MeanNode},
    {"true_node", Body::TrueNode},
    {"truenode", Body::TrueNode},
    {"mean_lilith", Body::MeanLilith},
    {"lilith", Body::MeanLilith},
    {"true_lilith", Body::TrueLilith},
    {"ceres", Body::Ceres},
    {"pallas", Body::Pallas},
    {"juno", Body::Juno},
    {"vesta", Body::Vesta},
}};

}  // namespace

velmor_astrology::zodiac::Zodiac map_zodiac(velmor_model::Zodiac zodiac, const std::optional<std::string>& ayanamsha) {
  using velmor_astrology::zodiac::Zodiac;
  if (zodiac != velmor_model::Zodiac::Sidereal) return Zodiac::tropical();
  // A missing ayanamsha becomes "lahiri", which has no row in the table; it falls through to the
  // last return just as unknown text does.
  const std::string key = ascii_lower(ayanamsha.value_or("lahiri"));
  for (const auto& [text, a] : kAyanamshas) {
    if (text == key) return Zodiac::sidereal(a);
  }
  return Zodiac::sidereal(Ayanamsha::Lahiri);
}

std::optional<Body> map_body(std::string_view text) {
  const std::string key = ascii_lower(text);
  for (const auto& [name, body] : kBodies) {
    if (name == key) return body;
  }
  return std::nullopt;
}

// Keeps the stored order and skips unknown keys without an error. Repeats are not removed here:
// "mean_node" and "meannode" together push MeanNode twice.
velmor_astrology::chart_config::BodySet map_body_set(const velmor_model::StoredChartConfig& config) {
  using velmor_astrology::chart_config::BodySet;
  std::vector<Body> bodies;
  for (const std::string& key : config.bodies) {
    if (const auto body = map_body(key)) bodies.push_back(*body);
  }
  // A list that is empty or holds no known key gives the default set, before the include flags are
  // looked at.
  if (bodies.empty()) return BodySet::classical_modern();
  BodySet set(std::move(bodies), config.include_south_node);
  if (config.include_lilith) set = std::move(set).with_lilith();
  if (config.include_main_belt_asteroids) set = std::move(set).with_main_belt_asteroids();
  return set;
}

velmor_astrology::house_system::HouseSystem map_house_system(velmor_model::HouseSystem system) {
  using velmor_astrology::house_system::HouseSystem;
  switch (system) {
    case velmor_model::HouseSystem::Placidus: return HouseSystem::Placidus;
    case velmor_model::HouseSystem::Koch: return HouseSystem::Koch;
    case velmor_model::HouseSystem::Regiomontanus: return HouseSystem::Regiomontanus;
    case velmor_model::HouseSystem::Campanus: return HouseSystem::Campanus;
    case velmor_model::HouseSystem::Porphyry: return HouseSystem::Porphyry;
    case velmor_model::HouseSystem::Equal: return HouseSystem::Equal;
    case velmor_model::HouseSystem::WholeSign: return HouseSystem::WholeSign;
    case velmor_model::HouseSystem::Topocentrico: return HouseSystem::Topocentric;
  }
  // The switch has no default label, so compilers can warn when an enumerator lacks a case. This
  // line is reached only by a value outside the cases.
  platform_base::stop("stored house system outside its eight values");
}

}  // namespace velmor_engine::bridge::maps
