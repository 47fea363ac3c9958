#pragma once
// The apparent-place context of an instant from a planet kernel, shared by
// the bright stars and the asteroids.

#include <expected>
#include <string_view>

#include "velmor_coords/apparent.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::detail {

// The Earth (399/3 + 3/0) and the Sun (10/0) about the barycentre at jd_tdb,
// and the nutation of tt: a kernel lookup failure as Spk, an epoch beyond the
// nutation's twenty centuries as Inner "nutation: …".
std::expected<velmor_coords::apparent::ApparentContext, oracle::OracleError> kernel_context(
    const velmor_ephemeris::jpl::spk::SpkFile& kernel, const velmor_time::scales::tt::TT& tt, double jd_tdb);

// A kernel state [km, km/s] in the context's units [AU, AU/day].
velmor_coords::apparent::State in_au(const std::array<double, 3>& position, const std::array<double, 3>& velocity);

// (λ in [0, 2π), β) [rad] of an ecliptic-of-date vector.
std::pair<double, double> ecliptic_angles(const velmor_coords::apparent::Place& place);

// ASCII-only case folding, A–Z; whole text.
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace velmor_validation::detail
