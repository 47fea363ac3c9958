// The apparent-place context of an instant from a planet kernel.

#include <cmath>

#include "../detail/apparent_chain.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_validation/sidereal.hpp"

namespace velmor_validation::detail {

using velmor_coords::apparent::ApparentContext;
using velmor_coords::apparent::State;
using velmor_core::matrix::vector3::Vector3;

// Kilometres become AU and km/s become AU per day, the second by dividing by the km/s value of one
// AU per day.
State in_au(const std::array<double, 3>& position, const std::array<double, 3>& velocity) {
  return {Vector3{position[0], position[1], position[2]} * (1.0 / oracle::kAuKm),
          Vector3{velocity[0], velocity[1], velocity[2]} * (1.0 / oracle::kAuPerDayToKmPerS)};
}

// Collects what the apparent-place chain needs at one instant: the barycentric states of Earth and
// Sun from the kernel, plus the TT epoch. jd_tdb and tt must denote the same instant, since
// nothing here compares them.
std::expected<ApparentContext, oracle::OracleError> kernel_context(const velmor_ephemeris::jpl::spk::SpkFile& kernel,
                                                                  const velmor_time::scales::tt::TT& tt,
                                                                  double jd_tdb) {
  const auto earth_emb = kernel.compute_state(399, 3, jd_tdb);
  if (!earth_emb) return std::unexpected(oracle::OracleError::spk(earth_emb.error()));
  const auto emb = kernel.compute_state(3, 0, jd_tdb);
  if (!emb) return std::unexpected(oracle::OracleError::spk(emb.error()));
  const auto sun = kernel.compute_state(10, 0, jd_tdb);
  if (!sun) return std::unexpected(oracle::OracleError::spk(sun.error()));
  // The value of t isn't used afterwards. The call is there for its failure, so that an epoch it
  // refuses is returned as an error before the context is built.
  const auto t = velmor_time::transforms::nutation::utils::tt_to_centuries(tt);
  if (!t) return std::unexpected(oracle::OracleError::inner("nutation: " + velmor_time::debug(t.error())));
  const State e = in_au(earth_emb->position, earth_emb->velocity);
  const State b = in_au(emb->position, emb->velocity);
  // The Earth is the sum of 399 about 3 and 3 about 0, in position and velocity alike.
  return ApparentContext::create({tt, {e.position + b.position, e.velocity + b.velocity},
                                  in_au(sun->position, sun->velocity)});
}

std::pair<double, double> ecliptic_angles(const velmor_coords::apparent::Place& place) {
  return sidereal::ecliptic_lon_lat(place.ecliptic.position);
}

// Folds the letters A to Z alone, independent of the locale; other bytes must match exactly. The
// length check first keeps both indices in range.
bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

}  // namespace velmor_validation::detail
