// The built-in atlas against the figures of data/README.md (which match the
// atlas format's own statement): row count, first rows, distinct countries
// and zones, coordinate and population ranges, and that the time-zone
// database knows every zone.

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "detail/atlas_text.hpp"
#include "platform_tz/zones.hpp"
#include "velmor_cities/cities.hpp"

namespace {

using velmor_cities::all;
using velmor_cities::City;

TEST(Atlas, EveryLineIsACityInTextOrder) {
  const auto text = velmor_cities::detail::atlas_text();
  ASSERT_TRUE(text.ends_with('\n'));
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(lines, 33'890u);          // README: 33,890 lines
  EXPECT_EQ(all().size(), lines);     // README: every line valid
}

struct FirstRow {
  const char* name;
  const char* country;
  double lat, lon;
  std::uint32_t population;
  const char* tz;
};

TEST(Atlas, FirstRowsAreTheQuotedOnes) {
  // README, "first rows": Shanghai, Beijing, Shenzhen with the quoted values.
  const FirstRow expected[] = {
      {"Shanghai", "CN", 31.2222, 121.4581, 24'874'500, "Asia/Shanghai"},
      {"Beijing", "CN", 39.9075, 116.3972, 18'960'744, "Asia/Shanghai"},
      {"Shenzhen", "CN", 22.5455, 114.0683, 17'494'398, "Asia/Shanghai"},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const City& got = all()[i];
    EXPECT_EQ(got.name, expected[i].name) << i;
    EXPECT_EQ(got.country, expected[i].country) << i;
    EXPECT_EQ(got.lat, expected[i].lat) << i;  // the same decimal text, parsed
    EXPECT_EQ(got.lon, expected[i].lon) << i;
    EXPECT_EQ(got.population, expected[i].population) << i;
    EXPECT_EQ(got.tz, expected[i].tz) << i;
  }
  EXPECT_EQ(all()[0].label(), "Shanghai, CN");
}

TEST(Atlas, DistinctValuesAndRangesMatchTheReadme) {
  std::set<std::string_view> countries, zones;
  double lat_min = 90, lat_max = -90, lon_min = 180, lon_max = -180;
  std::uint32_t previous = UINT32_MAX;
  bool descending = true;
  std::size_t beyond_ascii = 0;
  for (const City& c : all()) {
    countries.insert(c.country);
    zones.insert(c.tz);
    lat_min = std::min(lat_min, c.lat), lat_max = std::max(lat_max, c.lat);
    lon_min = std::min(lon_min, c.lon), lon_max = std::max(lon_max, c.lon);
    descending = descending && c.population <= previous;
    previous = c.population;
    beyond_ascii += std::any_of(c.name.begin(), c.name.end(), [](char ch) { return ch & 0x80; }) ? 1 : 0;
  }
  EXPECT_EQ(countries.size(), 244u);
  EXPECT_EQ(zones.size(), 356u);
  EXPECT_EQ(lat_min, -54.8108);
  EXPECT_EQ(lat_max, 78.2233);
  EXPECT_EQ(lon_min, -176.1745);
  EXPECT_EQ(lon_max, 179.3645);
  EXPECT_TRUE(descending);  // ordered by population, largest first
  EXPECT_EQ(all().front().population, 24'874'500u);
  EXPECT_EQ(all().back().population, 0u);
  EXPECT_EQ(beyond_ascii, 7'034u);  // README: 7,034 names (20.8 %)
}

TEST(Atlas, EveryZoneResolvesInTheTimeZoneDatabase) {
  std::set<std::string_view> zones;
  for (const City& c : all()) zones.insert(c.tz);
  for (std::string_view zone : zones) {
    EXPECT_TRUE(platform_tz::is_known_zone(zone)) << zone;
    EXPECT_TRUE(velmor_cities::offset_minutes_at(zone, std::chrono::local_days{std::chrono::year{2020} / 6 / 1} + std::chrono::hours{12})
                    .has_value())
        << zone;
  }
}

}  // namespace
