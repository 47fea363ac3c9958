#pragma once
// velmor_model stored birth data and chart configuration: the two records every
// chart carries, as the user entered them and as JSON keeps them.
//
//   Zodiac, HouseSystem, TimeCertainty     enumerations; display() gives the
//                                          variant name ("Placidus")
//   StoredBirthData                        13 fields; nothing is checked here
//                                          (coordinates: Chart::validate)
//   StoredChartConfig                      9 fields; a default-built one is the
//                                          default configuration
//   default_bodies()                       the eleven default body keys, a new list
//
// JSON forms: json.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor_model {

enum class Zodiac : std::uint8_t { Tropical = 0, Sidereal = 1, Draconic = 2 };

enum class HouseSystem : std::uint8_t {
  Placidus = 0,
  Koch = 1,
  Regiomontanus = 2,
  Campanus = 3,
  Porphyry = 4,
  Equal = 5,
  WholeSign = 6,
  Topocentrico = 7,
};

enum class TimeCertainty : std::uint8_t { Exact = 0, RoundedHour = 1, RoundedDay = 2, Estimated = 3 };

std::string display(Zodiac z);
std::string display(HouseSystem h);
std::string display(TimeCertainty t);
std::string debug(Zodiac z);
std::string debug(HouseSystem h);
std::string debug(TimeCertainty t);

// "sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus",
// "neptune", "pluto", "mean_node".
std::vector<std::string> default_bodies();

struct StoredBirthData {
  std::int32_t year = 0;
  std::uint32_t month = 0;   // 1..12, checked by whoever computes the chart
  std::uint32_t day = 0;     // 1..31
  std::uint32_t hour = 0;    // 0..23
  std::uint32_t minute = 0;  // 0..59
  double second = 0.0;       // [0, 61), fraction allowed
  std::int32_t tz_offset_minutes = 0;  // local civil time = UTC + offset (Lima: -300)
  double latitude_deg = 0.0;           // north positive, [-90, 90]
  double longitude_deg = 0.0;          // east positive, [-180, 180]
  double altitude_m = 0.0;             // metres above sea level
  TimeCertainty time_certainty = TimeCertainty::Exact;
  std::optional<std::string> subject_name;
  std::optional<std::string> birthplace_label;

  bool operator==(const StoredBirthData&) const = default;
};

struct StoredChartConfig {
  Zodiac zodiac = Zodiac::Tropical;
  HouseSystem house_system = HouseSystem::Placidus;
  std::optional<std::string> ayanamsha;  // key read by the engine with the sidereal zodiac
  std::vector<std::string> bodies = default_bodies();
  bool include_south_node = true;
  bool include_lilith = false;
  bool include_main_belt_asteroids = false;
  bool include_fixed_stars = false;
  std::optional<std::string> orb_table;  // a name, kept as written

  static StoredChartConfig default_config() { return {}; }
  bool operator==(const StoredChartConfig&) const = default;
};

}  // namespace velmor_model
