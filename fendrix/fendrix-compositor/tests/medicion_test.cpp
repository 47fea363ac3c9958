// The layer budget and the layer probe, with an injected clock and a private
// directory of the test's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "fendrix_compositor/render/medicion.hpp"

namespace fendrix_compositor::render::medicion {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Exercises the layer budget and the probe that counts layers for each painted tree, with time
// moved by hand so that the one-second limits can be hit exactly. Each Scratch makes a randomly
// named directory open to its owner alone and deletes it at the end of the test. Marker and report
// files are placed there, and a probe receives the directory and the fake clock through its
// options. Reports are then compared on standard error and in the file.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("medicion-" + std::to_string(std::random_device{}()));
  Scratch() {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
  }
  // Removing the tree deletes symbolic links themselves and does not follow them.
  ~Scratch() { fs::remove_all(dir); }
};

struct FakeClock {
  std::chrono::steady_clock::time_point t{};
  // The returned function reads this object's time at each call, so advancing t is seen at once;
  // the clock must outlive any probe holding it.
  SondaCapas::Reloj reloj() {
    return [this] { return t; };
  }
};

// A file that cannot be opened reads as an empty string.
std::string read(const fs::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(Medicion, BudgetIgnoresZero) {
  // Expects the initial budget, so nothing earlier in the same process may have changed it.
  EXPECT_EQ(max_capas(), 4u);
  set_max_capas(0);
  EXPECT_EQ(max_capas(), 4u);
}

TEST(Medicion, SwitchReadsTheVariable) {
  const struct {
    const char* value;
    bool on;
  } rows[] = {{nullptr, false}, {"0", false}, {"", true}, {"1", true}, {" 0", true}, {"\xff", false}};
  // The value is not trimmed, so a zero after a space still switches on, while a byte that is not
  // valid UTF-8 switches off. The fallback text avoids streaming a null pointer.
  for (const auto& r : rows) EXPECT_EQ(interruptor_activo(r.value), r.on) << (r.value ? r.value : "(unset)");
}

TEST(Medicion, MarkerTurnsTheProbeOnAndOffWithinASecond) {
  Scratch s;
  FakeClock clock;
  SondaCapas probe({false, s.dir, clock.reloj()});
  // The first question looks for the marker and starts the second during which the answer is kept.
  EXPECT_FALSE(probe.activa());
  { std::ofstream(s.dir / "fendrix-capas") << ""; }
  clock.t += 500ms;
  EXPECT_FALSE(probe.activa()) << "the answer is kept for a second";
  // Exactly 1000 ms after the first look, the marker is looked for again; the limit itself counts
  // as expired.
  clock.t += 500ms;
  EXPECT_TRUE(probe.activa());
  fs::remove(s.dir / "fendrix-capas");
  // The last look was at 1000 ms, so at 1999 ms the old answer still holds even though the marker
  // is gone.
  clock.t += 999ms;
  EXPECT_TRUE(probe.activa());
  clock.t += 1ms;
  EXPECT_FALSE(probe.activa());

  // With the switch on, the probe is active without any directory to search.
  SondaCapas on({true, std::nullopt, clock.reloj()});
  EXPECT_TRUE(on.activa());
}

TEST(Medicion, LinkedOrForeignMarkersDoNotCount) {
  Scratch s;
  const fs::path elsewhere = s.dir / "elsewhere";
  { std::ofstream(elsewhere) << ""; }
  fs::create_symlink(elsewhere, s.dir / "fendrix-capas");
  FakeClock clock;
  // A new probe for each check has no kept answer from an earlier one.
  EXPECT_FALSE(SondaCapas({false, s.dir, clock.reloj()}).activa()) << "a link is not followed";

  fs::remove(s.dir / "fendrix-capas");
  { std::ofstream(s.dir / "fendrix-capas") << ""; }
  ASSERT_EQ(geteuid(), 0u) << "giving the marker to another user needs root";
  // Only the marker changes owner; the directory still belongs to the test's user, so the file's
  // owner alone decides the result.
  ASSERT_EQ(chown((s.dir / "fendrix-capas").c_str(), 65534, 65534), 0);
  EXPECT_FALSE(SondaCapas({false, s.dir, clock.reloj()}).activa()) << "nobody's marker";
}

// Trees of 120 and 45 nodes painted 60 times each within a second.
void paint_example(SondaCapas& probe, FakeClock& clock) {
  for (int i = 0; i < 60; ++i) {
    clock.t = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(i * 16);
    probe.reportar(3, 0, 0, 120);
    clock.t += 8ms;
    // The last round would end at 59 × 16 + 8 = 952 ms. Moving the clock to 1000 ms makes the
    // final call complete the second and produce the single report.
    if (i == 59) clock.t = std::chrono::steady_clock::time_point{} + 1000ms;
    probe.reportar(4, 2, 2, 45);
  }
}

TEST(Medicion, ReportOfTheExample) {
  Scratch s;
  FakeClock clock;
  SondaCapas probe({true, s.dir, clock.reloj()});
  // The sums follow from 60 calls per tree: the 45-node tree reports 2 and 2 each time, giving
  // 120/120. The depth shown is the one passed in, 3 or 4.
  const std::string want =
      "fendrix-capas · en 1s por árbol: 120n×60 img 0/0 prof 3 | 45n×60 img 120/120 prof 4 · pico histórico 4";
  ::testing::internal::CaptureStderr();
  paint_example(probe, clock);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, want + "\n");
  const std::string file = read(s.dir / "fendrix-capas.txt");
  EXPECT_EQ(file, want + "\n");
  EXPECT_TRUE(probe.formas().empty());
  // The peak outlives the report, although the per-tree counts have just been emptied.
  EXPECT_EQ(probe.pico(), 4u);
  EXPECT_EQ(fs::status(s.dir / "fendrix-capas.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Medicion, NoReportBeforeASecond) {
  FakeClock clock;
  SondaCapas probe({true, std::nullopt, clock.reloj()});
  ::testing::internal::CaptureStderr();
  // Steps of 37 ms from 0 to 999 make 28 calls, and the extra one below makes 29.
  for (int ms = 0; ms <= 999; ms += 37) {
    clock.t = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(ms);
    probe.reportar(2, 0, 1, 10);
  }
  clock.t = std::chrono::steady_clock::time_point{} + 999ms;
  probe.reportar(2, 0, 1, 10);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(probe.formas().size(), 1u);
  // One entry gathers all calls with 10 nodes: 29 paints, image sums of 29 × 0 and 29 × 1, and
  // depth 2.
  EXPECT_EQ(probe.formas()[0], (Forma{10, 29, 0, 29, 2}));
}

TEST(Medicion, PlantedLinkAtTheReportIsNotFollowed) {
  Scratch s;
  const fs::path victim = s.dir / "victim";
  { std::ofstream(victim) << "untouched"; }
  fs::create_symlink(victim, s.dir / "fendrix-capas.txt");
  FakeClock clock;
  SondaCapas probe({true, s.dir, clock.reloj()});
  ::testing::internal::CaptureStderr();
  paint_example(probe, clock);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("pico histórico 4"), std::string::npos) << "standard error still gets the line";
  EXPECT_EQ(read(victim), "untouched");
  EXPECT_TRUE(probe.formas().empty()) << "emptied even though the file could not be written";
}

// Without a private runtime directory the report goes to standard error
// only: no file appears in the shared temporary directory or anywhere else.
TEST(Medicion, WithoutRuntimeDirectoryNothingIsCreated) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied because changing the environment may invalidate the pointer from getenv.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  unsetenv("XDG_RUNTIME_DIR");
  // The options must be read while the variable is unset; it is restored straight afterwards,
  // before any check.
  SondaCapas::Opciones o = SondaCapas::desde_entorno();
  if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
  EXPECT_FALSE(o.dir.has_value());
  const fs::path shared = fs::temp_directory_path() / "fendrix-capas.txt";
  const bool existed = fs::exists(shared);
  FakeClock clock;
  // Forces the probe on whatever the surrounding environment says.
  o.interruptor = true;
  o.reloj = clock.reloj();
  SondaCapas probe(std::move(o));
  ::testing::internal::CaptureStderr();
  paint_example(probe, clock);
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  // Another program may already have left such a file, so the test compares before and after
  // instead of requiring its absence.
  EXPECT_EQ(fs::exists(shared), existed);
  EXPECT_FALSE(fs::exists(fs::current_path() / "fendrix-capas.txt"));
}

}  // namespace
}  // namespace fendrix_compositor::render::medicion
