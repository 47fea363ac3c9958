// The recording clock: its file, the cache, the requested time, the gradient
// time and every transition of a recording.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "clock_seams.hpp"
#include "config_home.hpp"
#include "mivo_config/reloj.hpp"
#include "mivo_config/theme.hpp"
#include "run_command.hpp"

namespace mc = mivo_config;
namespace rj = mivo_config::reloj;
using test_support::g_monotonic_time;
using test_support::g_real_time;

namespace {

// Tests the recording clock, both as plain values and as a stored JSON file. The fixture extends
// ConfigHome with an empty power-supply directory, clocks driven through g_real_time and
// g_monotonic_time, and the Lima time zone; TearDown restores the clocks and clears the zone
// before the base class finishes. The transitions arranque, cierre, clavar and quitar_estacas take
// one clock value and return another, so their tests need no file. Reads through
// reloj_de_grabacion are cached by monotonic time, so tests that write and read straight back use
// reloj_de_grabacion_en.
class Clock : public test_support::ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    // A fake power-supply tree with nothing in it: on mains.
    std::filesystem::create_directories(root_ / "power");
    mc::detail::set_power_supply_dir(root_ / "power");
    test_support::inject_clocks();
    ::setenv("TZ", "America/Lima", 1);
  }
  void TearDown() override {
    test_support::restore_clocks();
    ::unsetenv("TZ");
    ConfigHome::TearDown();
  }
  std::filesystem::path clock_file() const { return root_ / ".local/state/mivo/reloj-de-grabacion.json"; }
  void write_clock(const std::string& text) const {
    std::filesystem::create_directories(clock_file().parent_path());
    std::ofstream(clock_file(), std::ios::binary) << text;
  }
};

// Gives the three doubles of a stake different values, so that one coming back in another's place
// breaks a comparison: stake(1, 200) holds 200, 400 and 11.
rj::Estaca stake(std::uint32_t n, double hora, std::optional<std::uint32_t> desde = std::nullopt,
                 std::string archivo = "") {
  return rj::Estaca{std::move(archivo), desde, hora, hora * 2, 10.0 + n, n};
}

}  // namespace

TEST_F(Clock, TheFileAndItsZeroClock) {
  EXPECT_EQ(rj::ruta_del_reloj(std::nullopt), clock_file());
  EXPECT_EQ(rj::ruta_del_reloj(root_ / "base"), root_ / "base/.local/state/mivo/reloj-de-grabacion.json");
  // No file has been written yet, and that reads as the zero clock instead of an error. With no
  // recording running, the time given is the real one.
  EXPECT_EQ(rj::reloj_de_grabacion(), rj::RelojDeGrabacion{});
  EXPECT_EQ(rj::reloj_ahora(), rj::reloj_real());

  struct Case {
    const char* what;
    std::string text;
    bool zero;
  };
  // Reading is all or nothing: one stake without n, a repeated key or a wrong type turns the whole
  // file into the zero clock, even where grabando was true. An unknown key is ignored, and a
  // missing arco becomes 0.
  const Case cases[] = {
      {"a stake without n", R"({"grabando": true, "estacas": [{"hora": 1, "gradiente": 2}]})", true},
      {"a repeated key", R"({"grabando": true, "grabando": false})", true},
      {"a wrong type", R"({"arco": -1})", true},
      {"not an object", "[true]", true},
      {"an unknown key and no arco", R"({"grabando": true, "otro": 1, "estacas": [{"n": 4, "hora": 1, "gradiente": 2}]})",
       false},
  };
  for (const Case& c : cases) {
    write_clock(c.text);
    EXPECT_EQ(rj::reloj_de_grabacion_en(std::nullopt) == rj::RelojDeGrabacion{}, c.zero) << c.what;
  }
  // Reads the file left by the last case of the table, so that case must stay last.
  const rj::RelojDeGrabacion read = rj::reloj_de_grabacion_en(std::nullopt);
  EXPECT_EQ(read.arco, 0u);
  ASSERT_EQ(read.estacas.size(), 1u);
  EXPECT_EQ(read.estacas[0].n, 4u);
  mc::MivoConfig config;
  config.accent_gradient_span = 77;
  EXPECT_EQ(rj::arco_del_gradiente(config), 77u);  // recording with arco 0: the desktop's arc
}

TEST_F(Clock, PythonReadsTheWrittenClockWithKeysInTheClocksOrder) {
  rj::RelojDeGrabacion r;
  r.grabando = true;
  r.real_inicio = 1709305200.25;
  r.hora_pedida = "2024-03-01 10:00";
  // The second stake has a link and a file name with non-ASCII quotes, so the round trip covers
  // the optional field and UTF-8 text as well as the numbers.
  r.estacas = {stake(0, 1709305200), stake(1, 1709305260, 0, "toma «1».mp4")};
  r.toma_desde = 1;
  r.arco = 45;
  r.velocidad = 4;
  rj::guardar(r, std::nullopt, std::nullopt);
  EXPECT_EQ(rj::reloj_de_grabacion_en(std::nullopt), r);
  // The hook receives the pairs of each object in file order, which lets the test compare the
  // order of the keys and not only their values. The script also asserts that the file has no
  // final newline; a failed assert reaches out through the redirected error stream and breaks the
  // comparison.
  const std::string script = R"PY(
import json, sys
orders = []
def hook(pairs):
    orders.append([k for k, _ in pairs])
    return dict(pairs)
text = open(sys.argv[1], encoding="utf-8").read()
assert not text.endswith("\n")
json.loads(text, object_pairs_hook=hook)
for o in orders:
    print(",".join(o))
)PY";
  std::ofstream(root_ / "order.py") << script;
  const std::string out = test_support::run(
      fmt::format("{} {} {} 2>&1", VELMOR_ORACLE_PYTHON, (root_ / "order.py").string(), clock_file().string()));
  const std::string stake_keys = "n,hora,gradiente,desde,creada,archivo\n";
  // Python calls the hook when an object is complete, so the two stakes print before the clock
  // that contains them.
  EXPECT_EQ(out, stake_keys + stake_keys +
                     "grabando,real_inicio,hora_inicio,gradiente_inicio,velocidad,arco,hora_pedida,hora_fin,"
                     "gradiente_fin,estacas,desde,toma_desde\n");
}

TEST_F(Clock, ReadsAreCachedForHalfASecond) {
  rj::RelojDeGrabacion a;
  a.hora_pedida = "A";
  rj::guardar(a, std::nullopt, std::nullopt);
  EXPECT_EQ(rj::reloj_de_grabacion().hora_pedida, "A");
  rj::RelojDeGrabacion b;
  b.hora_pedida = "B";
  // Saving does not refresh the cache, so the read of A above still decides what the next reads
  // return.
  rj::guardar(b, std::nullopt, std::nullopt);
  // 499 ms after A was read the cached value still holds; 2 ms more makes 501 ms, past the half
  // second, and the file is read again.
  g_monotonic_time += std::chrono::milliseconds(499);
  EXPECT_EQ(rj::reloj_de_grabacion().hora_pedida, "A");
  g_monotonic_time += std::chrono::milliseconds(2);
  EXPECT_EQ(rj::reloj_de_grabacion().hora_pedida, "B");
}

TEST_F(Clock, GradientTime) {
  struct Case {
    std::uint32_t speed;
    double factor;
  };
  // The configured speed is a percentage: 250 gives a factor of 2.5. The factor is capped at 10,
  // so 5000 gives 10 and not 50, and 0 keeps the gradient time at 0.
  for (const Case& c : {Case{100, 1.0}, Case{250, 2.5}, Case{5000, 10.0}, Case{0, 0.0}}) {
    mc::MivoConfig config;
    config.accent_gradient_speed = c.speed;
    EXPECT_EQ(rj::tiempo_del_gradiente(config), g_real_time * c.factor) << c.speed;
  }
  rj::RelojDeGrabacion recording;
  recording.grabando = true;
  recording.real_inicio = 1000;
  recording.velocidad = 4;
  recording.gradiente_inicio = 50;
  // While recording, the gradient advances from its own start at the clock's velocidad, which is
  // already a factor and not a percentage: 10 s at 4 plus 50 gives 90.
  EXPECT_EQ(rj::gradiente_en(recording, mc::MivoConfig{}, 1010), (1010.0 - 1000.0) * 4 + 50);
}

TEST_F(Clock, RequestedTimesAgainstPythonsZoneinfo) {
  // Covers the three accepted forms, outer spaces and tabs, a time without a date, the T
  // separator, a day that does not exist and an empty text. The March and October times fall on
  // Madrid's clock changes, while Lima has none on those days.
  const char* texts[] = {"2024-03-01",       "2024-03-01 08:30",  "2024-03-01 08:30:15", "  2024-03-01 08:30 ",
                         "\t2024-03-01\t",  "08:30",             "2024-03-01T08:30",    "2024-03-31 02:30",
                         "2024-10-27 02:30", "2024-10-27 03:30", "2024-02-30",          ""};
  // Python is the reference. Converting to a timestamp and back exposes times that the zone skips:
  // 02:30 on 31 March in Madrid comes back as 03:30, so the answer is none. For a time that
  // happens twice, as 02:30 on 27 October does there, fold=0 picks the first.
  const std::string script = R"PY(
import sys
from datetime import datetime
from zoneinfo import ZoneInfo
zone = ZoneInfo(sys.argv[1])
for text in sys.argv[2:]:
    t = text.strip()
    naive = None
    for f in ("%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M", "%Y-%m-%d"):
        try:
            naive = datetime.strptime(t, f)
            break
        except ValueError:
            pass
    if naive is None:
        print("none"); continue
    aware = naive.replace(tzinfo=zone, fold=0)
    back = datetime.fromtimestamp(aware.timestamp(), zone).replace(tzinfo=None)
    print("none" if back != naive else int(aware.timestamp()))
)PY";
  std::ofstream(root_ / "zone.py") << script;
  // The zone has to reach both sides: TZ sets it for leer_hora_falsa in this process, and the
  // script gets it as its first argument.
  for (const char* zone : {"America/Lima", "Europe/Madrid"}) {
    ::setenv("TZ", zone, 1);
    std::string cmd = fmt::format("{} {} {}", VELMOR_ORACLE_PYTHON, (root_ / "zone.py").string(), zone);
    // The quotes keep inner spaces and tabs together and make the empty text an argument of its
    // own, so Python prints one line for each text.
    for (const char* t : texts) cmd += fmt::format(" '{}'", t);
    const auto expected = test_support::split_lines(test_support::run(cmd + " 2>&1"));
    // The loop below indexes expected by text, so a script that failed or printed another number
    // of lines has to stop the test here.
    ASSERT_EQ(expected.size(), std::size(texts)) << zone;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      const auto got = rj::leer_hora_falsa(texts[i]);
      EXPECT_EQ(got ? fmt::format("{}", static_cast<long long>(*got)) : "none", expected[i]) << zone << " '" << texts[i] << "'";
    }
  }
}

// Passes the clock through a chain of states, with every time given as an argument, so later steps
// depend on the values and stake numbers made by earlier ones.
TEST_F(Clock, Transitions) {
  mc::MivoConfig config;
  config.recording_gradient_speed = 400;
  config.recording_gradient_span = 60;
  config.accent_gradient_speed = 100;
  const double now = 1'700'000'000;

  // A first start without stakes or requested time.
  const rj::RelojDeGrabacion first = rj::arranque({}, config, now);
  EXPECT_TRUE(first.grabando);
  EXPECT_EQ(first.hora_inicio, now);
  EXPECT_EQ(first.gradiente_inicio, now);  // the desktop's gradient time, speed 100
  ASSERT_EQ(first.estacas.size(), 1u);
  EXPECT_EQ(first.estacas[0].n, 0u);
  EXPECT_EQ(first.toma_desde, 0u);
  EXPECT_EQ(first.velocidad, 4.0);
  EXPECT_EQ(first.arco, 60u);

  // A requested time, an end after 60 s, and the same text again: the take resumes.
  config.recording_fake_time = " 2024-03-01 10:00 ";
  // The requested text is stored without its outer spaces, and that stored text is what a later
  // start compares with the setting.
  const rj::RelojDeGrabacion started = rj::arranque({}, config, now);
  EXPECT_EQ(started.hora_inicio, *rj::leer_hora_falsa("2024-03-01 10:00"));
  EXPECT_EQ(started.hora_pedida, "2024-03-01 10:00");
  // The two times run at different rates: in 60 s the gradient gains 240 at speed 4, while the
  // hour gains 60, as the resumed start shows.
  const rj::RelojDeGrabacion ended = rj::cierre(started, now + 60);
  EXPECT_FALSE(ended.grabando);
  EXPECT_EQ(ended.gradiente_fin, started.gradiente_inicio + 4.0 * 60);
  // The 40 s between the end and this start do not count: the hour resumes at 10:01:00, not at
  // 10:01:40, and no stake is added.
  const rj::RelojDeGrabacion resumed = rj::arranque(ended, config, now + 100);
  EXPECT_EQ(resumed.hora_inicio, *rj::leer_hora_falsa("2024-03-01 10:01:00"));
  EXPECT_EQ(resumed.estacas.size(), 1u);
  EXPECT_EQ(rj::cierre(ended, now + 200), ended);  // ending while idle changes nothing

  // Another text: a new start stake, and the gradient still continues.
  config.recording_fake_time = "2024-03-02 09:00";
  // Starts again from ended, not from resumed. The changed text moves the hour and adds stake 1,
  // while the gradient goes on from where the take ended.
  const rj::RelojDeGrabacion other = rj::arranque(ended, config, now + 100);
  EXPECT_EQ(other.hora_inicio, *rj::leer_hora_falsa("2024-03-02 09:00"));
  ASSERT_EQ(other.estacas.size(), 2u);
  EXPECT_EQ(other.toma_desde, 1u);
  EXPECT_EQ(other.gradiente_inicio, ended.gradiente_fin);

  // Two stakes in a row: the second repeats the first and points back to it.
  const rj::RelojDeGrabacion once = rj::clavar(other, now + 160, "toma1.mp4");
  // Placing a stake also ends the take, so no recorded time passes between these two calls. Stake
  // 3 therefore copies the hour and gradient of stake 2, and the links run 3 to 2 to 1.
  const rj::RelojDeGrabacion twice = rj::clavar(once, now + 170, "toma2.mp4");
  ASSERT_EQ(twice.estacas.size(), 4u);
  EXPECT_EQ(twice.estacas[3].hora, twice.estacas[2].hora);
  EXPECT_EQ(twice.estacas[3].gradiente, twice.estacas[2].gradiente);
  EXPECT_EQ(twice.estacas[3].desde, twice.estacas[2].n);
  EXPECT_EQ(twice.estacas[2].desde, 1u);
  EXPECT_EQ(twice.toma_desde, 3u);

  // Choosing stake 3 and starting.
  rj::RelojDeGrabacion chosen = twice;
  // A chosen stake wins over the requested text, which is still set in config. Starting takes both
  // times from the stake, adds none, and clears desde so that the choice serves for one start.
  chosen.desde = 3;
  const rj::RelojDeGrabacion from3 = rj::arranque(chosen, config, now + 300);
  EXPECT_EQ(from3.hora_inicio, twice.estacas[3].hora);
  EXPECT_EQ(from3.gradiente_inicio, twice.estacas[3].gradiente);
  EXPECT_EQ(from3.toma_desde, 3u);
  EXPECT_FALSE(from3.desde.has_value());
  EXPECT_EQ(from3.estacas.size(), 4u);
}

TEST_F(Clock, RemovingStakes) {
  rj::RelojDeGrabacion r;
  // The links run 2 to 1 to 0, and the current take starts at 1. Removing 1 makes the walk go back
  // to 0, the nearest stake left, which becomes both the choice and the take's start.
  r.estacas = {stake(0, 100), stake(1, 200, 0, "uno.mp4"), stake(2, 300, 1, "")};
  r.toma_desde = 1;
  const std::uint32_t one[] = {1};
  const auto [without_one, files] = rj::quitar_estacas(r, one);
  EXPECT_EQ(files, std::vector<std::string>{"uno.mp4"});
  EXPECT_EQ(without_one.estacas.size(), 2u);
  EXPECT_EQ(without_one.desde, 0u);
  EXPECT_EQ(without_one.toma_desde, 0u);

  rj::RelojDeGrabacion recording = r;
  recording.grabando = true;
  // Removing every stake resets the whole clock, even while recording.
  const std::uint32_t all[] = {0, 1, 2};
  EXPECT_EQ(rj::quitar_estacas(recording, all).first, rj::RelojDeGrabacion{});

  // A hand-edited cycle of links ends the walk with no stake.
  rj::RelojDeGrabacion cycle;
  // Stakes 0 and 1 point at each other and are both removed, so following links would never reach
  // a stake that remains. Stake 2 is kept, but it is not chosen because no link leads to it.
  cycle.estacas = {stake(0, 1, 1), stake(1, 2, 0), stake(2, 3)};
  cycle.toma_desde = 0;
  const std::uint32_t both[] = {0, 1};
  const auto walked = rj::quitar_estacas(cycle, both).first;
  EXPECT_FALSE(walked.desde.has_value());
  EXPECT_FALSE(walked.toma_desde.has_value());
  EXPECT_EQ(walked.estacas.size(), 1u);
}

TEST_F(Clock, StoredOperations) {
  mc::MivoConfig config;
  const rj::Base base = root_ / "base";
  rj::empezar_grabacion_en(base, rj::Dueno{1000, 1000}, config);
  // Moves the real time by 30 s between start and stake; the difference between hora_inicio and
  // hora_fin below comes from this.
  g_real_time += 30;
  rj::clavar_estaca_en(base, std::nullopt, "toma.mp4");
  const rj::RelojDeGrabacion r = rj::reloj_de_grabacion_en(base);
  ASSERT_EQ(r.estacas.size(), 2u);
  EXPECT_EQ(r.estacas[1].archivo, "toma.mp4");
  EXPECT_FALSE(r.grabando);
  EXPECT_EQ(r.hora_fin, r.hora_inicio + 30);

  // Copies the clock from the base directory to the default path, since the operations that follow
  // take no base.
  rj::guardar(r, std::nullopt, std::nullopt);
  rj::elegir_estaca(1);
  EXPECT_EQ(rj::reloj_de_grabacion_en(std::nullopt).desde, 1u);
  // No stake has the number 9, so this clears the earlier choice instead of storing a link to
  // nothing.
  rj::elegir_estaca(9);
  EXPECT_FALSE(rj::reloj_de_grabacion_en(std::nullopt).desde.has_value());
  const std::uint32_t one[] = {1};
  EXPECT_EQ(rj::borrar_tomas(one), std::vector<std::string>{"toma.mp4"});
  EXPECT_EQ(rj::reloj_de_grabacion_en(std::nullopt).estacas.size(), 1u);
  rj::borrar_estacas();
  EXPECT_EQ(rj::reloj_de_grabacion_en(std::nullopt), rj::RelojDeGrabacion{});
  // No temporary file is left beside the clock.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(clock_file().parent_path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

// A settings watcher's thread may still read the clock and the mains-power
// state while the program exits. The handler that stops it (registered here
// first, as a program registers it before the caches are first used) runs
// after every static made later is destroyed, and waits for the thread's
// next reads: those must find the caches whole (the sanitizer build reads a
// destroyed one as a use after free).
TEST(ClockAtExit, AThreadStillReadingFindsTheCachesWhole) {
  // In this style the child runs the test program anew, so the caches have not been touched by
  // earlier tests when the handler is registered.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::atomic<int> reads{0};
        std::atexit([] {
          // Waits for three reads beyond the count at this moment, so that at least one starts
          // after the later statics are gone and not merely ends then. The deadline keeps a
          // stopped thread from hanging the exit.
          const int at = reads.load();
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (reads.load() < at + 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        });
        ::setenv("HOME", "/nonexistent/mivo-config-exit-test", 1);
        ::unsetenv("XDG_STATE_HOME");
        const std::filesystem::path power = "/nonexistent/mivo-config-exit-test/power-supply";
        mc::detail::set_power_supply_dir(power);
        (void)rj::reloj_de_grabacion();
        std::thread([power] {
          // The loop has no end on purpose: the detached thread has to be reading still while
          // std::exit runs.
          for (;;) {
            (void)rj::reloj_de_grabacion();
            (void)mc::en_corriente();
            // A changed path means that the stored directory no longer holds its value; status 3
            // sets this apart from the expected 0, and _Exit leaves without running the handlers
            // again.
            if (mc::detail::power_supply_dir() != power) std::_Exit(3);
            ++reads;
          }
        }).detach();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
