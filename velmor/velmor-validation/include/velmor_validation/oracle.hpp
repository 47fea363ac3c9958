#pragma once
// velmor_validation::oracle — the state of a body relative to a centre at a
// TDB instant, from the analytic theories or from a JPL SPK kernel, with
// light time, stellar aberration and solar light deflection on a kernel.
//
//   OracleError                        Spk | UnsupportedFrame | UnsupportedRoute | KernelLoad | Inner
//   display(e) / debug(e)              "SPK error: …", UnsupportedRoute { body: 3, center: 399 }, …
//   Oracle::create(kernel_path)        analytic without a path; the kernel backend with one
//   Oracle::state(body, center, jd, frame)                     geometric state, Icrf only
//   Oracle::corrected_state(body, center, jd, frame, corr)     light-time corrected, astrometric
//                                      or apparent (kernel backend only)
//   Oracle::spk_apparent_vector_state(observer, jd, rel)       + stellar aberration (Icrf)
//   Oracle::spk_apparent_observer_state(observer, jd, rel)     + deflection, aberration, NPB
//                                                              (true equator and equinox of date)
//   Oracle::apparent_place(body, center, jd)                   both places of date with rates [AU]
//   ssb_state(kernel, body, jd)        state relative to the solar-system barycentre
//
// Codes are NAIF: 1–9 planetary systems (3 the Earth-Moon barycentre), 10 the
// Sun, 301 the Moon, 399 the Earth, 0 the solar-system barycentre. Epochs are
// TDB Julian dates as one double. States: position km, velocity km/s.
// Analytic routes (VSOP2013, ELP/MPP02 with the LLR fit, on ICRS axes):
// 301/399, 1–9/10, 10/10 (zero), 399/10, 1, 2, 4–9/399, 10/399; any other
// pair is UnsupportedRoute. Kernel states are on the kernel segments' axes.
// Light time and the apparent place are those of the apparent-place context
// (velmor_coords::apparent: the Sun's deflection at the body's finite
// distance, SOFA ld; aberration, SOFA ab; pnm06a), the same code the analytic
// places of the sky session go through; velocities of apparent states are
// the exact rates of the apparent position (aberration's rate included).
// Read-only after create: any thread may query an oracle.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "velmor_core/constants.hpp"
#include "velmor_coords/apparent.hpp"
#include "velmor_ephemeris/jpl.hpp"
#include "velmor_ephemeris/jpl/spk.hpp"
#include "velmor_validation/fixture.hpp"

namespace velmor_validation::oracle {

using velmor_ephemeris::jpl::SpkError;
using velmor_ephemeris::jpl::spk::SpkFile;
using velmor_validation::fixture::BackendKind;
using velmor_validation::fixture::Corrections;
using velmor_validation::fixture::Frame;
using velmor_validation::fixture::StateVector;

using velmor_core::constants::kAuKm;
using velmor_core::constants::kAuPerDayToKmPerS;
using velmor_core::constants::kSpeedOfLightAuPerDay;
using velmor_core::constants::kSunSchwarzschildRadiusAu;
inline constexpr double kLightTimeTolerance = 1e-15;         // days
inline constexpr int kLightTimeIterations = 8;

namespace oracle_error {
struct Spk {
  SpkError error;
  bool operator==(const Spk&) const = default;
};
struct UnsupportedFrame {
  Frame backend_frame;
  Frame requested;
  bool operator==(const UnsupportedFrame&) const = default;
};
struct UnsupportedRoute {
  std::int32_t body;
  std::int32_t center;
  bool operator==(const UnsupportedRoute&) const = default;
};
struct KernelLoad {
  std::string message;
  bool operator==(const KernelLoad&) const = default;
};
struct Inner {
  std::string message;
  bool operator==(const Inner&) const = default;
};
}  // namespace oracle_error

struct OracleError {
  // The alternatives in this order; the text table of oracle.cpp follows it.
  std::variant<oracle_error::Spk, oracle_error::UnsupportedFrame, oracle_error::UnsupportedRoute,
               oracle_error::KernelLoad, oracle_error::Inner>
      value;

  static OracleError spk(SpkError error);
  static OracleError unsupported_frame(Frame backend_frame, Frame requested);
  static OracleError unsupported_route(std::int32_t body, std::int32_t center);
  static OracleError kernel_load(std::string message);
  static OracleError inner(std::string message);

  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }

  bool operator==(const OracleError&) const = default;
};

// "SPK error: …", "Backend produces frame Icrf, fixture requests EclipticJ2000;
// frame conversion not yet implemented", "VSOP backend has no route for
// (body=3, center=399)", "Failed to load kernel: …", or the inner message.
std::string display(const OracleError& error);
// Spk(SegmentNotFound { … }), UnsupportedFrame { backend_frame: Icrf, requested: … },
// UnsupportedRoute { body: 3, center: 399 }, KernelLoad("…"), Inner("…")
std::string debug(const OracleError& error);

class Oracle {
 public:
  // Without a path: the analytic oracle. With one: SpkFile::open, its failure
  // as KernelLoad "<path>: <kernel error text>".
  static std::expected<Oracle, OracleError> create(std::optional<std::filesystem::path> kernel_path);

  BackendKind backend() const { return kernel_path_ ? BackendKind::Spk : BackendKind::Vsop2013; }
  const std::optional<std::filesystem::path>& kernel_path() const { return kernel_path_; }
  // The loaded kernel, or nullptr for the analytic oracle.
  const SpkFile* kernel() const { return kernel_ ? &*kernel_ : nullptr; }

  std::expected<StateVector, OracleError> state(std::int32_t body, std::int32_t center, double epoch_tdb,
                                                Frame frame) const;
  std::expected<StateVector, OracleError> corrected_state(std::int32_t body, std::int32_t center, double epoch_tdb,
                                                          Frame frame, const Corrections& corrections) const;

  // Kernel backend only (the process stops otherwise). `relative` is the
  // light-time corrected state of the target relative to the observer.
  std::expected<StateVector, OracleError> spk_apparent_vector_state(std::int32_t observer, double epoch_tdb,
                                                                    const StateVector& relative) const;
  std::expected<StateVector, OracleError> spk_apparent_observer_state(std::int32_t observer, double epoch_tdb,
                                                                      const StateVector& relative) const;

  // Kernel backend only: the apparent place of date of body seen from center
  // with its rates, on the true equator and the ecliptic of date [AU, AU/day],
  // through the apparent-place context (velmor_coords::apparent). Unlike
  // corrected_state it answers beyond the nutation's twenty centuries, with
  // precession alone and the mean obliquity there, as the analytic places do.
  std::expected<velmor_coords::apparent::Place, OracleError> apparent_place(std::int32_t body, std::int32_t center,
                                                                            double epoch_tdb) const;

 private:
  Oracle(std::optional<SpkFile> kernel, std::optional<std::filesystem::path> path)
      : kernel_(std::move(kernel)), kernel_path_(std::move(path)) {}
  const SpkFile& loaded() const;

  std::optional<SpkFile> kernel_;
  std::optional<std::filesystem::path> kernel_path_;
};

// (body, 0) from the kernel; failing that, (body, 3) + (3, 0), the first
// error of those two as Spk.
std::expected<StateVector, OracleError> ssb_state(const SpkFile& kernel, std::int32_t body, double epoch_tdb);

}  // namespace velmor_validation::oracle
