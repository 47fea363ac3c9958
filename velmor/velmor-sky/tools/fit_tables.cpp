// Fits Chebyshev tables to the analytic theories over 1800–2300 (the layout
// of src/fitted/layout.hpp): VSOP2013 for the planets and the Earth-Moon
// barycentre, ELP/MPP02 for the Moon, epv00's series for the Sun about the
// barycentre, the IAU 2006/2000A nutation, TDB − TT and the CIO locator's
// s + XY/2, each segment
// interpolated at its n Chebyshev nodes. Segments are shared out over the machine's cores.
//
//   fit_tables OUT.bin     the tables, native doubles
//   fit_tables --check     a sample of segments: the largest difference from
//                          the series at points between the nodes, per body
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fitted/chebyshev.hpp"
#include "fitted/layout.hpp"
#include "velmor_coords/apparent.hpp"
#include "velmor_core/cio/locator.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_time/scales/conversions/tt_tdb.hpp"

namespace {

namespace f = velmor_sky::fitted;
namespace pl = velmor_ephemeris::planets;
using velmor_core::matrix::vector3::Vector3;

using Values = std::array<double, f::kMaxAxes>;

// Evaluates one table's theory at jd1 + jd2, for both the fit and the check, so the two compare
// the same quantity. Positions fill the first three slots. The Moon's are in km and the other
// bodies' in AU, which is why check() scales them differently.
Values series(f::Table table, double jd1, double jd2) {
  std::expected<Vector3, velmor_core::errors::AstroError> r = Vector3{};
  switch (table) {
    case f::Table::Mercury: r = pl::Vsop2013Mercury::heliocentric_position(jd1, jd2); break;
    case f::Table::Venus: r = pl::Vsop2013Venus::heliocentric_position(jd1, jd2); break;
    case f::Table::Emb: r = pl::Vsop2013Emb::heliocentric_position(jd1, jd2); break;
    case f::Table::Mars: r = pl::Vsop2013Mars::heliocentric_position(jd1, jd2); break;
    case f::Table::Jupiter: r = pl::Vsop2013Jupiter::heliocentric_position(jd1, jd2); break;
    case f::Table::Saturn: r = pl::Vsop2013Saturn::heliocentric_position(jd1, jd2); break;
    case f::Table::Uranus: r = pl::Vsop2013Uranus::heliocentric_position(jd1, jd2); break;
    case f::Table::Neptune: r = pl::Vsop2013Neptune::heliocentric_position(jd1, jd2); break;
    case f::Table::Pluto: r = pl::Vsop2013Pluto::heliocentric_position(jd1, jd2); break;
    case f::Table::Moon: r = velmor_ephemeris::moon::ElpMpp02Moon{false}.geocentric_position_icrs(jd1, jd2); break;
    case f::Table::Sun: r = velmor_coords::apparent::sun_barycentric(velmor_time::scales::tt::TT(jd1, jd2)).position; break;
    case f::Table::Time: {
      const auto n = velmor_core::nutation::iau2006a::NutationIAU2006A::compute(jd1, jd2);
      // With X = Y = 0 the locator is its series alone: s + XY/2.
      const double t = ((jd1 - 2451545.0) + jd2) / 36525.0;
      // Unlike the position tables, this one uses all four slots: two nutation angles, TDB − TT in
      // seconds, and the locator value.
      return {n->dpsi, n->deps, velmor_time::scales::conversions::tt_tdb::tdb_minus_tt_geocentric_seconds({jd1, jd2}),
              *velmor_core::cio::locator::CioLocator{t}.calculate(0.0, 0.0)};
    }
  }
  return {r->x, r->y, r->z, 0.0};
}

// Interpolation at the nodes s_j = cos(π(j + ½)/n): c_k = (2/n) Σ_j f(s_j)
// cos(πk(j + ½)/n), c_0 halved.
void fit_segment(const f::Layout& l, std::size_t segment, double* out) {
  const std::size_t n = l.coefficients;
  // The segment start and the offset into it stay separate down to the series. A double near JD
  // 2.4 million resolves only about 40 µs, so adding them first would round the node times.
  const double start = f::kFirstJd + static_cast<double>(segment * l.segment_days);
  const double half = 0.5 * l.segment_days;
  std::vector<Values> values(n);
  for (std::size_t j = 0; j < n; ++j) {
    const double s = std::cos(std::numbers::pi * (static_cast<double>(j) + 0.5) / static_cast<double>(n));
    // Maps s from [-1, 1] to an offset of 0 to segment_days. With n = 4 and j = 0, s = 0.924 gives
    // 1.924 half-lengths, so nodes run from late to early and never touch the segment's ends.
    values[j] = series(l.table, start, half * (1.0 + s));
  }
  for (std::size_t k = 0; k < n; ++k) {
    Values sum{};
    for (std::size_t j = 0; j < n; ++j) {
      const double w = std::cos(std::numbers::pi * static_cast<double>(k) * (static_cast<double>(j) + 0.5) /
                                static_cast<double>(n));
      for (std::size_t a = 0; a < l.axes; ++a) sum[a] += values[j][a] * w;
    }
    // Halving c_0 here lets a constant come out unchanged: for f = 5 and n = 4 the k = 0 sum is
    // 20, and 20 / 4 = 5.
    const double scale = (k == 0 ? 1.0 : 2.0) / static_cast<double>(n);
    // Coefficients are grouped by axis, n in a row: with n = 10, axis 1, k = 2 lands at index 12.
    // The caller provides room for axes × n doubles.
    for (std::size_t a = 0; a < l.axes; ++a) out[a * n + k] = sum[a] * scale;
  }
}

// Calls work once for each index below count and returns when all calls are done. Calls overlap
// and come in no fixed order, so work must not write to anything two indices share.
template <class Work>
void on_all_cores(std::size_t count, Work&& work) {
  std::atomic<std::size_t> next{0};
  // hardware_concurrency() may return 0 when the count is unknown; the outer max still gives one
  // thread.
  const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < cores; ++i) {
    threads.emplace_back([&] {
      // The atomic increment hands each index to a single thread, and a thread that finishes early
      // simply takes the next one.
      for (std::size_t k = next++; k < count; k = next++) work(k);
    });
  }
  // The threads hold references to next and work, so they must end before this function returns.
  for (auto& t : threads) t.join();
}

int write_tables(const char* path) {
  std::vector<double> blob(f::kOffsets.back());
  // Work items: (body, segment), the Moon's first since they cost the most.
  std::vector<std::pair<std::size_t, std::size_t>> items;
  // The index is unsigned, so the test comes before the decrement; the loop visits size − 1 down
  // to 0 without wrapping.
  for (std::size_t b = f::kLayouts.size(); b-- > 0;) {
    for (std::size_t s = 0; s < f::segments(f::kLayouts[b]); ++s) items.emplace_back(b, s);
  }
  on_all_cores(items.size(), [&](std::size_t i) {
    const auto [b, s] = items[i];
    const f::Layout& l = f::kLayouts[b];
    // Each item fills its own slice of blob, so no lock is needed and the result does not depend
    // on thread timing.
    fit_segment(l, s, blob.data() + f::kOffsets[b] + s * f::segment_doubles(l));
  });
  // Writing beside the target and renaming at the end keeps an existing table file intact if the
  // write fails.
  const std::string tmp = std::string(path) + ".tmp";
  std::FILE* out = std::fopen(tmp.c_str(), "wb");
  if (out == nullptr) return std::perror(tmp.c_str()), 1;
  const bool ok = std::fwrite(blob.data(), sizeof(double), blob.size(), out) == blob.size();
  // fclose comes first so the file is closed even after a short write, and because buffered data
  // can still fail there. The rename runs only if both succeeded.
  if (std::fclose(out) != 0 || !ok || std::rename(tmp.c_str(), path) != 0) return std::perror(path), 1;
  return 0;
}

// Refits the sampled segments in memory and reads no table file. It only prints the errors: the
// return value is 0 however large they are.
int check() {
  for (const f::Layout& l : f::kLayouts) {
    const std::size_t n = l.coefficients;
    std::vector<double> c(f::segment_doubles(l));
    // The fixed seed repeats the same test points on each run, so figures from two runs can be
    // compared.
    std::mt19937_64 rng(7);
    double worst = 0.0, worst_rel = 0.0, worst_fourth = 0.0;
    for (std::size_t s = 0; s < f::segments(l); s += f::segments(l) / 40) {
      fit_segment(l, s, c.data());
      const double start = f::kFirstJd + static_cast<double>(s * l.segment_days);
      for (int k = 0; k < 20; ++k) {
        const double u = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
        const Values want = series(l.table, start, 0.5 * l.segment_days * (1.0 + u));
        const f::AxisSums got = l.axes == 4 ? f::chebyshev_sums<4>(c.data(), n, u) : f::chebyshev_sums<3>(c.data(), n, u);
        const double e = std::hypot(got.value[0] - want[0], got.value[1] - want[1], got.value[2] - want[2]);
        worst = std::max(worst, e);
        worst_rel = std::max(worst_rel, e / std::hypot(want[0], want[1], want[2]));
        // Kept out of the three-axis norm and reported separately, in radians.
        if (l.axes == 4) worst_fourth = std::max(worst_fourth, std::fabs(got.value[3] - want[3]));
      }
    }
    // Factor to km, turned into metres by the × 1000 below. For the Time table 1e-3 cancels that,
    // leaving its values unscaled.
    const double km = l.table == f::Table::Moon ? 1.0 : l.table == f::Table::Time ? 1e-3 : 149597870.7;
    std::printf("table %d: %u days x %u: worst %.3g (m, or rad/s) (%.3g rel)", static_cast<int>(l.table),
                l.segment_days, l.coefficients, worst * km * 1000.0, worst_rel);
    if (l.axes == 4) std::printf(", fourth axis %.3g rad", worst_fourth);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the general case, which would otherwise take --check as the output path.
  if (argc == 2 && std::strcmp(argv[1], "--check") == 0) return check();
  if (argc != 2) {
    std::fprintf(stderr, "usage: fit_tables OUT.bin | --check\n");
    return 2;
  }
  return write_tables(argv[1]);
}
