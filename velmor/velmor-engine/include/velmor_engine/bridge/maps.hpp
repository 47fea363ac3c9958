#pragma once
// velmor_engine::bridge::maps — stored configuration texts to the astrology
// library's enumerations.
//
//   map_zodiac(zodiac, ayanamsha)   sidereal with the named ayanamsha (Lahiri when
//                                   none or unknown); tropical and draconic → tropical
//   map_body(text)                  "sun" … "vesta" ignoring ASCII case; none otherwise
//   map_body_set(config)            the mapped bodies with the record's flags, or
//                                   classical_modern when none maps
//   map_house_system(system)        the stored house system as the library's
//
// Chiron, Pholus, Eris and Sedna have no text: a stored key never reaches them.

#include <optional>
#include <string>
#include <string_view>

#include "velmor_astrology/chart_config.hpp"
#include "velmor_astrology/house_system.hpp"
#include "velmor_astrology/zodiac.hpp"
#include "velmor_model/stored.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_engine::bridge::maps {

velmor_astrology::zodiac::Zodiac map_zodiac(velmor_model::Zodiac zodiac, const std::optional<std::string>& ayanamsha);
std::optional<velmor_sky::body::Body> map_body(std::string_view text);
velmor_astrology::chart_config::BodySet map_body_set(const velmor_model::StoredChartConfig& config);
velmor_astrology::house_system::HouseSystem map_house_system(velmor_model::HouseSystem system);

}  // namespace velmor_engine::bridge::maps
