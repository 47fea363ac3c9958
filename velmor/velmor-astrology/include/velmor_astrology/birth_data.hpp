#pragma once
// velmor_astrology::birth_data — the moment and place of a chart.
//
//   BirthData{instant, location}   location: latitude, longitude [rad], height [m]
//   BirthData::with_name(name)&&   the same birth data with the name replaced
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::birth_data {

struct BirthData {
  std::optional<std::string> name;
  std::optional<std::string> second_label;  // copied into every chart, never read
  std::array<std::int32_t, 2> reserved{};   // copied into every chart, never read
  velmor_sky::instant::Instant instant;     // UTC
  velmor_sky::session::Observer location;   // north and east positive [rad], height [m]

  BirthData with_name(std::string new_name) &&;
  bool operator==(const BirthData&) const = default;
};

}  // namespace velmor_astrology::birth_data
