#pragma once
// velmor_cities — places without a network: the built-in atlas of 33,890
// cities, the user's own cities, search by name, the nearest city, distances
// and the offset of a zone at a local civil time.
//
//   City                         one city: name, country, lat, lon (degrees), population, IANA zone
//   City::label()                "Lima, PE"
//   City::offset_minutes_at(t)   offset_minutes_at(tz, t) for the city's own zone
//   NewCity                      an own city to register; a blank tz asks for the nearest atlas zone
//   CityRef                      a reference to a City that stays valid until the process ends
//
//   search(query, limit)         accent-insensitive name search, best first (see below)
//   all()                        the atlas, most populous first
//   propias()                    how many own cities are registered
//   ciudad_mas_cercana(lat, lon) the nearest atlas city (own cities never count)
//   tz_mas_cercana(lat, lon)     the zone of that city
//   distancia_km(...)            haversine great-circle distance on a 6371 km sphere
//   offset_minutes_at(tz, t)     local minus UTC in minutes; none for an unknown zone or a skipped time
//   cargar_propias(path)         registers the cities of the user's file; how many
//   agregar_propia(path, city)   registers one city and saves it in the user's file
//   PROPIAS_FILE_NAME            "velmor-cities.tsv", the file's name in the shared configuration directory
//
// Search folds the query and every name (A-Z to lower case; à-å, ç, è-ë, ì-ï,
// ñ, ò-ö, ù-ü to their base letter; ß to "ss"; nothing else, so capitals
// beyond ASCII such as "Ü" stay) and ranks a name 0 when it equals the query,
// 1 when it begins with it, 2 when it contains it. Ties keep candidate order:
// own cities in registration order, then the atlas by population. An empty
// query returns the first `limit` candidates.
//
// The atlas is parsed on first use, once, and read without locks afterwards.
// Own cities sit behind one read-write lock; each is allocated when registered
// and never released. Every function may be called from any thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_cities/errors.hpp"

namespace velmor_cities {

struct City {
  std::string_view name;     // as written, with diacritics ("Bogotá")
  std::string_view country;  // two-letter code ("PE"); any text for own cities
  double lat;                // degrees, north positive
  double lon;                // degrees, east positive
  std::uint32_t population;  // 0 for own cities
  std::string_view tz;       // IANA zone name ("America/Lima")

  // "{name}, {country}".
  std::string label() const;
  // offset_minutes_at(tz, local).
  std::optional<std::int32_t> offset_minutes_at(std::chrono::local_seconds local) const;
};

using CityRef = std::reference_wrapper<const City>;

struct NewCity {
  std::string name;
  std::string country;
  std::string tz;  // empty or blank: the zone of the nearest atlas city
  double lat;      // degrees
  double lon;      // degrees
};

inline constexpr std::string_view PROPIAS_FILE_NAME = "velmor-cities.tsv";

// At most `limit` cities, best first; a limit of 0 gives none. The query is
// folded as given, spaces included.
std::vector<CityRef> search(std::string_view query, std::size_t limit);

std::span<const City> all();

std::size_t propias();

// Among equal distances the earlier (more populous) atlas row wins; none only
// for an empty atlas.
std::optional<CityRef> ciudad_mas_cercana(double lat, double lon);
std::optional<std::string_view> tz_mas_cercana(double lat, double lon);

// Kilometres between two points given in degrees: 12742 × asin(√h) with h the
// haversine of the central angle, clamped to 1 so near-antipodal points,
// where rounding lifts h past 1, give half the circumference and not NaN.
double distancia_km(double lat1, double lon1, double lat2, double lon2);

// `zone` must name an IANA zone exactly (checked against the database's name
// list before any lookup). A local time that occurs twice takes the earlier
// instant, the offset before the change. Seconds of the offset are truncated
// toward zero: −00:44:30 gives −44.
std::optional<std::int32_t> offset_minutes_at(std::string_view zone, std::chrono::local_seconds local);

// Reads the user's file (missing, unreadable or not UTF-8: 0, silently) and
// registers every line of six or more TAB-separated columns whose latitude
// and longitude parse, with name, country, latitude, longitude and zone from
// columns 1, 2, 3, 4 and 6 (column 5 is ignored, a blank zone resolves to the
// nearest atlas zone in memory only). Calling it twice registers twice.
std::size_t cargar_propias(const std::filesystem::path& path);

// Refuses a name, country or zone holding a TAB, CR or LF (CampoConSeparador)
// and an unknown zone (ZonaInvalida), leaving the file untouched. Otherwise
// registers the city, creates the file's missing directories and rewrites the
// file as its old bytes plus one line "name\tcountry\tlat\tlon\t0\ttz\n"
// (shortest round-trip decimals, the resolved zone) through a temporary file
// and a rename, so a failure or crash leaves the old file whole. When the
// write fails the city stays registered for this run only.
std::expected<CityRef, CitiesError> agregar_propia(const std::filesystem::path& path, NewCity city);

}  // namespace velmor_cities
