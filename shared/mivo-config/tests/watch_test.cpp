// The settings watchers with real files, the real 200 ms settling wait
// (except where a test says otherwise), and injected drift steps.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "config_home.hpp"
#include "mivo_config/layers.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "run_command.hpp"
#include "watch_internal.hpp"

namespace mc = mivo_config;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ClockWatch = std::chrono::steady_clock;

namespace {

// Every callback, with when it came.
struct Calls {
  // Guards seen, which the watcher's thread fills while the test's thread reads it.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<ClockWatch::time_point, mc::MivoConfig>> seen;

  mc::ConfigWatcher::Callback callback() {
    // The lambda keeps a bare pointer to this object, so Calls has to outlive the watcher. The
    // tests declare it first, so that it is destroyed last.
    return [this](mc::MivoConfig c) {
      {
        std::lock_guard lock(mutex);
        seen.emplace_back(ClockWatch::now(), std::move(c));
      }
      // Notifying after the lock is released lets the woken waiter take the mutex at once.
      changed.notify_all();
    };
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
  bool wait_for_count(std::size_t n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    // The predicate is also tested before waiting, so callbacks that came earlier count, and a
    // spurious wake-up does not end the wait. False means the limit passed with fewer than n
    // callbacks.
    return changed.wait_for(lock, limit, [&] { return seen.size() >= n; });
  }
};

// Linux lists one entry per thread of the process here, so comparing two counts shows whether a
// watcher's thread has ended.
std::size_t thread_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

std::optional<std::string> no_home_watch() { return std::nullopt; }

class Watchers : public test_support::ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    // With drift off the watcher has no timed wait, so callbacks come from file events alone.
    // Tests about drift overwrite this file or inject their own load.
    put("config.json", R"({"theme_drift": false})");
  }
  // Spawns with the production timing, or with the given options.
  mc::ConfigWatcher spawn(Calls& calls, const mc::detail::WatcherOptions& options = {}) {
    auto w = mc::detail::spawn_with(options, calls.callback());
    // The directory watches are in place when spawn returns.
    EXPECT_TRUE(w.has_value()) << (w ? "" : mc::display(w.error()));
    return std::move(*w);
  }
};

}  // namespace

TEST_F(Watchers, ABurstOfWritesGivesOneCallbackAfterItSettles) {
  Calls calls;
  auto watcher = spawn(calls);
  ClockWatch::time_point last_write;
  for (int i = 0; i < 10; ++i) {
    // Writes come about 100 ms apart, less than the 200 ms settling time, so each one starts the
    // wait again and the burst stays one change.
    put("config.json", fmt::format(R"({{"theme_drift": false, "theme_drift_hours": {}}})", i + 1));
    last_write = ClockWatch::now();
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(calls.wait_for_count(1, 20s));
  // One more write, after the burst's callback: its own callback comes
  // second, so none came of the burst in between.
  put("config.json", R"({"theme_drift": false, "theme_drift_hours": 11})");
  ASSERT_TRUE(calls.wait_for_count(2, 20s));
  std::lock_guard lock(calls.mutex);
  const auto delay = calls.seen[0].first - last_write;
  EXPECT_GE(delay, 200ms);
  EXPECT_LE(delay, 2000ms);  // loaded CI machines
  // The file is loaded after the wait, so the callback carries the last value of the burst, 9 + 1
  // = 10, and not one from the middle.
  EXPECT_EQ(calls.seen[0].second.theme_drift_hours, 10u);
  EXPECT_EQ(calls.seen[1].second.theme_drift_hours, 11u);
}

TEST_F(Watchers, AFileEventEndsATimedDriftWaitAtOnce) {
  put("config.json", "{}");  // drift on
  mc::detail::WatcherOptions options;
  // A drift wait of 30 s is far beyond the 2500 ms limit below, so a callback in time can only
  // come from the file event.
  options.timeout = [](const mc::MivoConfig&) { return std::chrono::duration<double>(30.0); };
  // The step stays the same, so a tick could not cause a callback either.
  options.step = [](const mc::MivoConfig&) { return std::optional<std::uint32_t>(7); };
  Calls calls;
  auto watcher = spawn(calls, options);
  const auto written = ClockWatch::now();
  put("config.json", R"({"lang": "en-US"})");
  ASSERT_TRUE(calls.wait_for_count(1, 2500ms));
  EXPECT_LT(calls.seen[0].first - written, 2500ms);
  EXPECT_EQ(calls.seen[0].second.lang, "en-US");
}

TEST_F(Watchers, WhichFilesCount) {
  // This layer has its own language, so the value seen after config.json is removed tells which
  // layer was left.
  put("context.json", R"({"theme_drift": false, "lang": "qu-PE"})");
  Calls calls;
  auto watcher = spawn(calls);
  // Neither this file nor the next may cause a callback, although both lie in the watched
  // directory.
  put("credenciales.json", R"({"ai": {"llm": {"api_key": "k"}}})");
  put("otro.json", "{}");
  {
    std::ifstream in(file("config.json"));  // reading is no change
    std::string s;
    in >> s;
  }
  // One second is five settling times, long enough for a wrong callback to show up.
  EXPECT_FALSE(calls.wait_for_count(1, 1000ms));

  fs::remove(file("config.json"));
  ASSERT_TRUE(calls.wait_for_count(1, 20s));
  EXPECT_EQ(calls.seen[0].second.lang, "qu-PE");  // the remaining layers

  put("elsewhere.tmp", R"({"theme_drift": false, "theme_drift_hours": 3})");
  // Writing the temporary name does not count, but renaming it onto config.json does, even though
  // config.json itself is never opened for writing.
  fs::rename(file("elsewhere.tmp"), file("config.json"));
  ASSERT_TRUE(calls.wait_for_count(2, 20s));
  // A later write's callback comes third: the rename gave one.
  put("config.json", R"({"theme_drift": false, "theme_drift_hours": 4})");
  ASSERT_TRUE(calls.wait_for_count(3, 20s));
  std::lock_guard lock(calls.mutex);
  EXPECT_EQ(calls.seen[1].second.theme_drift_hours, 3u);
  EXPECT_EQ(calls.seen[2].second.theme_drift_hours, 4u);
}

TEST_F(Watchers, NothingCallsBackWithoutAChange) {
  Calls calls;
  auto watcher = spawn(calls);
  // Neither the initial load nor the passing of time may call back.
  EXPECT_FALSE(calls.wait_for_count(1, 3000ms));
}

TEST_F(Watchers, AnEditorsSaveGivesOneCallbackWithTheNewValue) {
  Calls calls;
  auto watcher = spawn(calls);
  // The script saves by replacement: it writes a hidden file in the same directory, syncs it and
  // renames it over config.json. Only the rename touches a watched name.
  const std::string script =
      "import os, sys\n"
      "tmp = os.path.join(sys.argv[1], '.config.json.swp')\n"
      "with open(tmp, 'w') as f:\n"
      "    f.write('{\"theme_drift\": false, \"lang\": \"en-US\"}')\n"
      "    f.flush(); os.fsync(f.fileno())\n"
      "os.rename(tmp, os.path.join(sys.argv[1], 'config.json'))\n";
  std::ofstream(root_ / "edit.py") << script;
  // Python's error output is folded into the captured text, so the expected empty string also
  // shows that the script raised nothing.
  EXPECT_EQ(test_support::run(
                fmt::format("{} {} {} 2>&1", VELMOR_ORACLE_PYTHON, (root_ / "edit.py").string(), dir_.string())),
            "");
  ASSERT_TRUE(calls.wait_for_count(1, 20s));
  // A later write's callback comes second: the save gave one.
  put("config.json", R"({"theme_drift": false, "lang": "qu-PE"})");
  ASSERT_TRUE(calls.wait_for_count(2, 20s));
  std::lock_guard lock(calls.mutex);
  EXPECT_EQ(calls.seen[0].second.lang, "en-US");
  EXPECT_EQ(calls.seen[1].second.lang, "qu-PE");
}

TEST(WatcherWait, OnePureFunctionOfSettingsAndClock) {
  // No wait becomes -1, which no real wait can be, so plain numbers can be compared.
  const auto seconds = [](std::optional<std::chrono::duration<double>> d) { return d ? d->count() : -1.0; };
  mc::reloj::RelojDeGrabacion idle;
  struct Case {
    std::uint32_t speed;
    double expected;
  };
  // The wait is 1.5 s at speed 100 and shrinks in proportion: 1.5 · 100 / 300 = 0.5. It stops at
  // 0.25, which 600 reaches exactly and 5000 would pass. Speeds under 100, 0 included, count as
  // 100.
  for (const Case& c : {Case{100, 1.5}, Case{300, 0.5}, Case{600, 0.25}, Case{5000, 0.25}, Case{0, 1.5}, Case{50, 1.5}}) {
    mc::MivoConfig config;
    config.accent_gradient_speed = c.speed;
    EXPECT_EQ(seconds(mc::espera_de_deriva(config, idle)), c.expected) << c.speed;
  }
  mc::reloj::RelojDeGrabacion recording;
  recording.grabando = true;
  recording.velocidad = 4.0;
  // While recording, velocidad divides the wait: 1.5 / 4 = 0.375.
  EXPECT_EQ(seconds(mc::espera_de_deriva(mc::MivoConfig{}, recording)), 0.375);
  mc::MivoConfig blanks;
  blanks.accent = " gradient ";
  EXPECT_EQ(seconds(mc::espera_de_deriva(blanks, idle)), 1.5);
  struct Hours {
    std::uint32_t hours;
    double expected;
  };
  // Neither variant is a gradient: the capital is not recognised, and the palette accent overrides
  // the exact name. The wait is then half a step in whole seconds: 24 hours give 120 / 2 = 60, 3
  // hours give 15 / 2 = 7, and 1 hour gives 5 / 2 = 2. Zero counts as one hour.
  for (const char* accent : {"Gradient", "gradient"}) {
    for (const Hours& h : {Hours{0, 2}, Hours{1, 2}, Hours{3, 7}, Hours{24, 60}}) {
      mc::MivoConfig config;
      config.accent = accent;
      if (std::string(accent) == "gradient") config.palette["accent"] = "#112233";
      config.theme_drift_hours = h.hours;
      EXPECT_EQ(seconds(mc::espera_de_deriva(config, idle)), h.expected) << accent << " " << h.hours;
    }
  }
  mc::MivoConfig off;
  off.theme_drift = false;
  EXPECT_EQ(mc::espera_de_deriva(off, idle), std::nullopt);
}

TEST_F(Watchers, DriftTicksCallBackOnlyForNewSteps) {
  put("config.json", R"({"palette": {"accent": "#112233"}})");  // drift on
  // The initial load's step, then one per tick; after the list, the last one forever.
  static const std::vector<std::optional<std::uint32_t>> kSteps = {5, 5, std::nullopt, 5, 6, 6, std::nullopt, std::nullopt, 7};
  static std::atomic<std::size_t> next{0};
  // A static keeps its value when the test is repeated in one process, so each run has to start
  // the list again.
  next = 0;
  mc::detail::WatcherOptions options;
  options.timeout = [](const mc::MivoConfig&) { return std::chrono::duration<double>(0.01); };
  options.step = [](const mc::MivoConfig&) {
    const std::size_t i = next.fetch_add(1);
    return kSteps[std::min(i, kSteps.size() - 1)];
  };
  Calls calls;
  auto watcher = spawn(calls, options);
  while (next.load() < kSteps.size() + 5) std::this_thread::sleep_for(10ms);
  // The initial 5 and its repeat give nothing. A tick without a step clears the reference, so the
  // next 5 calls back. The first 6 does too, its repeat does not, and 7 does. The extra ticks
  // awaited above give a repeated 7 the chance to call back wrongly.
  EXPECT_EQ(calls.count(), 3u);  // 5 after a tick without a step, 6, 7
}

TEST_F(Watchers, DroppingTheHandleEndsTheThreadFromEachWait) {
  const std::size_t threads_before = thread_count();
  // Times the destructor alone: the handle moves into an inner block that ends before the clock is
  // read again. The 500 ms limits are far below the injected waits of 60 s and 10 s, so the drop
  // must wake the thread.
  const auto drop_time = [](mc::ConfigWatcher w) {
    const auto start = ClockWatch::now();
    { mc::ConfigWatcher dropped = std::move(w); }
    return ClockWatch::now() - start;
  };
  Calls calls;
  // Blocked without a time-out: drift off.
  EXPECT_LT(drop_time(spawn(calls)), 500ms);
  // The timed drift wait.
  mc::detail::WatcherOptions long_wait;
  long_wait.timeout = [](const mc::MivoConfig&) { return std::chrono::duration<double>(60.0); };
  // The file from SetUp has drift off and would lead to the untimed wait again, so the load is
  // replaced as well.
  long_wait.load = [] { return mc::MivoConfig{}; };  // drift on
  EXPECT_LT(drop_time(spawn(calls, long_wait)), 500ms);
  // The settling wait.
  mc::detail::WatcherOptions long_settle;
  long_settle.settle = 10s;
  auto settling = spawn(calls, long_settle);
  put("config.json", R"({"theme_drift": false, "lang": "en-US"})");
  // Gives the event time to reach the thread, which is then inside its 10 s settling wait when the
  // handle is dropped.
  std::this_thread::sleep_for(150ms);
  EXPECT_LT(drop_time(std::move(settling)), 500ms);
  // The change that was still settling is given up: after the drop no callback comes for it.
  EXPECT_EQ(calls.count(), 0u);
  // There is no polling here, so each drop must have waited for its thread to end before
  // returning.
  EXPECT_EQ(thread_count(), threads_before);
}

TEST_F(Watchers, TheThreadIsNamedAndAHandleDroppedInItsCallbackDetaches) {
  const std::size_t threads_before = thread_count();
  std::mutex holder_mutex;
  std::optional<mc::ConfigWatcher> holder;
  std::atomic<int> calls{0};
  auto w = mc::ConfigWatcher::spawn([&](mc::MivoConfig) {
    ++calls;
    std::lock_guard lock(holder_mutex);
    // The handle's destructor runs on the watcher's own thread. A thread cannot join itself, so
    // the handle has to detach it and let it end after the callback returns.
    holder.reset();  // the callback drops its own handle
  });
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(w->has_thread());
  {
    std::lock_guard lock(holder_mutex);
    // The handle moves here before the file is written, so the callback finds it and drops the
    // only one there is.
    holder.emplace(std::move(*w));
  }
  bool named = false;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    // Linux keeps at most 15 bytes of a thread name, and this one has exactly 15, so a longer name
    // could not be read back whole.
    named = named || name == "mivo-config-deb";
  }
  EXPECT_TRUE(named);
  put("config.json", R"({"theme_drift": false, "lang": "en-US"})");
  // A detached thread cannot be joined, so the test polls for up to 2000 · 10 ms = 20 s until the
  // count is back.
  for (int i = 0; i < 2000 && thread_count() != threads_before; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(thread_count(), threads_before);
  std::lock_guard lock(holder_mutex);
  EXPECT_FALSE(holder.has_value());
}

TEST_F(Watchers, WithoutAConfigurationDirectoryNothingStarts) {
  ::unsetenv("HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  // With both variables unset, the home from the password entry would be the last source of a
  // directory, so it is replaced too.
  platform_xdg::detail::set_passwd_home(no_home_watch);
  const std::size_t threads_before = thread_count();
  const auto w = mc::ConfigWatcher::spawn([](mc::MivoConfig) {});
  ASSERT_FALSE(w.has_value());
  EXPECT_EQ(w.error(), mc::ConfigError::no_config_dir());
  EXPECT_EQ(thread_count(), threads_before);
  platform_xdg::detail::set_passwd_home(nullptr);
}

TEST_F(Watchers, LayerWatcherErrors) {
  auto channel = std::make_shared<mc::detail::Channel>();
  // A bare file name has no parent directory that could be watched.
  const auto no_parent = mc::detail::spawn_layer_watcher("config.json", mc::detail::Sender(channel), false);
  ASSERT_FALSE(no_parent.has_value());
  EXPECT_EQ(mc::display(no_parent.error()), "io: config path sin parent");
  // The last argument decides what happens to a missing directory: false makes it an error, while
  // true, further down, creates it together with its missing parents.
  const auto absent = mc::detail::spawn_layer_watcher(root_ / "etc" / "mivo" / "context.json", mc::detail::Sender(channel), false);
  ASSERT_FALSE(absent.has_value());
  EXPECT_EQ(mc::display(absent.error()), "io: directorio de capa de sistema ausente");
  const auto made = mc::detail::spawn_layer_watcher(root_ / "nuevo" / "mivo" / "config.json", mc::detail::Sender(channel), true);
  EXPECT_TRUE(made.has_value());
  EXPECT_TRUE(fs::is_directory(root_ / "nuevo" / "mivo"));
}

TEST_F(Watchers, WatchPathCallsBackForChangesButNotRemovals) {
  const fs::path chart = dir_ / "velmor-chart.json";
  put("velmor-chart.json", "{}");
  std::atomic<int> calls{0};
  auto w = mc::watch_path(chart, [&] { ++calls; });
  ASSERT_TRUE(w.has_value());
  put("velmor-chart.json", R"({"a": 1})");
  for (int i = 0; i < 2000 && calls.load() == 0; ++i) std::this_thread::sleep_for(10ms);
  // One write may raise several events, so the test asks for at least one callback and not for an
  // exact count.
  EXPECT_GE(calls.load(), 1);
  // Late callbacks for the write get time to arrive, so that they are not counted against the
  // removal.
  std::this_thread::sleep_for(100ms);
  const int before_remove = calls.load();
  fs::remove(chart);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(calls.load(), before_remove);
  // The watch outlives the removal: a file created again under the same name must call back.
  put("velmor-chart.json", "{}");
  for (int i = 0; i < 2000 && calls.load() == before_remove; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_GT(calls.load(), before_remove);
}
