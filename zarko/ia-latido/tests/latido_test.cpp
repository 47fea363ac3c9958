// Focus: the beacon's writer and reader — file names and lines, cleaning,
// refused roots, many writers at once, the reader's rules and a round trip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "detail/seams.hpp"
#include "ia_latido/latido.hpp"
#include "ia_latido/pulso.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ia_latido;

constexpr std::uint64_t kMinute = 60'000'000;  // µs

// A file that cannot be opened reads as "", so a missing file fails the comparison instead of
// throwing.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// lstat does not follow a link, and a missing path leaves the zeroed struct, so the mode 0 matches
// none of the modes expected here.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 0777;
}
// The error_code forms do not throw on a missing directory: it counts as an empty one.
std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
  return out;
}

// Where the test roots go: a memory file system when there is one, as a
// runtime directory is, so that the flushes of atomic replacement cost
// nothing; else the temporary directory.
fs::path scratch_parent() {
  struct statfs sf {};
  // Being a tmpfs is not enough: the directory must also be writable by this user, or mkdtemp
  // would fail there.
  if (::statfs("/dev/shm", &sf) == 0 && sf.f_type == TMPFS_MAGIC && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

// A private directory, a manual clock and a fake "/proc" for each test.
class Beacon : public testing::Test {
 protected:
  fs::path tmp;
  fs::path root;
  // Atomic because the clock is read from all the writer threads of ManyWritersAtOnce. Tests move
  // time by changing it, so ages and durations come out exact.
  std::atomic<std::uint64_t> now{1'700'000'000'000'000};
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs a mutable string; the directory it
    // makes has mode 0700, as a trusted parent must.
    std::string t = (scratch_parent() / "ia-latido-XXXXXX").string();
    tmp = ::mkdtemp(t.data());
    root = tmp / "dorvenka-ia";
    detail::usar_reloj([this] { return now.load(); });
    detail::usar_proc("/proc");
  }
  void TearDown() override {
    // The clock lambda holds this fixture's address, so it must go before the fixture does; with
    // an empty function ahora_us falls back to the system clock.
    detail::usar_reloj(nullptr);
    detail::usar_proc("/proc");
    fs::remove_all(tmp);
  }
  // Directories from create_directories take their mode from the umask, and one open to others
  // would be refused, so root and the file's own directory are narrowed to 0700. The file has to
  // lie below root, since setting permissions on a missing root throws.
  void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    fs::permissions(root, fs::perms::owner_all);
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    std::ofstream(file, std::ios::binary) << text;
  }
};

TEST_F(Beacon, TheUsageFileAndItsLine) {
  // Read before announcing: fetch_add returns the value from before the increment, so this is the
  // number the next file name carries.
  const std::uint64_t seq = SEQ.load();
  Latido l = anunciar_en(root, "velmor", "deepseek", "deepseek-chat");
  const fs::path expected = root / "uso" / ("velmor-" + std::to_string(::getpid()) + "-" + std::to_string(seq));
  ASSERT_EQ(l.archivo(), expected);
  EXPECT_EQ(slurp(expected), "velmor\tdeepseek\tdeepseek-chat\t" + std::to_string(now.load()) + "\n");
  EXPECT_EQ(mode_of(expected), 0600u);
  EXPECT_EQ(mode_of(root), 0700u);
  EXPECT_EQ(mode_of(root / "uso"), 0700u);
  // 1,234,567 µs divided by 1000 in whole numbers is the 1234 ms expected below; the "?" after it
  // is the empty error of ok() once cleaned.
  now += 1'234'567;
  std::move(l).ok();
  EXPECT_FALSE(fs::exists(expected));
  EXPECT_EQ(slurp(root / "ultimo" / "velmor"),
            "velmor\tok\t" + std::to_string(now.load()) + "\tdeepseek\tdeepseek-chat\t1234\t?\n");
  EXPECT_EQ(mode_of(root / "ultimo" / "velmor"), 0600u);
  EXPECT_EQ(mode_of(root / "ultimo"), 0700u);
}

TEST_F(Beacon, TheRootFromTheEnvironment) {
  const fs::path run = tmp / "run", ajeno = tmp / "ajeno", missing = tmp / "missing";
  ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(ajeno.c_str(), 0700), 0);
  // Only root can give a directory away. For other users "ajeno" stays their own, and its case
  // below then expects it to be accepted.
  const bool root_user = ::geteuid() == 0;
  if (root_user) {
    ASSERT_EQ(::chown(ajeno.c_str(), 65534, 65534), 0);
  }
  const fs::path en_tmp = tmp / ("dorvenka-ia-" + std::to_string(::geteuid()));
  // Without an absolute TMPDIR: the fallback root, pointed here rather than
  // at the shared /tmp.
  const fs::path raiz_sin_tmpdir = tmp / "raiz", abierto = tmp / "abierto";
  ASSERT_EQ(::mkdir(raiz_sin_tmpdir.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(abierto.c_str(), 0700), 0);
  // The umask would trim the mode given to mkdir, so the open mode is set by a separate chmod.
  ASSERT_EQ(::chmod(abierto.c_str(), 0777), 0);
  platform_xdg::detail::set_temp_fallback(raiz_sin_tmpdir);
  const char* tmpdir_dado = std::getenv("TMPDIR");
  // A copy, because the pointer from getenv may no longer be valid once the loop has changed the
  // variable.
  const std::optional<std::string> tmpdir_antes = tmpdir_dado ? std::optional<std::string>(tmpdir_dado) : std::nullopt;
  const fs::path en_barra_tmp = raiz_sin_tmpdir / ("dorvenka-ia-" + std::to_string(::geteuid()));
  struct Case {
    const char* runtime;
    const char* tmpdir;
    const char* uid;
    fs::path expected;
  };
  const Case cases[] = {
      {run.c_str(), tmp.c_str(), nullptr, run / "dorvenka-ia"},
      // The real uid, whatever UID says (shells do not export it).
      {nullptr, tmp.c_str(), nullptr, en_tmp},
      {nullptr, tmp.c_str(), "1234", en_tmp},
      // Empty, relative, missing (stale after su) and another user's values
      // are no directory of the user's: as unset.
      {"", tmp.c_str(), nullptr, en_tmp},
      {"run", tmp.c_str(), nullptr, en_tmp},
      {missing.c_str(), tmp.c_str(), nullptr, en_tmp},
      {ajeno.c_str(), tmp.c_str(), nullptr, root_user ? en_tmp : ajeno / "dorvenka-ia"},
      // A relative, empty or unset TMPDIR is the fallback (/tmp), never the
      // working directory.
      {nullptr, "rel", nullptr, en_barra_tmp},
      {nullptr, "", nullptr, en_barra_tmp},
      {nullptr, nullptr, nullptr, en_barra_tmp},
      // A TMPDIR that others may write without the sticky bit is passed by.
      {nullptr, abierto.c_str(), nullptr, en_barra_tmp},
  };
  // A null value unsets the variable, which is a different case from setting it to "".
  const auto poner = [](const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  for (const auto& c : cases) {
    poner("XDG_RUNTIME_DIR", c.runtime);
    poner("TMPDIR", c.tmpdir);
    poner("UID", c.uid);
    // EXPECT, not ASSERT: a failing case must not leave the test before the environment and the
    // fallback are put back below.
    EXPECT_EQ(raiz(), c.expected) << (c.runtime ? c.runtime : "<unset>") << " " << (c.tmpdir ? c.tmpdir : "<unset>");
  }
  ::unsetenv("XDG_RUNTIME_DIR");
  ::unsetenv("UID");
  // The environment and the fallback belong to the whole process, so later tests would otherwise
  // run with this test's values.
  poner("TMPDIR", tmpdir_antes ? tmpdir_antes->c_str() : nullptr);
  platform_xdg::detail::set_temp_fallback(std::nullopt);

  // Every level the beacon has to make is the user's alone.
  const fs::path hondo = tmp / "a" / "b" / "dorvenka-ia";
  // Neither "a" nor "b" exists: mkdir fails with ENOENT, the parents are made first, and each
  // level gets 0700 on the way back.
  Latido l = anunciar_en(hondo, "app", "b", "m");
  ASSERT_TRUE(l.archivo());
  for (const fs::path& d : {tmp / "a", tmp / "a" / "b", hondo, hondo / "uso"}) {
    struct stat st {};
    ASSERT_EQ(::lstat(d.c_str(), &st), 0) << d;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << d;
    // The mask 07777 also takes in the setuid, setgid and sticky bits, so none of these may be set
    // either.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << d;
    EXPECT_EQ(st.st_uid, ::geteuid()) << d;
  }
}

TEST_F(Beacon, CleaningAndTheErrorField) {
  // The order of cleaning shows here: U+0085 has become "-" before trimming could drop it, while
  // U+00A0 and U+3000 are no controls and are trimmed. The backslash is no separator and stays.
  const std::pair<std::string, std::string> cleaned[] = {
      {"a/b\tc", "a-b-c"}, {"   ", "?"}, {"\u0085", "-"}, {"a\\b", "a\\b"}, {" x ", "x"}, {"", "?"}, {"\x7f", "-"},
      {"\u00a0ñ\u3000", "ñ"},
  };
  for (const auto& [in, out] : cleaned) EXPECT_EQ(limpio(in), out) << in;

  // In "uno\r\ndos" the '\r' belongs to the line end and is dropped; in "a\rb\nc" it stands inside
  // the first line "a\rb" and is cleaned to '-'.
  const std::pair<std::string, std::string> errors[] = {{"uno\r\ndos", "uno"}, {"a\rb\nc", "a-b"}, {"", "?"}};
  for (const auto& [error, field] : errors) {
    anunciar_en(root, "app", "b", "m").fallo(error);
    const std::string line = slurp(root / "ultimo" / "app");
    // The error is the last field and cleaning leaves no tab in it, so everything after the last
    // tab is the whole field.
    EXPECT_EQ(line.substr(line.rfind('\t') + 1), field + "\n") << error;
    EXPECT_THAT(line, testing::StartsWith("app\terr\t"));
  }
  Latido late = anunciar_en(root, "app", "b", "m");
  // The end now lies 5 s before the start, so the duration field must be 0.
  now -= 5'000'000;  // the clock runs backwards
  std::move(late).ok();
  EXPECT_THAT(slurp(root / "ultimo" / "app"), testing::EndsWith("\tb\tm\t0\t?\n"));
}

TEST_F(Beacon, RefusedRootsAreLeftAlone) {
  struct Case {
    const char* name;
    std::function<void()> make;
    fs::path at = {};  // the root given, when not `root`
  };
  const fs::path elsewhere = tmp / "elsewhere", via = tmp / "via";
  const Case cases[] = {
      {"open to the group", [&] {
         fs::create_directories(root / "uso");
         fs::permissions(root, fs::perms::owner_all | fs::perms::group_all);
       }},
      // The root itself private, but a link on the way to it.
      {"a link in a parent", [&] {
         fs::create_directories(elsewhere / "dorvenka-ia" / "uso");
         fs::permissions(elsewhere / "dorvenka-ia", fs::perms::owner_all);
         fs::create_directory_symlink(elsewhere, via);
       },
       via / "dorvenka-ia"},
      {"a file in the way", [&] { std::ofstream(root) << "x"; }},
      {"a symbolic link", [&] {
         fs::create_directories(elsewhere / "uso");
         fs::create_directory_symlink(elsewhere, root);
       }},
      {"writable by others", [&] {
         fs::create_directories(root / "uso");
         fs::permissions(root, fs::perms::all);
       }},
  };
  for (const auto& c : cases) {
    // Each case starts afresh. remove_all takes away a link itself and not its target, so
    // "elsewhere" needs its own removal, and "via" may be left dangling by then.
    fs::remove_all(root);
    fs::remove_all(elsewhere);
    fs::remove(via);
    c.make();
    // is_directory follows links, so both link cases put the stale file behind the link. With a
    // plain file in the way the path falls to "elsewhere", which does not exist then, and no stale
    // file is made.
    const fs::path at = c.at.empty() ? root : c.at;
    // A stale file the reader would otherwise remove.
    const fs::path stale = (fs::is_directory(at) ? at : elsewhere) / "uso" / "old-1-1";
    // A start of 1 µs is far older than the manual clock, so a reader that accepted this root
    // would clear the file away.
    if (fs::is_directory(stale.parent_path())) std::ofstream(stale) << "old\tb\tm\t1\n";
    Latido l = anunciar_en(at, "app", "b", "m");
    EXPECT_EQ(l.archivo(), std::nullopt) << c.name;
    // Closing makes its own check of the root, so a refused announcement must not lead to a result
    // file either.
    std::move(l).fallo("x");
    EXPECT_EQ(leer_en(at).usos.size(), 0u) << c.name;
    if (fs::is_directory(stale.parent_path())) {
      EXPECT_TRUE(fs::exists(stale)) << c.name << ": nothing is removed";
    }
    EXPECT_FALSE(fs::exists(at / "ultimo")) << c.name;
    // Through a link the write would land in the target, so the target is looked at as well.
    EXPECT_FALSE(fs::exists(elsewhere / "ultimo")) << c.name;
  }
}

TEST_F(Beacon, ManyWritersAtOnce) {
  std::vector<std::thread> threads;
  std::mutex m;
  std::set<fs::path> names;
  std::vector<Latido> open;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&] {
      std::vector<Latido> mine;
      // Announcing happens outside the lock, so the threads really compete for the directories and
      // the sequence numbers; the mutex guards only the two shared containers.
      for (int i = 0; i < 100; ++i) mine.push_back(anunciar_en(root, "velmor", "mock", "zarko-llm-mock"));
      std::lock_guard lk(m);
      for (auto& l : mine) {
        if (l.archivo()) names.insert(*l.archivo());
        // Each move must leave its source without a file. Otherwise the emptied objects in "mine"
        // would delete the files when the thread ends, and the count in the directory would fall
        // short.
        open.push_back(std::move(l));
      }
    });
  }
  for (auto& th : threads) th.join();
  // 16 threads with 100 announcements each. A repeated name would shrink the set, and a refused
  // announcement would be missing from it.
  EXPECT_EQ(names.size(), 1600u);
  EXPECT_EQ(files_in(root / "uso").size(), 1600u);
  for (auto& l : open) std::move(l).ok();
  EXPECT_TRUE(files_in(root / "uso").empty());
}

TEST_F(Beacon, TheReader) {
  const std::string pid = std::to_string(::getpid());
  EXPECT_TRUE(leer_en(tmp / "nothing").usos.empty());
  EXPECT_TRUE(leer_en(tmp / "nothing").ultimos.empty());

  const auto start = [&](std::uint64_t ago) { return std::to_string(now.load() - ago); };
  // Seven files follow, of which three count as uses: -5 has a '+' before its number, -6 ends its
  // line with "\r\n" and has more text after it, and -7 has a field too many. The others are too
  // old, without a live process, short of a field, or dot-prefixed.
  put(root / "uso" / ("velmor-" + pid + "-1"), "velmor\tdeepseek\tdeepseek-chat\t" + start(20 * kMinute) + "\n");
  put(root / "uso" / "velmor-99999-3", "velmor\tdeepseek\tdeepseek-chat\t" + start(kMinute) + "\n");
  put(root / "uso" / ("velmor-" + pid + "-4"), "velmor\tdeepseek\tdeepseek-chat\n");
  put(root / "uso" / ("velmor-" + pid + "-5"), "velmor\tdeepseek\tdeepseek-chat\t+" + start(2 * kMinute) + "\n");
  put(root / "uso" / ("otra-" + pid + "-6"), "otra\tmock\tm\t" + start(kMinute) + "\r\nignored");
  put(root / "uso" / ("velmor-" + pid + "-7"), "velmor\tmock\tm\t" + start(3 * kMinute) + "\textra\n");
  put(root / "uso" / ".velmor-1-8.tmp-abcdef", "");
  // A fake process file system without process 99999.
  const fs::path fake_proc = tmp / "proc";
  // Only this process gets an entry, so the outcome does not depend on whether the machine happens
  // to run a process 99999.
  fs::create_directories(fake_proc / pid);
  detail::usar_proc(fake_proc);

  const Pulso p = leer_en(root);
  ASSERT_EQ(p.usos.size(), 3u);
  // Uses come newest first: one, two and three minutes old.
  EXPECT_EQ(p.usos[0], (Uso{"otra", "mock", "m", now.load() - kMinute}));
  EXPECT_EQ(p.usos[1].inicio, now.load() - 2 * kMinute);
  EXPECT_EQ(p.usos[2].inicio, now.load() - 3 * kMinute);
  // "velmor" has two open uses but is listed once.
  EXPECT_EQ(p.apps_activas(), (std::vector<std::string>{"otra", "velmor"}));
  EXPECT_FALSE(fs::exists(root / "uso" / ("velmor-" + pid + "-1"))) << "20 minutes old";
  EXPECT_FALSE(fs::exists(root / "uso" / "velmor-99999-3")) << "its process is gone";
  EXPECT_FALSE(fs::exists(root / "uso" / ("velmor-" + pid + "-4"))) << "three fields";
  EXPECT_TRUE(fs::exists(root / "uso" / ".velmor-1-8.tmp-abcdef")) << "dot-prefixed files are left alone";

  // Without any process file system a fresh file stands on its age alone.
  put(root / "uso" / "velmor-99999-3", "velmor\tdeepseek\tdeepseek-chat\t" + start(kMinute) + "\n");
  detail::usar_proc(tmp / "no-proc");
  // The three uses kept by the first read, plus the file just put back, whose process can no
  // longer be looked up.
  EXPECT_EQ(leer_en(root).usos.size(), 4u);
}

TEST_F(Beacon, LastResults) {
  const auto ended = [&](std::uint64_t ago) { return std::to_string(now.load() - ago); };
  // The ages lie around the five minutes for which a failure counts as fresh: this one is 299 s
  // old, the next 300 s.
  put(root / "ultimo" / "a", "a\terr\t" + ended(299'000'000) + "\tb\tm\t10\tfalló\n");
  put(root / "ultimo" / "b", "b\terr\t" + ended(300'000'000) + "\tb\tm\t10\tviejo\n");
  put(root / "ultimo" / "c", "c\tok\t" + ended(1'000'000) + "\tb\tm\t10\t?\n");
  // Without the last two fields the line still counts, with a duration of 0 and an empty error.
  put(root / "ultimo" / "d", "d\tok\t" + ended(400'000'000) + "\tb\tm\n");
  // An end time that is no number drops the entry, hence four results from five files.
  put(root / "ultimo" / "e", "e\tok\tnot-a-number\tb\tm\n");
  const Pulso p = leer_en(root);
  ASSERT_EQ(p.ultimos.size(), 4u);
  // Newest first: c at 1 s, a at 299 s, b at 300 s and d at 400 s.
  EXPECT_EQ(p.ultimos[0].app, "c");
  EXPECT_EQ(p.ultimos[3], (Ultimo{"d", true, now.load() - 400'000'000, "b", "m", 0, ""}));
  const auto fresh = p.fallo_fresco(now.load());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->app, "a") << "the newer ok is skipped";
  EXPECT_EQ(fresh->error, "falló");
  // Two seconds later a is 301 s old and b 302 s, so no failure is fresh any more.
  EXPECT_EQ(p.fallo_fresco(now.load() + 2'000'000), std::nullopt);
  EXPECT_TRUE(fs::exists(root / "ultimo" / "e")) << "last-result files are never removed";
}

TEST_F(Beacon, WhatIsWrittenReadsBack) {
  // A fixed seed gives the same names on every run, so a failing round can be repeated.
  std::mt19937 rng(99);
  // Separators, controls and white space of one and more bytes, mixed with plain characters, so
  // that names often need cleaning or come down to "?".
  const std::string alphabet[] = {"a", "Z", "\t", "/", "\n", "\r", "\x01", "\x7f", "\u0085", "ñ", " ", "-", "\\", "\u3000"};
  auto name = [&] {
    std::string s;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 12); i < n; ++i) s += alphabet[rng() % std::size(alphabet)];
    return s;
  };
  for (int round = 0; round < 40; ++round) {
    // The result file is named after the app, so those of earlier rounds would pile up and break
    // the count of one.
    fs::remove_all(root);
    const std::string app = name(), backend = name(), model = name(), error = name();
    Latido l = anunciar_en(root, app, backend, model);
    const Pulso during = leer_en(root);
    ASSERT_EQ(during.usos.size(), 1u);
    EXPECT_EQ(during.usos[0], (Uso{limpio(app), limpio(backend), limpio(model), now.load()}));
    // 7,000 µs are the 7 ms expected in the result.
    now += 7'000;
    std::move(l).fallo(error);
    const Pulso after = leer_en(root);
    EXPECT_TRUE(after.usos.empty());
    ASSERT_EQ(after.ultimos.size(), 1u);
    // Works out the first line apart from the writer's own code. A '\r' is dropped only when a
    // line feed follows: "a\r\nb" gives "a", while "a\r" alone keeps it and is cleaned to "a-".
    const std::string first = error.substr(0, error.find('\n'));
    const std::string expected_error =
        limpio(first.size() < error.size() && !first.empty() && first.back() == '\r' ? first.substr(0, first.size() - 1) : first);
    EXPECT_EQ(after.ultimos[0], (Ultimo{limpio(app), false, now.load(), limpio(backend), limpio(model), 7, expected_error}));
  }
}

}  // namespace
