// Minor-body names and the apparent place of an asteroid from two kernels.

#include "velmor_validation/asteroids.hpp"

#include <cmath>

#include "../detail/apparent_chain.hpp"

namespace velmor_validation::asteroids {

// NAIF: 2000000 + the minor-planet number.
const std::array<std::pair<std::string_view, std::int32_t>, 8> ASTEROID_NAIF_IDS = {{
    {"Ceres", 2000001},
    {"Pallas", 2000002},
    {"Juno", 2000003},
    {"Vesta", 2000004},
    {"Chiron", 2002060},
    {"Pholus", 2005145},
    {"Eris", 2136199},
    {"Sedna", 2090377},
}};

namespace {

using detail::Vec3;

constexpr int kLightTimePasses = 6;
constexpr double kSecondsPerDay = 86400.0;

double norm(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The asteroid about the solar-system barycentre: id/10 + 10/0.
std::expected<Vec3, OracleError> asteroid_ssb(std::int32_t id, const SpkFile& ak, const SpkFile& pk, double jd) {
  const auto helio = ak.compute_state(id, 10, jd);
  if (!helio) return std::unexpected(OracleError::spk(helio.error()));
  const auto sun = pk.compute_state(10, 0, jd);
  if (!sun) return std::unexpected(OracleError::spk(sun.error()));
  return add(helio->position, sun->position);
}

}  // namespace

std::optional<std::int32_t> naif_id_by_name(std::string_view name) {
  for (const auto& [n, id] : ASTEROID_NAIF_IDS)
    if (detail::ascii_iequals(n, name)) return id;
  return std::nullopt;
}

std::expected<std::tuple<double, double, double>, OracleError> apparent_ecliptic_of_date(
    std::int32_t naif_id, const SpkFile& asteroid_kernel, const SpkFile& planet_kernel, const TT& tt,
    double jd_tdb) {
  const auto earth_emb = planet_kernel.compute_state(399, 3, jd_tdb);
  if (!earth_emb) return std::unexpected(OracleError::spk(earth_emb.error()));
  const auto emb = planet_kernel.compute_state(3, 0, jd_tdb);
  if (!emb) return std::unexpected(OracleError::spk(emb.error()));
  const Vec3 eb = add(earth_emb->position, emb->position);
  const Vec3 ev = add(earth_emb->velocity, emb->velocity);

  const auto first = asteroid_ssb(naif_id, asteroid_kernel, planet_kernel, jd_tdb);
  if (!first) return std::unexpected(first.error());
  const double to_days = 1.0 / oracle::kAuKm / oracle::kSpeedOfLightAuPerDay;
  double tau = norm(sub(*first, eb)) * to_days;
  Vec3 g{};
  for (int pass = 0; pass < kLightTimePasses; ++pass) {
    const auto b = asteroid_ssb(naif_id, asteroid_kernel, planet_kernel, jd_tdb - tau);
    if (!b) return std::unexpected(b.error());
    g = sub(*b, eb);
    const double tau_new = norm(g) * to_days;
    if (std::fabs(tau_new - tau) < oracle::kLightTimeTolerance) break;
    tau = tau_new;
  }
  const double distance_km = norm(g);

  const auto sun = planet_kernel.compute_state(10, 0, jd_tdb);
  if (!sun) return std::unexpected(OracleError::spk(sun.error()));
  const Vec3 eh = sub(eb, sun->position);
  const Vec3 p{g[0] / distance_km, g[1] / distance_km, g[2] / distance_km};
  const double to_c = kSecondsPerDay / oracle::kAuKm / oracle::kSpeedOfLightAuPerDay;
  const auto place = detail::apparent_ecliptic_from_direction(p, eh, {ev[0] * to_c, ev[1] * to_c, ev[2] * to_c}, tt);
  if (!place) return std::unexpected(place.error());
  return std::tuple{place->first, place->second, distance_km / oracle::kAuKm};
}

}  // namespace velmor_validation::asteroids
