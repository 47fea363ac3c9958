/*
 * Turns DE431 positions, read through Swiss Ephemeris, into SPK segments for test kernels.
 * write_kernel calls segments, which gives fit_type2 a callback onto position_km for each body;
 * position_km picks a direct or a composed route and asks swe_position for each vector it needs.
 * Times come in as Julian dates, are fitted as seconds past J2000 and go back to days for each
 * sample. The library's process-wide state is guarded by one mutex, taken once per position.
 */
#include "velmor_ephemeris_testkit/de431_kernel.hpp"

#include <array>
#include <mutex>
#include <optional>

#include <fmt/format.h>
#include <swephexp.h>

namespace velmor_ephemeris_testkit::de431_kernel {

namespace {

constexpr double kAuKm = 149597870.7;  // IAU 2012 Resolution B2, km
constexpr double kJ2000 = 2451545.0;
constexpr double kSecondsPerDay = 86400.0;
// Earth/Moon mass ratio of DE431 (Folkner et al. 2014, IPN PR 42-196, table 8).
constexpr double kEmrat = 81.3005690699153;

// Geometric positions on ICRF axes: no aberration, deflection or nutation.
constexpr std::int32_t kFlags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS |
                                SEFLG_NONUT | SEFLG_ICRS | SEFLG_NOABERR | SEFLG_NOGDEFL;

// Each row holds target, center, days per record and coefficients per coordinate. Earth and Moon
// are stored relative to barycentre 3, so a reader adds 3 relative to 0 to place them.
constexpr std::array<BodyFit, 12> kBodies = {{
    {10, 0, 16.0, 11},
    {3, 0, 16.0, 13},
    {399, 3, 4.0, 13},
    {301, 3, 4.0, 13},
    {1, 0, 8.0, 14},
    {2, 0, 16.0, 10},
    {4, 0, 32.0, 11},
    {5, 0, 32.0, 8},
    {6, 0, 32.0, 7},
    {7, 0, 32.0, 6},
    {8, 0, 32.0, 6},
    {9, 0, 32.0, 6},
}};

// Swiss Ephemeris keeps its data path and caches in process-wide state.
std::mutex& swe_lock() {
  static std::mutex m;
  return m;
}

// The caller must hold swe_lock(). swe_calc returns the flags it really used: a negative value is
// an error, and a cleared SEFLG_SWIEPH bit means it switched to another ephemeris, which is
// refused as well.
std::expected<std::array<double, 3>, std::string> swe_position(int body, std::int32_t flags, double jd) {
  static std::once_flag path_set;
  std::call_once(path_set, [] { swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH)); });
  double x[6] = {};
  char serr[AS_MAXCH] = {};
  const std::int32_t got = swe_calc(jd, body, flags, x, serr);
  if (got < 0) return std::unexpected(fmt::format("swe_calc({}, {}): {}", body, jd, serr));
  if ((got & SEFLG_SWIEPH) == 0) {
    return std::unexpected(fmt::format("swe_calc({}, {}) fell back from the DE431 files: {}", body, jd, serr));
  }
  return std::array<double, 3>{x[0] * kAuKm, x[1] * kAuKm, x[2] * kAuKm};
}

std::array<double, 3> add(const std::array<double, 3>& a, const std::array<double, 3>& b, double f) {
  return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]};
}

// Swiss Ephemeris body numbers of the NAIF barycentres 1, 2, 4–9 and 10.
std::optional<int> swe_body(std::int32_t naif) {
  // 3, 301 and 399 are left out on purpose: nullopt sends position_km on to its composed routes.
  switch (naif) {
    case 1: return SE_MERCURY;
    case 2: return SE_VENUS;
    case 4: return SE_MARS;
    case 5: return SE_JUPITER;
    case 6: return SE_SATURN;
    case 7: return SE_URANUS;
    case 8: return SE_NEPTUNE;
    case 9: return SE_PLUTO;
    case 10: return SE_SUN;
    default: return std::nullopt;
  }
}

}  // namespace

std::span<const BodyFit> bodies() { return kBodies; }

std::expected<std::array<double, 3>, std::string> position_km(std::int32_t target, std::int32_t center, double jd) {
  // Held across both library calls of a composed route. The mutex is not recursive, so nothing
  // called below may take it again.
  std::lock_guard lock(swe_lock());
  if (center == 0) {
    if (auto b = swe_body(target)) return swe_position(*b, kFlags | SEFLG_BARYCTR, jd);
  }
  if ((target == 399 || target == 301) && center == 3) {
    // Earth = EMB − Moon/(1 + EMRAT), Moon = EMB + Moon · EMRAT/(1 + EMRAT), Moon geocentric.
    auto moon = swe_position(SE_MOON, kFlags, jd);
    if (!moon) return moon;
    // 1 + EMRAT is 82.30057, so the factors are −0.0121506 for the Earth and 0.9878494 for the
    // Moon. A Moon 384,400 km away puts the Earth about 4,671 km from the barycentre.
    const double f = target == 399 ? -1.0 / (1.0 + kEmrat) : kEmrat / (1.0 + kEmrat);
    return add({0.0, 0.0, 0.0}, *moon, f);
  }
  if (target == 3 && center == 0) {
    auto earth = swe_position(SE_EARTH, kFlags | SEFLG_BARYCTR, jd);
    if (!earth) return earth;
    auto moon = swe_position(SE_MOON, kFlags, jd);
    if (!moon) return moon;
    // The reverse of the Earth's offset above, so that 399 relative to 3 plus 3 relative to 0
    // gives the Earth again.
    return add(*earth, *moon, 1.0 / (1.0 + kEmrat));
  }
  return std::unexpected(fmt::format("no DE431 route for target {} relative to {}", target, center));
}

std::expected<std::vector<spk_writer::RawSegment>, std::string> segments(double start_jd, double end_jd,
                                                                         std::span<const BodyFit> which) {
  std::vector<spk_writer::RawSegment> out;
  const double start_et = (start_jd - kJ2000) * kSecondsPerDay;
  const double end_et = (end_jd - kJ2000) * kSecondsPerDay;
  for (const auto& b : which) {
    std::optional<std::string> failure;
    auto f = [&](double et) -> std::array<double, 3> {
      auto p = position_km(b.target, b.center, kJ2000 + et / kSecondsPerDay);
      if (!p) {
        // The callback can only return a position, so the first error is kept here and zeros stand
        // in until the fit ends; the segment is then dropped.
        if (!failure) failure = p.error();
        return {0.0, 0.0, 0.0};
      }
      return *p;
    };
    // The last record may reach past end_et, so positions can be asked for after end_jd: 40 days
    // in 16-day records sample up to day 48.
    auto seg = spk_writer::fit_type2(b.target, b.center, start_et, end_et, b.intlen_days * kSecondsPerDay,
                                     b.coefficients, f);
    if (failure) return std::unexpected(*failure);
    seg.name = fmt::format("DE431 via Swiss Ephemeris {}/{}", b.target, b.center);
    out.push_back(spk_writer::to_raw(seg));
  }
  return out;
}

std::expected<void, std::string> write_kernel(const std::filesystem::path& path, double start_jd, double end_jd,
                                              const spk_writer::KernelOptions& options,
                                              std::span<const BodyFit> which) {
  auto segs = segments(start_jd, end_jd, which);
  if (!segs) return std::unexpected(segs.error());
  return spk_writer::write_kernel(path, *segs, options);
}

}  // namespace velmor_ephemeris_testkit::de431_kernel
