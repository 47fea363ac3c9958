// The inotify watcher against real file operations in a temporary
// directory: each operation's kind and path, single-file watches that
// survive replacement, and stopping while events flow.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform_file_watch/watch.hpp"

namespace fw = platform_file_watch;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Everything a watcher delivers, for waiting on.
struct Collector {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<fw::Notification> seen;

  fw::Handler handler() {
    return [this](const fw::Notification& n) {
      {
        std::lock_guard lock(mutex);
        seen.push_back(n);
      }
      changed.notify_all();
    };
  }
  // Waits until an event of that kind for that path has arrived.
  bool wait_for(fw::EventKind kind, const fs::path& path, std::chrono::milliseconds limit = 20000ms) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [&] {
      return std::any_of(seen.begin(), seen.end(), [&](const fw::Notification& n) {
        return n && n->kind == kind && std::find(n->paths.begin(), n->paths.end(), path) != n->paths.end();
      });
    });
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
  void clear() {
    std::lock_guard lock(mutex);
    seen.clear();
  }
};

std::size_t thread_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

class FileWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "file-watch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  fs::path dir_;
};

}  // namespace

TEST_F(FileWatch, EachOperationGivesItsKindAndPath) {
  const fs::path file = dir_ / "config.json";
  put(file, "{}");
  Collector c;
  auto w = fw::Watcher::create(c.handler());
  ASSERT_TRUE(w.has_value());
  ASSERT_TRUE(w->watch(dir_).has_value());

  put(file, R"({"a": 1})");  // write and close
  EXPECT_TRUE(c.wait_for(fw::EventKind::Modify, file));
  EXPECT_TRUE(c.wait_for(fw::EventKind::Access, file));  // the close after writing
  c.clear();
  put(dir_ / "other.json", "{}");
  EXPECT_TRUE(c.wait_for(fw::EventKind::Create, dir_ / "other.json"));
  fs::rename(dir_ / "other.json", file);  // renamed onto the name
  EXPECT_TRUE(c.wait_for(fw::EventKind::Modify, file));
  c.clear();
  ::chmod(file.c_str(), 0600);
  EXPECT_TRUE(c.wait_for(fw::EventKind::Modify, file));
  c.clear();
  {
    std::ifstream in(file);
    std::string s;
    in >> s;
  }
  EXPECT_TRUE(c.wait_for(fw::EventKind::Access, file));  // open and read
  c.clear();
  fs::remove(file);
  EXPECT_TRUE(c.wait_for(fw::EventKind::Remove, file));
}

TEST_F(FileWatch, ASingleFileWatchSurvivesReplacementAndRecreation) {
  const fs::path file = dir_ / "velmor-chart.json";
  put(file, "1");
  Collector c;
  auto w = fw::Watcher::create(c.handler());
  ASSERT_TRUE(w.has_value());
  ASSERT_TRUE(w->watch(file).has_value());
  for (int i = 0; i < 3; ++i) {
    c.clear();
    put(dir_ / "tmp", std::to_string(i));
    fs::rename(dir_ / "tmp", file);
    EXPECT_TRUE(c.wait_for(fw::EventKind::Modify, file)) << "replacement " << i;
  }
  c.clear();
  fs::remove(file);
  EXPECT_TRUE(c.wait_for(fw::EventKind::Remove, file));
  put(file, "again");
  EXPECT_TRUE(c.wait_for(fw::EventKind::Create, file));
  // Other names in the directory do not pass the filter.
  c.clear();
  put(dir_ / "unrelated.json", "x");
  // Events come in order: once the file's next replacement is in, the other
  // name's would have come before it.
  put(dir_ / "tmp", "last");
  fs::rename(dir_ / "tmp", file);
  ASSERT_TRUE(c.wait_for(fw::EventKind::Modify, file));
  std::lock_guard lock(c.mutex);
  for (const auto& n : c.seen) {
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->paths, std::vector<fs::path>{file});
  }
}

TEST_F(FileWatch, DroppingWhileEventsFlowStopsPromptlyAndForGood) {
  const std::size_t threads_before = thread_count();
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    for (int i = 0; writing.load(); ++i) put(dir_ / "busy", std::to_string(i));
  });
  std::atomic<int> calls{0};
  {
    auto w = fw::Watcher::create([&](const fw::Notification&) { ++calls; });
    ASSERT_TRUE(w.has_value());
    ASSERT_TRUE(w->watch(dir_).has_value());
    while (calls.load() < 50) std::this_thread::yield();
    const auto before = std::chrono::steady_clock::now();
    { fw::Watcher dropped = std::move(*w); }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
  }
  const int after_drop = calls.load();
  // With the watcher's thread gone (the writer's alone is left), nothing is
  // left that could call.
  for (int i = 0; i < 2000 && thread_count() != threads_before + 1; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(thread_count(), threads_before + 1);
  EXPECT_EQ(calls.load(), after_drop);
  writing = false;
  writer.join();
  // A joined thread can stay listed in /proc for a moment after join returns
  // (the kernel wakes the joiner before it reaps the task).
  for (int i = 0; i < 2000 && thread_count() != threads_before; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(thread_count(), threads_before);
}

TEST_F(FileWatch, ADroppedWatcherInsideItsHandlerDetaches) {
  const std::size_t threads_before = thread_count();
  std::mutex holder_mutex;
  std::optional<fw::Watcher> holder;
  std::atomic<bool> dropped{false};
  auto w = fw::Watcher::create([&](const fw::Notification&) {
    std::lock_guard lock(holder_mutex);
    if (!dropped.exchange(true)) holder.reset();
  });
  ASSERT_TRUE(w.has_value());
  {
    std::lock_guard lock(holder_mutex);
    holder.emplace(std::move(*w));
    ASSERT_TRUE(holder->watch(dir_).has_value());
  }
  put(dir_ / "x", "1");
  for (int i = 0; i < 2000 && thread_count() != threads_before; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(dropped.load());
  EXPECT_EQ(thread_count(), threads_before);
  std::lock_guard lock(holder_mutex);
  EXPECT_FALSE(holder.has_value());
}

TEST_F(FileWatch, AMissingDirectoryIsAnError) {
  auto w = fw::Watcher::create([](const fw::Notification&) {});
  ASSERT_TRUE(w.has_value());
  const auto r = w->watch(dir_ / "no" / "such" / "file.json");
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(fw::display(r.error()).find("inotify_add_watch"), std::string::npos);
}
