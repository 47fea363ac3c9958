// The user's own cities: registration, loading and saving of "velmor-cities.tsv".

#include <algorithm>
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

CitiesError os_error(std::error_code code, std::filesystem::path path) {
  return CitiesError{CitiesErrorKind::Os, code, std::move(path)};
}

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

std::expected<CargaPropias, CitiesError> cargar_propias(const std::filesystem::path& path) {
  const auto text = platform_atomic_file::read_whole(path);
  if (!text) {
    // No file yet: a user without own cities.
    if (text.error() == std::errc::no_such_file_or_directory) return CargaPropias{};
    return std::unexpected(os_error(text.error(), path));
  }
  const detail::OwnFile file = detail::read_own_file(*text);
  CargaPropias load;
  load.omitidas = file.skipped;
  for (const auto& [number, city] : file.cities) {
    if (detail::registrar(city)) {
      ++load.registradas;
    } else {
      load.omitidas.push_back({number, std::string(display(CitiesError{CitiesErrorKind::ZonaInvalida, {}, {}}))});
    }
  }
  std::sort(load.omitidas.begin(), load.omitidas.end(),
            [](const LineaOmitida& a, const LineaOmitida& b) { return a.linea < b.linea; });
  return load;
}

std::expected<CityRef, CitiesError> agregar_propia(const std::filesystem::path& path, NewCity city) {
  if (holds_separator(city.name) || holds_separator(city.country) || holds_separator(city.tz)) {
    return std::unexpected(CitiesError{CitiesErrorKind::CampoConSeparador, {}, {}});
  }
  if (!detail::is_clean_text(city.name, false) || !detail::is_clean_text(city.country, false) ||
      !detail::is_clean_text(city.tz, false)) {
    return std::unexpected(CitiesError{CitiesErrorKind::TextoInvalido, {}, {}});
  }
  if (!(city.lat >= -90.0 && city.lat <= 90.0) || !(city.lon >= -180.0 && city.lon <= 180.0)) {
    return std::unexpected(CitiesError{CitiesErrorKind::CoordenadaInvalida, {}, {}});
  }
  if (detail::is_blank(city.name)) return std::unexpected(CitiesError{CitiesErrorKind::NombreVacio, {}, {}});
  const auto registered = detail::registrar(std::move(city));
  if (!registered) return std::unexpected(CitiesError{CitiesErrorKind::ZonaInvalida, {}, {}});
  const City& saved = registered->get();

  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return std::unexpected(os_error(error, path.parent_path()));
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
    if (content.error() != std::errc::no_such_file_or_directory) {
      return std::unexpected(os_error(content.error(), path));
    }
    content = std::string();
  }
  // A last line without its line feed (an edit by hand) would swallow the
  // new line's name.
  const bool unfinished = !content->empty() && content->back() != '\n';
  if (!detail::read_own_file(*content).skipped.empty()) {
    // Lines the loader cannot read stay exactly where they are: nothing is
    // rewritten, the new line goes at the end.
    if (auto added = platform_atomic_file::append(path, (unfinished ? "\n" : "") + line); !added) {
      return std::unexpected(os_error(added.error(), path));
    }
    return *registered;
  }
  if (unfinished) content->push_back('\n');
  content->append(line);
  if (auto written = platform_atomic_file::replace_whole(path, *content); !written) {
    return std::unexpected(os_error(written.error(), path));
  }
  return *registered;
}

}  // namespace velmor_cities
