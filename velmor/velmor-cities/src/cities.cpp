// Atlas, search, nearest city, distance and zone offsets.

#include <array>
#include <cmath>
#include <numbers>

#include "detail/atlas_text.hpp"
#include "detail/state.hpp"
#include "detail/text.hpp"
#include "platform_tz/zones.hpp"

namespace velmor_cities {
namespace detail {

const std::vector<City>& atlas() {
  static const std::vector<City>& cities = *[] {
    auto* list = new std::vector<City>();
    list->reserve(34'000);
    for_each_line(atlas_text(), [&](std::string_view line) {
      if (auto city = parse_line(line)) list->push_back(*city);
    });
    return list;
  }();
  return cities;
}

Propias& propias_cell() {
  static Propias& cell = *new Propias();
  return cell;
}

}  // namespace detail

namespace {

std::vector<const City*> copy_propias() {
  detail::Propias& cell = detail::propias_cell();
  std::shared_lock read(cell.lock);
  return cell.cities;
}

}  // namespace

std::string City::label() const {
  std::string text;
  text.reserve(name.size() + 2 + country.size());
  text.append(name).append(", ").append(country);
  return text;
}

std::optional<std::int32_t> City::offset_minutes_at(std::chrono::local_seconds local) const {
  return velmor_cities::offset_minutes_at(tz, local);
}

std::span<const City> all() { return detail::atlas(); }

std::size_t propias() {
  detail::Propias& cell = detail::propias_cell();
  std::shared_lock read(cell.lock);
  return cell.cities.size();
}

std::vector<CityRef> search(std::string_view query, std::size_t limit) {
  std::vector<CityRef> found;
  if (limit == 0) return found;
  const std::string q = detail::normalize(query);
  const std::vector<const City*> own = copy_propias();
  const std::vector<City>& atlas = detail::atlas();

  if (q.empty()) {
    for (const City* city : own) {
      if (found.size() == limit) return found;
      found.emplace_back(*city);
    }
    for (const City& city : atlas) {
      if (found.size() == limit) return found;
      found.emplace_back(city);
    }
    return found;
  }

  // One list per rank, each in candidate order: concatenating them is the
  // stable sort by rank.
  std::array<std::vector<const City*>, 3> ranked;
  std::string n;
  const auto rank = [&](const City& city) {
    n.clear();
    detail::append_normalized(n, city.name);
    if (n == q) {
      ranked[0].push_back(&city);
    } else if (n.starts_with(q)) {
      ranked[1].push_back(&city);
    } else if (n.find(q) != std::string::npos) {
      ranked[2].push_back(&city);
    }
  };
  for (const City* city : own) rank(*city);
  for (const City& city : atlas) rank(city);

  for (const auto& list : ranked) {
    for (const City* city : list) {
      if (found.size() == limit) return found;
      found.emplace_back(*city);
    }
  }
  return found;
}

double distancia_km(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
  constexpr double kEarthDiameterKm = 12742.0;  // twice the mean radius, 6371 km
  const double half_dlat = std::sin((lat2 - lat1) * kRadiansPerDegree / 2.0);
  const double half_dlon = std::sin((lon2 - lon1) * kRadiansPerDegree / 2.0);
  const double h = half_dlat * half_dlat +
                   std::cos(lat1 * kRadiansPerDegree) * std::cos(lat2 * kRadiansPerDegree) * half_dlon * half_dlon;
  // h is in [0, 1] in exact arithmetic; rounding lifts it to 1 + 2⁻⁵² for
  // about one antipodal pair in thirty, where asin would give NaN. A NaN
  // from NaN input stays NaN.
  return kEarthDiameterKm * std::asin(std::sqrt(h > 1.0 ? 1.0 : h));
}

std::optional<CityRef> ciudad_mas_cercana(double lat, double lon) {
  const City* best = nullptr;
  double best_km = 0.0;
  for (const City& city : detail::atlas()) {
    const double km = distancia_km(lat, lon, city.lat, city.lon);
    if (best == nullptr || km < best_km) {
      best = &city;
      best_km = km;
    }
  }
  if (best == nullptr) return std::nullopt;
  return CityRef(*best);
}

std::optional<std::string_view> tz_mas_cercana(double lat, double lon) {
  const auto city = ciudad_mas_cercana(lat, lon);
  if (!city) return std::nullopt;
  return city->get().tz;
}

std::optional<std::int32_t> offset_minutes_at(std::string_view zone, std::chrono::local_seconds local) {
  // resolve_local looks the name up in the zone list before the database.
  const auto info = platform_tz::resolve_local(zone, local);
  if (!info || info->kind == platform_tz::LocalTimeKind::Skipped) return std::nullopt;
  // Integer division truncates toward zero: −2670 s gives −44.
  return info->earlier_offset_s / 60;
}

}  // namespace velmor_cities
