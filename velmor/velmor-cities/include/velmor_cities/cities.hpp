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
//   cargar_propias(path)         registers the cities of the user's file; how many,
//                                and which lines were skipped and why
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

// One line of the user's file that was not loaded: its number (from 1) and
// why ("UTF-8 inválido", "menos de seis columnas", …).
struct LineaOmitida {
  std::size_t linea;
  std::string motivo;
  bool operator==(const LineaOmitida&) const = default;
};

struct CargaPropias {
  std::size_t registradas = 0;
  std::vector<LineaOmitida> omitidas;
};

// Reads the user's file and registers every line that holds a city: six or
// more TAB-separated columns (column 5 ignored, a seventh and more too), a
// name that is not blank, latitude in [-90, 90] and longitude in [-180, 180],
// well-formed UTF-8 without NUL or other control characters, and a known
// zone or a blank one (resolved to the nearest atlas zone in memory only).
// Lines end at LF, CRLF or a lone CR; a byte-order mark before the first line
// is dropped. Every other line is skipped and reported, and the rest still
// load. A missing file loads nothing and is no error; any other failure to
// read it (a directory, a FIFO or device, more than 64 MiB) is an Os
// error naming the path. The file is never written. Calling it twice
// registers twice.
std::expected<CargaPropias, CitiesError> cargar_propias(const std::filesystem::path& path);

// Refuses, leaving the file untouched: a TAB, CR or LF in the name, country
// or zone (CampoConSeparador); ill-formed UTF-8, NUL or another control
// character there (TextoInvalido); a non-finite or out-of-range latitude or
// longitude (CoordenadaInvalida); a blank name (NombreVacio); an unknown zone
// (ZonaInvalida). Otherwise registers the city, creates the file's missing
// directories and adds one line "name\tcountry\tlat\tlon\t0\ttz\n"
// (shortest round-trip decimals, the resolved zone). A file whose every line
// reads is rewritten through a temporary file and a rename (its old bytes
// plus the line), so a failure or crash leaves the old file whole; a file
// with lines the loader would skip is never rewritten: the line is appended
// to it in place. When the write fails the city stays registered for this
// run only.
std::expected<CityRef, CitiesError> agregar_propia(const std::filesystem::path& path, NewCity city);

}  // namespace velmor_cities
