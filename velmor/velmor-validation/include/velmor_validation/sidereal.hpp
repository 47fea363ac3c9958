#pragma once
// velmor_validation::sidereal — obliquity of the ecliptic of date, the
// rotation from the true equator and equinox of date to the ecliptic of date,
// ecliptic longitude and latitude, and sidereal longitudes for eight ayanamshas.
//
//   true_obliquity_iau2006a(tt)                 ε_A (IAU 2006) + Δε (IAU 2006/2000A) [rad],
//                                               or "nutation failed: <TimeError debug>"
//   tet_equatorial_to_ecliptic_of_date(v, tt)   R1(ε)·v; ε_A when the nutation refuses tt
//   ecliptic_lon_lat(v)                         (λ in [0, 2π), β) of an ecliptic vector
//   lahiri_ayanamsha(tt)                        [rad]
//   sidereal_longitude(kind, v, tt)             tropical λ of date − ayanamsha, [0, 2π)
//   lahiri_sidereal_longitude(v, tt)            the same for Lahiri
//
// Epochs are TT; t = ((jd1 − 2451545) + jd2) / 36525 Julian centuries. The
// mean obliquity is the IAU 2006 polynomial (Hilton et al. 2006, Celest. Mech.
// 94, 351; IERS Conventions 2010, eq. 5.40; SOFA obl06). The ayanamshas are
// each kind's value at J2000.0 plus the IAU 2006 general precession in
// longitude p_A (Capitaine et al. 2003, A&A 412, 567, eq. 39). The nutation
// refuses epochs more than 20 centuries from J2000.0; only the obliquity
// reports it, every other operation falls back to ε_A.

#include <cstdint>
#include <expected>
#include <string>
#include <utility>

#include "velmor_core/matrix/vector3.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_validation::sidereal {

using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

enum class Ayanamsha : std::uint8_t {
  Lahiri = 0,
  FaganBradley = 1,
  DeLuce = 2,
  Raman = 3,
  UshaShashi = 4,
  Krishnamurti = 5,
  DjwhalKhul = 6,
  Yukteshwar = 7,
};

std::expected<double, std::string> true_obliquity_iau2006a(const TT& tt);
Vector3 tet_equatorial_to_ecliptic_of_date(const Vector3& v, const TT& tt);
std::pair<double, double> ecliptic_lon_lat(const Vector3& v);
double lahiri_ayanamsha(const TT& tt);
// The ayanamsha of any kind [rad] at tt.
double ayanamsha(Ayanamsha kind, const TT& tt);
double sidereal_longitude(Ayanamsha kind, const Vector3& v, const TT& tt);
double lahiri_sidereal_longitude(const Vector3& v, const TT& tt);

}  // namespace velmor_validation::sidereal
