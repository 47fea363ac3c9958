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
//   ssb_state(kernel, body, jd)        state relative to the solar-system barycentre
//
// Codes are NAIF: 1–9 planetary systems (3 the Earth-Moon barycentre), 10 the
// Sun, 301 the Moon, 399 the Earth, 0 the solar-system barycentre. Epochs are
// TDB Julian dates as one double. States: position km, velocity km/s.
// Analytic routes (VSOP2013, ELP/MPP02 with the LLR fit, on ICRS axes):
// 301/399, 1–9/10, 10/10 (zero), 399/10, 1, 2, 4–9/399, 10/399; any other
// pair is UnsupportedRoute. Kernel states are on the kernel segments' axes.
// The apparent place follows the IAU SOFA routines ldsun and ab (through
// velmor_coords::aberration) and pnm06a (IERS Conventions 2010, ch. 5, 7).
// Read-only after create: any thread may query an oracle.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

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

inline constexpr double kAuKm = 149597870.7;                 // astronomical unit [km]
inline constexpr double kAuPerDayToKmPerS = 1731.4568368055554;  // 149597870.7 / 86400
inline constexpr double kSpeedOfLightAuPerDay = 173.1446326846693;
inline constexpr double kSunSchwarzschildRadiusAu = 1.97412574336e-8;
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
