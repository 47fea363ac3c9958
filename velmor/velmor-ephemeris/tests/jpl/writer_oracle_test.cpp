// The test-kernel writer: its kernels read back exactly through our reader,
// agree with the independent python3-jplephem reader, and reproduce the
// Swiss Ephemeris (DE431) positions they were fitted to.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "jpl/kernel_fixtures.hpp"
#include "velmor_ephemeris_testkit/de431_kernel.hpp"

extern char** environ;

namespace {

using namespace jpl_fixtures;
namespace de431 = velmor_ephemeris_testkit::de431_kernel;
namespace fs = std::filesystem;

// Runs argv (no shell) and returns its standard output; fails the test when
// it cannot start or exits with a nonzero status.
std::string run(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  char buf[65536];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << argv[0] << " failed";
  return text;
}

struct Query {
  std::int32_t target, center;
  double jd;
};

// jplephem's states for the queries, through VELMOR_ORACLE_PYTHON.
std::vector<std::array<double, 6>> jplephem_states(const fs::path& kernel, const std::vector<Query>& queries) {
  const fs::path qfile = kernel.string() + ".queries";
  {
    std::ofstream q(qfile);
    q.precision(17);
    for (const auto& x : queries) q << x.target << ' ' << x.center << ' ' << x.jd << '\n';
  }
  // The script sits beside this file (tests/jpl); __FILE__ may be relative to the build directory.
  const std::string script =
      (fs::path(VELMOR_TEST_DATA_DIR).parent_path() / "jpl" / "jplephem_states.py").string();
  std::istringstream in(run({VELMOR_ORACLE_PYTHON, script, kernel.string(), qfile.string()}));
  std::vector<std::array<double, 6>> out;
  std::array<double, 6> v{};
  while (in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) out.push_back(v);
  fs::remove(qfile);
  return out;
}

fs::path temp_path(const std::string& name) {
  return fs::temp_directory_path() / ("velmor_jpl_" + std::to_string(getpid()) + "_" + name);
}

// 2020-01-01 TDB to three years later.
constexpr double kStart = 2458849.5;
constexpr double kEnd = kStart + 3 * 365.25;

TEST(TestKernelWriter, De431KernelsAgreeWithJplephemInBothByteOrders) {
  // Epochs: every 1.37 d (never on a node pattern), plus the first and last
  // epoch and a record boundary of every record length (4, 8, 16, 32 days
  // from kStart). Velocities: 1e-12 km/s, measured 3.6e-14 km/s. Positions:
  // 1e-9 km, or 5e-16 of the distance where that is larger: both readers
  // round differently (jplephem sums Tₖ directly from INIT and INTLEN, we run
  // Clenshaw from MID and RADIUS), so at 1e8–6e9 km they part by an ulp of
  // the coordinate (1.5e-8 km at 1.5e8 km); measured 2.1e-16 of the distance.
  auto segs = de431::segments(kStart, kEnd);
  ASSERT_TRUE(segs.has_value()) << segs.error();
  std::vector<Query> queries;
  std::vector<double> epochs = {kStart, kEnd, kStart + 4, kStart + 8, kStart + 16, kStart + 32, kStart + 320};
  for (double t = kStart + 0.1; t < kEnd; t += 1.37) epochs.push_back(t);
  for (const auto& b : de431::bodies()) {
    for (double jd : epochs) queries.push_back({b.target, b.center, jd});
  }
  for (const auto order : {w::ByteOrder::Little, w::ByteOrder::Big}) {
    const fs::path path = temp_path(order == w::ByteOrder::Big ? "be.bsp" : "le.bsp");
    ASSERT_TRUE(w::write_kernel(path, *segs, {.byte_order = order}).has_value());
    auto ours = SpkFile::open(path);
    ASSERT_TRUE(ours.has_value()) << display(ours.error());
    const auto theirs = jplephem_states(path, queries);
    ASSERT_EQ(theirs.size(), queries.size());
    for (std::size_t q = 0; q < queries.size(); ++q) {
      const auto& x = queries[q];
      const auto& t = theirs[q];
      auto st = ours->compute_state(x.target, x.center, x.jd);
      ASSERT_TRUE(st.has_value()) << display(st.error());
      const double tol_p = std::max(1e-9, 5e-16 * std::hypot(t[0], t[1], t[2]));
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(st->position[i], t[i], tol_p) << x.target << "/" << x.center << " jd " << x.jd;
        EXPECT_NEAR(st->velocity[i], t[3 + i], 1e-12) << x.target << "/" << x.center << " jd " << x.jd;
      }
    }
    fs::remove(path);
  }
}

TEST(TestKernelWriter, BigEndianTwinReadsTheSameValues) {
  auto segs = de431::segments(kStart, kStart + 40);
  ASSERT_TRUE(segs.has_value()) << segs.error();
  auto le = spk_of(w::kernel_bytes(*segs, {.byte_order = w::ByteOrder::Little}));
  const auto be_bytes = w::kernel_bytes(*segs, {.byte_order = w::ByteOrder::Big});
  ASSERT_EQ(be_bytes[8], std::byte{0});  // ND stored as 00 00 00 02
  ASSERT_EQ(be_bytes[11], std::byte{2});
  auto be = spk_of(be_bytes);
  ASSERT_TRUE(le && be);
  ASSERT_EQ(le->segments().size(), be->segments().size());
  for (std::size_t i = 0; i < le->segments().size(); ++i) EXPECT_EQ(le->segments()[i], be->segments()[i]);
  for (const auto& b : de431::bodies()) {
    for (double jd = kStart; jd <= kStart + 40; jd += 1.3) {
      auto a = le->compute_state(b.target, b.center, jd);
      auto c = be->compute_state(b.target, b.center, jd);
      ASSERT_TRUE(a && c);
      EXPECT_EQ(a->position, c->position);
      EXPECT_EQ(a->velocity, c->velocity);
    }
  }
}

TEST(TestKernelWriter, FitOfASmoothOrbitIsExact) {
  // A circular orbit of Mars' size and period, fitted with Mars' record
  // length and degree (32 d, 11 terms): the Chebyshev interpolant's error
  // bound (ωR)^n / (2^(n−1) n!) · r is far below rounding, so the fitted
  // kernel must give the function to rounding: the fit and the sums of 11
  // terms of size 2.3e8 km (ulp 3e-8 km). Measured 3.6e-7 km; tolerance
  // 5e-7 km (2e-15 relative).
  const double r = 2.28e8, w_rad_s = 2 * std::numbers::pi / (687 * 86400.0);
  auto orbit = [&](double et) { return std::array{r * std::cos(w_rad_s * et), r * std::sin(w_rad_s * et), 1e5}; };
  const double d = 86400.0;
  auto seg = w::fit_type2(4, 0, -400 * d, 400 * d, 32 * d, 11, orbit);
  EXPECT_EQ(seg.records.size(), 25u);  // ⌈800 / 32⌉
  auto k = spk_of(w::kernel_bytes(std::vector{w::to_raw(seg)}));
  ASSERT_TRUE(k.has_value());
  for (double day = -400; day <= 400; day += 3.3) {
    auto p = k->compute_position(4, 0, 2451545.0 + day);
    ASSERT_TRUE(p.has_value());
    const auto want = orbit(((2451545.0 + day) - 2451545.0) * d);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*p)[i], want[i], 5e-7) << day << " " << i;
  }
}

TEST(TestKernelWriter, FitReproducesSwissEphemeris) {
  // Fitted kernel against Swiss Ephemeris directly, at epochs off the fit
  // nodes, over 400 days. The residual is Swiss Ephemeris' own: its files
  // store positions to about a milliarcsecond (0.7 km at 1 AU) in pieces of
  // their own, which no smooth fit follows more closely; the smooth-orbit
  // test above shows the fit itself is exact. Measured worst per pair (km):
  // 10/0 0.36, 3/0 0.16, 1/0 0.28, 2/0 0.42, 4/0 0.65, 399/3 5.7e-6,
  // 301/3 4.6e-4, 5/0 to 9/0 below 2.7e-4.
  struct Limit {
    std::int32_t target;
    double km;
  };
  const Limit limits[] = {{10, 0.5}, {3, 0.25}, {399, 1e-5}, {301, 1e-3}, {1, 0.4}, {2, 0.6},
                          {4, 0.8},  {5, 5e-4}, {6, 5e-4},   {7, 5e-4},   {8, 5e-4}, {9, 5e-4}};
  auto segs = de431::segments(kStart, kStart + 400);
  ASSERT_TRUE(segs.has_value()) << segs.error();
  auto k = spk_of(w::kernel_bytes(*segs));
  ASSERT_TRUE(k.has_value());
  ASSERT_EQ(de431::bodies().size(), std::size(limits));
  for (std::size_t b = 0; b < std::size(limits); ++b) {
    const auto& body = de431::bodies()[b];
    ASSERT_EQ(body.target, limits[b].target);
    for (double jd = kStart + 0.05; jd < kStart + 400; jd += 0.61) {
      auto p = k->compute_position(body.target, body.center, jd);
      auto want = de431::position_km(body.target, body.center, jd);
      ASSERT_TRUE(p && want);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((*p)[i], (*want)[i], limits[b].km) << body.target << "/" << body.center << " jd " << jd;
      }
    }
  }
}

TEST(TestKernelWriter, De431RoutesAndRefusals) {
  // Earth and Moon about the barycentre are opposite, in the mass ratio.
  auto e = de431::position_km(399, 3, kStart);
  auto m = de431::position_km(301, 3, kStart);
  ASSERT_TRUE(e && m);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR((*m)[i] / (*e)[i], -81.3005690699153, 1e-9);
  auto none = de431::position_km(499, 4, kStart);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error(), "no DE431 route for target 499 relative to 4");
  auto outside = de431::position_km(10, 0, 1000000.0);  // year −2000, outside 1800–2400
  EXPECT_FALSE(outside.has_value());
}

}  // namespace
