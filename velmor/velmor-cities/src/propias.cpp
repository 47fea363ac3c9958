// The user's own cities: registration, loading and saving of "velmor-cities.tsv".

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "detail/state.hpp"
#include "detail/text.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_base/number_text.hpp"
#include "platform_tz/zones.hpp"

namespace velmor_cities {
namespace {

// The permanent storage of one own city: the City first, so the pointer kept
// in PROPIAS is the allocation's own address, and its views point into the
// strings beside it, which never move.
struct OwnCity {
  City city{};
  std::string name;
  std::string country;
  std::string tz;
};

bool holds_separator(std::string_view text) { return text.find_first_of("\t\r\n") != std::string_view::npos; }

CitiesError os_error(std::error_code code) { return CitiesError{CitiesErrorKind::Os, code}; }

}  // namespace

namespace detail {

std::optional<CityRef> registrar(NewCity city) {
  std::string tz;
  if (is_blank(city.tz)) {
    // Scans the atlas before the write lock is taken.
    const auto nearest = ciudad_mas_cercana(city.lat, city.lon);
    if (!nearest) return std::nullopt;
    tz = std::string(nearest->get().tz);
  } else {
    tz = std::move(city.tz);
  }
  if (!platform_tz::is_known_zone(tz)) return std::nullopt;

  auto own = std::make_unique<OwnCity>();
  own->name = std::move(city.name);
  own->country = std::move(city.country);
  own->tz = std::move(tz);
  own->city = City{own->name, own->country, city.lat, city.lon, 0, own->tz};

  Propias& cell = propias_cell();
  std::unique_lock write(cell.lock);
  cell.cities.push_back(&own->city);
  // Owned by PROPIAS from here on, for the rest of the run.
  return CityRef(own.release()->city);
}

}  // namespace detail

std::size_t cargar_propias(const std::filesystem::path& path) {
  const auto text = platform_atomic_file::read_whole(path);
  if (!text || !detail::is_valid_utf8(*text)) return 0;
  std::size_t registered = 0;
  detail::for_each_line(*text, [&](std::string_view line) {
    const auto columns = detail::six_columns(line);
    if (!columns) return;
    const auto lat = detail::parse_float((*columns)[2]);
    const auto lon = detail::parse_float((*columns)[3]);
    if (!lat || !lon) return;
    NewCity city{std::string((*columns)[0]), std::string((*columns)[1]), std::string((*columns)[5]), *lat, *lon};
    if (detail::registrar(std::move(city))) ++registered;
  });
  return registered;
}

std::expected<CityRef, CitiesError> agregar_propia(const std::filesystem::path& path, NewCity city) {
  if (holds_separator(city.name) || holds_separator(city.country) || holds_separator(city.tz)) {
    return std::unexpected(CitiesError{CitiesErrorKind::CampoConSeparador, {}});
  }
  const auto registered = detail::registrar(std::move(city));
  if (!registered) return std::unexpected(CitiesError{CitiesErrorKind::ZonaInvalida, {}});
  const City& saved = registered->get();

  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return std::unexpected(os_error(error));
  }

  std::string line;
  line.append(saved.name).append("\t").append(saved.country).append("\t");
  line.append(platform_base::plain_decimal(saved.lat)).append("\t");
  line.append(platform_base::plain_decimal(saved.lon)).append("\t0\t");
  line.append(saved.tz).append("\n");

  std::lock_guard file_guard(detail::propias_cell().file_mutex);
  auto content = platform_atomic_file::read_whole(path);
  if (!content) {
    // A missing file starts empty; any other read failure must not replace
    // the user's file with this one line.
    if (content.error() != std::errc::no_such_file_or_directory) return std::unexpected(os_error(content.error()));
    content = std::string();
  }
  // A last line without its line feed (an edit by hand) would swallow the
  // new line's name.
  if (!content->empty() && content->back() != '\n') content->push_back('\n');
  content->append(line);
  if (auto written = platform_atomic_file::replace_whole(path, *content); !written) {
    return std::unexpected(os_error(written.error()));
  }
  return *registered;
}

}  // namespace velmor_cities
