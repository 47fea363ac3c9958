#pragma once
// velmor_ephemeris_testkit::de431_kernel — SPK test kernels holding JPL DE431
// positions as Swiss Ephemeris reproduces them from its DE431-based files
// (Debian swe-basic-data, 1800–2400; about a milliarcsecond from DE431).
// Test support only: Swiss Ephemeris is AGPL and never enters the product.
//
//   bodies()                      the pairs written by default, with record spans
//   position_km(target, center, jd)  one position from Swiss Ephemeris, km
//   segments(start, end, bodies)  fitted type 2 segments over [start, end]
//   write_kernel(path, start, end, options)  the kernel file
//
// Pairs (NAIF codes): Sun 10/0, Earth-Moon barycentre 3/0, Earth 399/3,
// Moon 301/3, and the planetary barycentres 1, 2, 4, 5, 6, 7, 8, 9 relative to
// 0. Axes: ICRF (equatorial J2000), frame code 1. The barycentre 3 is built
// from the Swiss Ephemeris Earth and Moon with the DE431 Earth/Moon mass ratio.
// Fit error against Swiss Ephemeris itself: below 1 km for the Sun, the
// barycentre 3 and the inner planets, below 1 m for the others (0.6 km for
// Mars; Swiss Ephemeris stores positions to about a milliarcsecond in pieces
// of its own, which no smooth fit follows more closely). A kernel reproduces
// DE431 to that level, and reads back through any SPK reader exactly.
//
// Example (3 years from 2020-01-01, little-endian):
//   auto r = de431_kernel::write_kernel(dir / "de431.bsp", 2458849.5, 2458849.5 + 3 * 365.25);

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "velmor_ephemeris_testkit/spk_writer.hpp"

namespace velmor_ephemeris_testkit::de431_kernel {

struct BodyFit {
  std::int32_t target;
  std::int32_t center;
  double intlen_days;        // record length
  std::size_t coefficients;  // per coordinate
};

// DE-like record lengths and degrees: 4 days for the Moon and the Earth about
// the barycentre, 8 to 32 days for the others.
std::span<const BodyFit> bodies();

// Swiss Ephemeris position of a pair of bodies(), km, at a TDB Julian date.
// An error text for another pair, a Swiss Ephemeris error, or when it fell
// back from its data files to its analytic ephemeris.
std::expected<std::array<double, 3>, std::string> position_km(std::int32_t target, std::int32_t center, double jd_tdb);

std::expected<std::vector<spk_writer::RawSegment>, std::string> segments(double start_jd_tdb, double end_jd_tdb,
                                                                         std::span<const BodyFit> which = bodies());

std::expected<void, std::string> write_kernel(const std::filesystem::path& path, double start_jd_tdb,
                                              double end_jd_tdb, const spk_writer::KernelOptions& options = {},
                                              std::span<const BodyFit> which = bodies());

}  // namespace velmor_ephemeris_testkit::de431_kernel
