#pragma once
// velmor_validation::asteroids — apparent geocentric places of minor bodies
// on the ecliptic and equinox of date from two JPL SPK kernels.
//
//   ASTEROID_NAIF_IDS                 eight (name, NAIF id) pairs, Ceres … Sedna
//   naif_id_by_name(name)             whole-text, ASCII case-insensitive lookup
//   apparent_ecliptic_of_date(id, asteroid_kernel, planet_kernel, tt, jd_tdb)
//                                     (λ in [0, 2π), β [rad], distance [AU])
//
// The asteroid kernel gives the body about the Sun (id/10), the planet kernel
// the Sun (10/0), the Earth (399/3) and the Earth-Moon barycentre (3/0).
// Light time by iteration (up to six passes to 1e-15 day); then the chain of
// velmor_validation::fixed_stars with the asteroid as the source: solar
// deflection, annual aberration, IAU 2006/2000A NPB, true obliquity of date.
// The distance is the light-time-corrected geometric one. Lookups are asked
// in the order Earth, barycentre, asteroid, Sun; the first missing one is the
// Spk error.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_validation::asteroids {

using velmor_ephemeris::jpl::spk::SpkFile;
using velmor_time::scales::tt::TT;
using velmor_validation::oracle::OracleError;

extern const std::array<std::pair<std::string_view, std::int32_t>, 8> ASTEROID_NAIF_IDS;

std::optional<std::int32_t> naif_id_by_name(std::string_view name);

std::expected<std::tuple<double, double, double>, OracleError> apparent_ecliptic_of_date(
    std::int32_t naif_id, const SpkFile& asteroid_kernel, const SpkFile& planet_kernel, const TT& tt,
    double jd_tdb);

}  // namespace velmor_validation::asteroids
