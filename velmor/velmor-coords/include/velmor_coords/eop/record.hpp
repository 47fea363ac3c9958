#pragma once
// velmor_coords::eop::record — one day of IERS Earth-orientation parameters.
//
//   EopRecord::create(mjd, xp″, yp″, UT1−UTC s, LOD s)   checked; no optional values
//   with_pole_rates(xrt, yrt)  (″/day)   with_cip_offsets(dX, dY)  (mas)
//   decode / accessors                    the stored values back in their units
//   EopParameters                         the decoded values at one instant
//   EopParameters::compute_era()          ERA at UT1 = UTC(mjd) + UT1−UTC
//   display(EopParameters)                "EOP(MJD=…, xp=…\", yp=…\", UT1-UTC=…s)"
//
// Values are kept as scaled integers (1e-7 ″ or s; 1e-4 mas for dX, dY),
// rounded half away from zero. Every value the checks accept fits its field
// (dX and dY in 32 bits hold ±214748 mas, past their ±1000 mas limit, so the
// real files' offsets beyond ±3.2767 mas are kept exactly); the clamp to the
// integer range is a backstop. Non-finite values are refused, never stored.
// flags: [0],[1] always 1; [2] CIP offsets present; [3] pole rates present;
// [4] 1 for a record made by `create` alone; [5] source: 0 C04, 1 finals, 3 `create`.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/errors.hpp"

namespace velmor_coords::eop::record {

using velmor_coords::errors::CoordError;
using Flags = std::array<std::uint8_t, 6>;

// TIO locator s′ = −47 µas per Julian century since J2000.0 (IERS 2010, eq. 5.13), radians.
double s_prime_for_mjd(double mjd);

struct EopParameters {
  std::optional<double> dx;   // mas
  std::optional<double> dy;   // mas
  std::optional<double> xrt;  // arcsec/day
  std::optional<double> yrt;  // arcsec/day
  double mjd = 0.0;           // the instant asked for (UTC)
  double xp = 0.0;            // arcsec
  double yp = 0.0;            // arcsec
  double ut1_utc = 0.0;       // s
  double lod = 0.0;           // s
  double s_prime = 0.0;       // radians
  Flags flags{};

  std::expected<double, CoordError> compute_era() const;
};

std::string display(const EopParameters& p);

struct EopRecord {
  double mjd = 0.0;
  std::int32_t xp = 0;
  std::int32_t yp = 0;
  std::int32_t ut1_utc = 0;
  std::int32_t lod = 0;
  std::optional<std::int32_t> dx;
  std::optional<std::int32_t> dy;
  std::optional<std::int32_t> xrt;
  std::optional<std::int32_t> yrt;
  Flags flags{};

  static std::expected<EopRecord, CoordError> create(double mjd, double xp, double yp, double ut1_utc, double lod);
  std::expected<EopRecord, CoordError> with_pole_rates(double xrt, double yrt) &&;
  std::expected<EopRecord, CoordError> with_cip_offsets(double dx, double dy) &&;

  double xp_arcsec() const;
  double yp_arcsec() const;
  double ut1_utc_seconds() const;
  double lod_seconds() const;
  std::optional<double> dx_mas() const;
  std::optional<double> dy_mas() const;
  std::optional<double> xrt_arcsec_per_day() const;
  std::optional<double> yrt_arcsec_per_day() const;

  // The decoded values with `mjd` set to `at` and s′ for `at`.
  EopParameters decode(double at) const;

  bool operator==(const EopRecord&) const = default;
};

}  // namespace velmor_coords::eop::record
