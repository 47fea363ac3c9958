#pragma once
// The apparent-place chain shared by the bright stars and the asteroids.

#include <array>
#include <expected>
#include <string_view>
#include <utility>

#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::detail {

using Vec3 = std::array<double, 3>;

// p: unit geocentric direction of the source on ICRF axes; earth_helio_km:
// the Earth's heliocentric position [km]; v_over_c: the Earth's barycentric
// velocity over the speed of light. Solar deflection (SOFA ldsun, the source
// at infinity), annual aberration (SOFA ab), NPB of date (pnm06a), the true
// obliquity; (λ in [0, 2π), β) [rad], or Inner "nutation: …".
std::expected<std::pair<double, double>, oracle::OracleError> apparent_ecliptic_from_direction(
    const Vec3& p, const Vec3& earth_helio_km, const Vec3& v_over_c, const velmor_time::scales::tt::TT& tt);

// ASCII-only case folding, A–Z; whole text.
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace velmor_validation::detail
