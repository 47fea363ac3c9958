#pragma once
// velmor_validation::fixture — reference cases and the request types of the
// ephemeris oracle.
//
//   Frame                 Icrf, EclipticJ2000, TrueEquatorEquinoxOfDate; display/debug: the name
//   Corrections           light_time, stellar_aberration, gravitational_deflection;
//                         display/debug "Corrections { light_time: true, … }"
//   BackendKind           Vsop2013 (analytic theories), Spk (a JPL kernel)
//   StateVector           x, y, z [km], vx, vy, vz [km/s]
//   Tolerance             position [km], velocity [km/s]
//   Source                Horizons | SwissEphemeris | SelfBaseline, each with its own fields
//   Fixture               one reference case: name, request, reference state, tolerance, source
//   FixtureSet            fixtures read together
//
// Fixtures are plain values: nothing in the system reads or writes them from
// files yet, so no serialised form is fixed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmor_validation::fixture {

enum class Frame : std::uint8_t {
  Icrf = 0,                      // equatorial ICRS axes
  EclipticJ2000 = 1,
  TrueEquatorEquinoxOfDate = 2,
};
std::string_view to_string(Frame frame);
std::string display(Frame frame);
std::string debug(Frame frame);

struct Corrections {
  bool light_time = false;
  bool stellar_aberration = false;
  bool gravitational_deflection = false;
  bool operator==(const Corrections&) const = default;
};
std::string display(const Corrections& c);
std::string debug(const Corrections& c);

enum class BackendKind : std::uint8_t {
  Vsop2013 = 0,  // VSOP2013 planets, ELP/MPP02 Moon: the oracle without a kernel
  Spk = 1,       // a JPL SPK kernel
};
std::string_view to_string(BackendKind kind);

// The layout of an oracle state: position [km] then velocity [km/s].
using StateVector = std::array<double, 6>;

struct Tolerance {
  double position_km = 0.0;
  double velocity_km_s = 0.0;
  bool operator==(const Tolerance&) const = default;
};

// Where a reference state came from.
struct Horizons {
  std::string ephemeris;  // e.g. "DE441"
  std::string retrieved;  // ISO-8601 date of the query
  bool operator==(const Horizons&) const = default;
};
struct SwissEphemeris {
  std::string version;    // library version
  std::int32_t flags = 0; // calculation flags of the call
  bool operator==(const SwissEphemeris&) const = default;
};
struct SelfBaseline {
  std::string revision;   // the build that produced the baseline
  bool operator==(const SelfBaseline&) const = default;
};
using Source = std::variant<Horizons, SwissEphemeris, SelfBaseline>;

struct Fixture {
  std::string name;          // first column of a report
  std::int32_t body = 0;     // NAIF code
  std::int32_t center = 0;   // NAIF code
  double epoch_tdb_jd = 0.0; // TDB Julian date
  Frame frame = Frame::Icrf;
  Corrections corrections;
  BackendKind backend = BackendKind::Vsop2013;
  StateVector reference{};   // [km], [km/s]
  Tolerance tolerance;
  Source source;
  bool operator==(const Fixture&) const = default;
};

struct FixtureSet {
  std::vector<Fixture> fixtures;
  bool operator==(const FixtureSet&) const = default;
};

}  // namespace velmor_validation::fixture
