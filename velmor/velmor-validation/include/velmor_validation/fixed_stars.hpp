#pragma once
// velmor_validation::fixed_stars — the 26 brightest stars and their apparent
// geocentric places on the ecliptic and equinox of date.
//
//   BrightStar                       one catalogue row (ICRS, epoch J2000.0)
//   BRIGHT_STARS                     26 rows in order of brightness
//   by_name(name)                    whole-text, ASCII case-insensitive lookup
//   apparent_ecliptic_of_date(star, kernel, tt, jd_tdb)
//                                    (λ in [0, 2π), β) [rad]
//
// Catalogue: ICRS positions, proper motions and parallaxes at J2000.0;
// radial velocities and magnitudes kept but not applied. The place: proper motion linear in the angles from
// J2000.0, annual parallax with the Earth's heliocentric position from the
// kernel, solar light deflection and annual aberration (SOFA ldsun and ab),
// IAU 2006/2000A precession-nutation (pnm06a), then the true obliquity of
// date (velmor_validation::sidereal). Epochs: tt for the nutation and
// obliquity, jd_tdb (TDB Julian date) for the kernel and the proper motion.
// The kernel must hold 399/3, 3/0 and 10/0; a missing one is the Spk error.
// Agrees with eraAtci13 carried to the ecliptic of date to a few mas over
// 1950–2050 (the linear proper motion is the difference).

#include <array>
#include <expected>
#include <optional>
#include <string_view>
#include <utility>

#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::fixed_stars {

using velmor_ephemeris::jpl::spk::SpkFile;
using velmor_time::scales::tt::TT;
using velmor_validation::oracle::OracleError;

struct BrightStar {
  std::string_view name;       // proper name, e.g. "Sirius"
  std::string_view bayer;      // e.g. "alCMa"
  double ra_deg;               // ICRS right ascension, J2000.0 [deg]
  double dec_deg;              // ICRS declination [deg]
  double pm_ra_mas_yr;         // μα cos δ [mas/yr]
  double pm_dec_mas_yr;        // μδ [mas/yr]
  double parallax_mas;         // 0 or less: no parallax applied
  double radial_velocity_km_s; // kept, not applied
  double v_mag;                // kept, not used
};

extern const std::array<BrightStar, 26> BRIGHT_STARS;

std::optional<BrightStar> by_name(std::string_view name);

std::expected<std::pair<double, double>, OracleError> apparent_ecliptic_of_date(const BrightStar& star,
                                                                                const SpkFile& kernel, const TT& tt,
                                                                                double jd_tdb);

}  // namespace velmor_validation::fixed_stars
