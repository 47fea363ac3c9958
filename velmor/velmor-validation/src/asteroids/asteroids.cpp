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

// The asteroid about the solar-system barycentre: id/10 + 10/0 [AU, AU/day].
std::expected<velmor_coords::apparent::State, OracleError> asteroid_ssb(std::int32_t id, const SpkFile& ak,
                                                                         const SpkFile& pk, double jd) {
  // The asteroid kernel gives the body about the Sun (10) and the planet kernel the Sun about the
  // barycentre (0). Both are read at the same jd, or the sum would mix two instants.
  const auto helio = ak.compute_state(id, 10, jd);
  if (!helio) return std::unexpected(OracleError::spk(helio.error()));
  const auto sun = pk.compute_state(10, 0, jd);
  if (!sun) return std::unexpected(OracleError::spk(sun.error()));
  const auto h = detail::in_au(helio->position, helio->velocity);
  const auto s = detail::in_au(sun->position, sun->velocity);
  return velmor_coords::apparent::State{h.position + s.position, h.velocity + s.velocity};
}

}  // namespace

// Matches the whole name with ASCII case folded: "ceres" gives 2000001, while "Cer" or an unlisted
// name gives nullopt.
std::optional<std::int32_t> naif_id_by_name(std::string_view name) {
  for (const auto& [n, id] : ASTEROID_NAIF_IDS)
    if (detail::ascii_iequals(n, name)) return id;
  return std::nullopt;
}

std::expected<std::tuple<double, double, double>, OracleError> apparent_ecliptic_of_date(
    std::int32_t naif_id, const SpkFile& asteroid_kernel, const SpkFile& planet_kernel, const TT& tt,
    double jd_tdb) {
  // Built before the asteroid is looked up, so an epoch the nutation refuses fails here even when
  // the asteroid kernel covers it.
  const auto context = detail::kernel_context(planet_kernel, tt, jd_tdb);
  if (!context) return std::unexpected(context.error());
  const auto& g = context->geometry();
  // The observer stays fixed at jd_tdb while the callback re-evaluates the asteroid and the Sun at
  // jd_tdb plus an offset in days, so both kernels must cover the shifted epochs too.
  const auto em = velmor_coords::apparent::emission(g.observer, g.sun, [&](double offset) {
    return asteroid_ssb(naif_id, asteroid_kernel, planet_kernel, jd_tdb + offset);
  });
  if (!em) return std::unexpected(em.error());
  const auto [lon, lat] = detail::ecliptic_angles(context->body(*em));
  // The angles are radians from the place of date; the distance is the length of the emission's
  // geocentric vector, in AU because asteroid_ssb converts its states.
  return std::tuple{lon, lat, norm(em->geocentric.position)};
}

}  // namespace velmor_validation::asteroids
