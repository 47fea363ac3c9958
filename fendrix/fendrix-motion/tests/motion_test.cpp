// Tweens, easing and the animation threads (with the threads' clock and
// sleep injected, so that tick counts do not depend on the machine's load).

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "fendrix_motion/motion.hpp"
#include "fendrix_theme/motion.hpp"
#include "motion_seams.hpp"

namespace fm = fendrix_motion;
namespace easing = fendrix_theme::motion;
using namespace std::chrono_literals;

namespace {

std::atomic<int> g_easing_calls{0};
float counted_easing(float t) {
  ++g_easing_calls;
  return t;
}

// Each ticking thread sees its own exact clock: a sleep advances it by
// exactly the time asked.
thread_local std::chrono::nanoseconds t_fake{0};
std::chrono::nanoseconds fake_now() { return t_fake; }
void fake_sleep(std::chrono::nanoseconds d) { t_fake += d; }

std::size_t thread_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// A callback handle: the callback runs on the posting thread.
struct Recorder {
  std::mutex mutex;
  std::vector<float> fractions;
};
struct CallbackHandle {
  std::shared_ptr<Recorder> rec;
  bool accept = true;
  bool post(float fraction) const {
    std::lock_guard lock(rec->mutex);
    rec->fractions.push_back(fraction);
    return accept;
  }
};

// Runs one animation and waits until its thread has ended.
std::vector<float> run(fm::Duration d, bool accept = true) {
  const std::size_t before = thread_count();
  auto rec = std::make_shared<Recorder>();
  fm::animate(CallbackHandle{rec, accept}, d, [](float fraction) { return fraction; });
  for (int i = 0; i < 400 && thread_count() > before; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(thread_count(), before) << "the animation thread is still running";
  std::lock_guard lock(rec->mutex);
  return rec->fractions;
}

class Animate : public ::testing::Test {
 protected:
  void SetUp() override { fm::detail::set_thread_clock(fake_now, fake_sleep); }
  void TearDown() override { fm::detail::set_thread_clock(nullptr, nullptr); }
};

}  // namespace

TEST(Tween, Progress) {
  const fm::Instant start{};
  g_easing_calls = 0;
  EXPECT_EQ(fm::progress_at(start, {}, counted_easing, start), 1.0f);
  EXPECT_EQ(fm::progress_at(start, {}, counted_easing, start + 1h), 1.0f);
  EXPECT_EQ(g_easing_calls, 0);

  const auto d = fm::Duration::from_millis(80);
  EXPECT_EQ(d, (fm::Duration{0, 80'000'000}));
  EXPECT_EQ(fm::progress_at(start, d, easing::ease_out_cubic, start + 40ms), 0.875f);
  EXPECT_EQ(fm::progress_at(start, d, easing::ease_out_cubic, start + 80ms), 1.0f);
  EXPECT_EQ(fm::progress_at(start, d, easing::ease_out_cubic, start + 5s), 1.0f);
  EXPECT_EQ(fm::progress_at(start, fm::Duration{2, 0}, easing::linear, start + 500ms), 0.25f);

  const fm::Tween<float> menu{std::chrono::steady_clock::now() - 1s, d, easing::ease_out_cubic, 0.0f, 4.0f};
  EXPECT_EQ(menu.value(), 4.0f);
}

TEST_F(Animate, EightyMillisecondsPostEightTicks) {
  const auto got = run(fm::Duration::from_millis(80));
  ASSERT_EQ(got.size(), 8u);  // at 0, 16, …, 112 ms
  EXPECT_EQ(got.front(), 0.0f);
  EXPECT_FLOAT_EQ(got[1], 0.2f);
  for (std::size_t i = 1; i < got.size(); ++i) EXPECT_GE(got[i], got[i - 1]);
  EXPECT_EQ(got[5], 1.0f);  // 80 ms and later
  EXPECT_EQ(got.back(), 1.0f);
}

TEST_F(Animate, ZeroDurationPostsThreeTicks) {
  const auto got = run({});
  EXPECT_EQ(got, (std::vector<float>{1.0f, 1.0f, 1.0f}));  // at 0, 16 and 32 ms
}

TEST_F(Animate, FailedPostsDoNotEndTheThread) { EXPECT_EQ(run(fm::Duration::from_millis(80), false).size(), 8u); }

TEST(AnimateRealClock, PostsBetweenOneAndEightTicks) {
  const auto got = run(fm::Duration::from_millis(80));
  EXPECT_GE(got.size(), 1u);
  EXPECT_LE(got.size(), 8u);
}

// No room for another thread's stack: the process stops with exit 101.
TEST(AnimateDeathTest, UnstartableThreadStopsTheProcess) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own mappings fail first under an address-space limit";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto starve_then_animate = [] {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    const rlim_t now = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{now + (1u << 20), now + (1u << 20)};  // far less than a thread stack
    ::setrlimit(RLIMIT_AS, &limit);
    fm::animate(CallbackHandle{std::make_shared<Recorder>()}, fm::Duration::from_millis(80),
                [](float fraction) { return fraction; });
  };
  EXPECT_EXIT(starve_then_animate(), ::testing::ExitedWithCode(101), "failed to spawn thread");
}
