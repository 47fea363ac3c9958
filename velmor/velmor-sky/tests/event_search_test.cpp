// Focus: the coarse scan and bisection of the event search, with closures
// that count and record their calls.
//  1. unordered window (t0 = t1): refused, f never called
//  2. step 0, negative, NaN, ±∞, or too small to move the date: refused, f never called
//  3. zero at t0: t0 returned after one further evaluation
//  4. 10.3 and 10.6 steps: where the scan stops
//  5. a crossing between samples 2 and 3: within tolerance, never past the bracket
//  6. max_iterations 0 → midpoint of the first bracket; a cap of n evaluations
//  7. NaN sample opens a bracket; −0.0 is negative
//  8. find_all_roots: three crossings in order; zero on a sample; empty window
//  9. an error of f is returned unchanged; results keep t0's first part
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velmor_sky/event_search.hpp"

namespace {

using velmor_sky::SkyError;
using velmor_sky::event_search::find_all_roots;
using velmor_sky::event_search::find_root;
using velmor_sky::event_search::SearchConfig;
using velmor_sky::instant::Instant;

constexpr double kJ0 = 2451545.0;  // window start, first part
constexpr double kDay = 86400.0;

// f(t) = g(days since kJ0), recording every Julian date it is called at.
struct Probe {
  double (*g)(double);
  std::vector<double> calls;
  std::expected<double, SkyError> operator()(const Instant& t) {
    calls.push_back(t.jd());
    return g(t.jd() - kJ0);
  }
};

double positive(double) { return 1.0; }

TEST(EventSearch, RefusesWithoutCallingTheFunction) {
  struct Row {
    const char* name;
    Instant t1;
    double step_seconds;
    bool all;  // find_all_roots instead of find_root
    std::string expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {"t0 = t1", Instant(kJ0, 0.0), 3600.0, false,
       "invalid civil time: find_root window [t0, t1] must be ordered; got jd=2451545..2451545"},
      {"t1 before t0", Instant(kJ0, -0.25), 3600.0, false,
       "invalid civil time: find_root window [t0, t1] must be ordered; got jd=2451545..2451544.75"},
      {"step 0", Instant(kJ0, 1.0), 0.0, false,
       "invalid civil time: find_root step must be a finite number of seconds greater than 0; got step_seconds=0"},
      {"step -60", Instant(kJ0, 1.0), -60.0, true,
       "invalid civil time: find_all_roots step must be a finite number of seconds greater than 0; got "
       "step_seconds=-60"},
      {"step NaN", Instant(kJ0, 1.0), nan, false,
       "invalid civil time: find_root step must be a finite number of seconds greater than 0; got step_seconds=NaN"},
      {"step inf", Instant(kJ0, 1.0), inf, true,
       "invalid civil time: find_all_roots step must be a finite number of seconds greater than 0; got "
       "step_seconds=inf"},
      // 1e-6 s is 1.2e-11 d, below half the last bit of a date near 2.45e6 (2.3e-10 d).
      {"step under half a bit", Instant(kJ0, 1.0), 1e-6, false,
       "invalid civil time: find_root step is too small to move the Julian date 2451546; got "
       "step_seconds=0.000001"},
      {"infinite window end", Instant(inf, 0.0), 60.0, true,
       "invalid civil time: find_all_roots window [t0, t1] must have finite Julian dates; got jd=2451545..inf"},
  };
  for (const Row& r : rows) {
    Probe f{positive, {}};
    const SearchConfig config{r.step_seconds, 1.0, 80};
    std::string text;
    if (r.all) {
      auto got = find_all_roots(Instant(kJ0, 0.0), r.t1, config, f);
      ASSERT_FALSE(got.has_value()) << r.name;
      text = display(got.error());
    } else {
      auto got = find_root(Instant(kJ0, 0.0), r.t1, config, f);
      ASSERT_FALSE(got.has_value()) << r.name;
      text = display(got.error());
    }
    EXPECT_EQ(text, r.expected) << r.name;
    EXPECT_TRUE(f.calls.empty()) << r.name;
  }
}

TEST(EventSearch, ScanSamples) {
  struct Row {
    const char* name;
    double (*g)(double);
    double window_steps;
    std::size_t expected_calls;
    bool found;
    double expected_days;  // root, days after kJ0 (when found)
    double last_call_days; // the last sample taken
  };
  const double step = 0.1;  // days
  const Row rows[] = {
      // Zero at t0: t0 itself, after one more evaluation at t0 + step.
      {"zero at t0", [](double) { return 0.0; }, 5.0, 2, true, 0.0, 0.1},
      // −0.0 is zero too.
      {"-0 at t0", [](double) { return -0.0; }, 5.0, 2, true, 0.0, 0.1},
      // 10.3 steps: samples k = 1 … 10; the last 0.3 step is not examined.
      {"10.3 steps", positive, 10.3, 11, false, 0.0, 1.0},
      // 10.6 steps: the eleventh sample is jd1 itself.
      {"10.6 steps", positive, 10.6, 12, false, 0.0, 1.06},
  };
  for (const Row& r : rows) {
    Probe f{r.g, {}};
    const SearchConfig config{step * kDay, 1.0, 80};
    auto got = find_root(Instant(kJ0, 0.0), Instant(kJ0, r.window_steps * step), config, f);
    ASSERT_TRUE(got.has_value()) << r.name;
    EXPECT_EQ(got->has_value(), r.found) << r.name;
    if (r.found && got->has_value()) {
      EXPECT_NEAR((*got)->jd() - kJ0, r.expected_days, 1e-9) << r.name;
    }
    EXPECT_EQ(f.calls.size(), r.expected_calls) << r.name;
    ASSERT_FALSE(f.calls.empty());
    EXPECT_NEAR(f.calls.back() - kJ0, r.last_call_days, 1e-9) << r.name;
    for (std::size_t i = 1; i < f.calls.size(); ++i) EXPECT_GT(f.calls[i], f.calls[i - 1]) << r.name;
  }
  // 10.6 steps: the last sample is jd1 exactly, not jd0 + 11·step.
  Probe f{positive, {}};
  (void)find_root(Instant(kJ0, 0.0), Instant(kJ0, 1.06), SearchConfig{step * kDay, 1.0, 80}, f);
  EXPECT_EQ(f.calls.back(), kJ0 + 1.06);
}

TEST(EventSearch, Bisection) {
  struct Row {
    const char* name;
    double (*g)(double);
    double tolerance_seconds;
    std::uint64_t max_iterations;
    double expected_days;
    double tolerance_days;  // of the comparison: dates near 2.45e6 d carry 4.7e-10 d in their last bit
    std::size_t expected_calls;
  };
  // Samples every 0.1 d at 0.1, 0.2, 0.3 …; the crossing at 0.2345 lies between
  // samples 2 and 3, so the first bracket is [0.2, 0.3].
  const auto falling = [](double d) { return 0.2345 - d; };
  const Row rows[] = {
      // Tolerance 1 s: the bracket halves until narrower than 1 s.
      {"to one second", falling, 1.0, 80, 0.2345, 1.0 / kDay, 0},
      // No bisection at all: the bracket's midpoint, after 4 scan evaluations.
      {"max_iterations 0", falling, 1.0, 0, 0.25, 1e-9, 4},
      // Two halvings of [0.2, 0.3]: 0.25 (neg) → [0.2, 0.25], 0.225 (pos) →
      // [0.225, 0.25]; the midpoint of that.
      {"max_iterations 2", falling, 1.0, 2, 0.2375, 1e-9, 6},
      // A NaN at a sample counts as a change of sign: [0.2, 0.3] again.
      {"NaN sample", [](double d) { return d > 0.25 ? std::numeric_limits<double>::quiet_NaN() : 1.0; }, 1.0, 0,
       0.25, 1e-9, 4},
      // −0.0 after +1: the sign bit differs, a bracket opens at the first step.
      {"-0 sample", [](double d) { return d > 0.05 ? -0.0 : 1.0; }, 1.0, 0, 0.05, 1e-9, 2},
  };
  for (const Row& r : rows) {
    Probe f{r.g, {}};
    const SearchConfig config{0.1 * kDay, r.tolerance_seconds, r.max_iterations};
    auto got = find_root(Instant(kJ0, 0.0), Instant(kJ0, 2.0), config, f);
    ASSERT_TRUE(got.has_value() && got->has_value()) << r.name;
    EXPECT_NEAR((*got)->jd() - kJ0, r.expected_days, r.tolerance_days) << r.name;
    if (r.expected_calls != 0) {
      EXPECT_EQ(f.calls.size(), r.expected_calls) << r.name;
    }
    for (double c : f.calls) EXPECT_LE(c - kJ0, 0.3 + 1e-9) << r.name << ": sampled past the first bracket";
  }
}

TEST(EventSearch, FindAllRoots) {
  struct Row {
    const char* name;
    double (*g)(double);
    double window_days;
    std::vector<double> expected_days;
  };
  const Row rows[] = {
      // cos with zeros at 0.28, 0.78, 1.28 d (sampled every 0.125 d): three, in order.
      {"three crossings", [](double d) { return std::cos(2.0 * 3.141592653589793 * (d - 0.03)); }, 1.5,
       {0.28, 0.78, 1.28}},
      // Zero exactly on the sample 0.5 (steps of 0.125 d, exact in binary)
      // reached from below: found as the end of the bracket [0.375, 0.5]; the
      // intervals after the zero sample record nothing.
      {"zero on a sample from below", [](double d) { return d < 0.5 ? d - 0.5 : (d <= 0.8 ? 0.0 : d - 0.8); }, 1.0,
       {0.5}},
      // Reached from above, +0.0 keeps the sign of the positive side: nothing.
      {"zero on a sample from above", [](double d) { return d < 0.5 ? 0.5 - d : (d <= 0.8 ? 0.0 : 0.8 - d); }, 1.0,
       {}},
      // An empty window evaluates f(t0) and returns no instant.
      {"empty window", positive, 0.0, {}},
  };
  for (const Row& r : rows) {
    Probe f{r.g, {}};
    const SearchConfig config{0.125 * kDay, 1.0, 80};
    auto got = find_all_roots(Instant(kJ0, 0.0), Instant(kJ0, r.window_days), config, f);
    ASSERT_TRUE(got.has_value()) << r.name;
    ASSERT_EQ(got->size(), r.expected_days.size()) << r.name;
    for (std::size_t i = 0; i < got->size(); ++i) {
      EXPECT_NEAR((*got)[i].jd() - kJ0, r.expected_days[i], 1.0 / kDay) << r.name << " root " << i;
    }
  }
}

TEST(EventSearch, ErrorsAndFirstPart) {
  // An error of f at the third sample comes back unchanged, and stops the scan.
  int calls = 0;
  auto failing = [&calls](const Instant&) -> std::expected<double, SkyError> {
    if (++calls == 3) return std::unexpected(SkyError::spk_required());
    return 1.0;
  };
  const SearchConfig config{3600.0, 1.0, 80};
  auto one = find_root(Instant(kJ0, 0.0), Instant(kJ0, 1.0), config, failing);
  ASSERT_FALSE(one.has_value());
  EXPECT_EQ(debug(one.error()), debug(SkyError::spk_required()));
  EXPECT_EQ(calls, 3);
  calls = 0;
  auto all = find_all_roots(Instant(kJ0, 0.0), Instant(kJ0, 1.0), config, failing);
  ASSERT_FALSE(all.has_value());
  EXPECT_EQ(calls, 3);

  // Every result keeps the start's first part, whatever the day of the crossing.
  auto late = [](const Instant& t) -> std::expected<double, SkyError> { return std::sin(t.jd() - 2451550.3); };
  auto roots = find_all_roots(Instant(kJ0, 0.5), Instant(kJ0 + 10.0, 0.0), SearchConfig{21600.0, 1.0, 80}, late);
  ASSERT_TRUE(roots.has_value());
  ASSERT_FALSE(roots->empty());
  for (const Instant& i : *roots) EXPECT_EQ(i.jd1(), kJ0);
  ASSERT_EQ(roots->size(), 3u);  // zeros of sin every π days
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR((*roots)[k].jd(), 2451550.3 + (static_cast<double>(k) - 1.0) * 3.141592653589793, 1.0 / kDay);
  }
}

}  // namespace
