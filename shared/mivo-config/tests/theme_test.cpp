// Theme names, accent colours, the gradient rotation, mains power and the
// drift step.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <fstream>

#include "clock_seams.hpp"
#include "config_home.hpp"
#include "mivo_config/theme.hpp"

namespace mc = mivo_config;
using test_support::g_monotonic_time;
using test_support::g_real_time;

namespace {

// Checks theme names, accent parsing, the drift step, the gradient rotation and mains detection
// against literal expected values. Plain functions are tested without a fixture, while cases that
// read the clocks or the power supplies use this one, which injects test clocks and points the
// power reader at a directory under the test root. A case moves time through g_real_time and
// g_monotonic_time and describes the machine by writing entries with supply(). The base SetUp has
// to run first, because root_ comes from it.
class Drift : public test_support::ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    test_support::inject_clocks();
    power_ = root_ / "power";
    std::filesystem::create_directories(power_);
    // The directory starts empty, which counts as mains power, so a battery in the machine running
    // the tests cannot stop the drift.
    mc::detail::set_power_supply_dir(power_);
  }
  void TearDown() override {
    test_support::restore_clocks();
    ConfigHome::TearDown();
  }
  // One power-supply entry with its "type" and, optionally, "online".
  void supply(const std::string& name, const std::string& type, const char* online = nullptr) const {
    std::filesystem::create_directories(power_ / name);
    std::ofstream(power_ / name / "type") << type;
    // A null online leaves the file out, which is a different case from a file that says 0.
    if (online != nullptr) std::ofstream(power_ / name / "online") << online;
  }
  std::filesystem::path power_;
};

// Gives "r,g,b" or "none", so one string comparison covers both presence and the three channels,
// and a failure prints readable values.
std::string rgb(const std::optional<mc::Rgb>& c) {
  return c ? std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) : "none";
}

}  // namespace

TEST(Theme, CanonicalNames) {
  EXPECT_EQ(mc::canonical_theme_name("DARK"), "Dark");
  EXPECT_EQ(mc::canonical_theme_name("Orvane-Light"), "Orvane Light");
  EXPECT_EQ(mc::canonical_theme_name("sarvel"), "Sarvel");
  // Names are matched without regard to case, but blanks are not trimmed as they are for accents:
  // the leading space alone makes a known name unknown.
  EXPECT_EQ(mc::canonical_theme_name(" dark"), std::nullopt);
  EXPECT_EQ(mc::canonical_theme_name("midnight"), std::nullopt);
}

TEST(Theme, Colours) {
  struct Case {
    const char* text;
    std::string hex, accent;
  };
  // Blanks and repeated # signs are dropped, and three digits are doubled: #abc becomes AA, BB,
  // CC, which is 170,187,204. Four digits or a digit outside hex give none. Only accent_rgb knows
  // the presets, trimmed but case-sensitive, and "default" and "gradient" have no single colour to
  // give.
  const Case cases[] = {
      {" #8fb58c ", "143,181,140", "143,181,140"},
      {"8FB58C", "143,181,140", "143,181,140"},
      {"##8FB58C", "143,181,140", "143,181,140"},
      {"#abc", "170,187,204", "170,187,204"},
      {"#abcd", "none", "none"},
      {"#12345G", "none", "none"},
      {"#ggg", "none", "none"},
      {" lendrose ", "none", "143,181,140"},
      {"Lendrose", "none", "none"},
      {"default", "none", "none"},
      {"gradient", "none", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgb(mc::parse_hex_rgb(c.text)), c.hex) << c.text;
    EXPECT_EQ(rgb(mc::accent_rgb(c.text)), c.accent) << c.text;
  }
  EXPECT_EQ(mc::accent_hex("default"), std::nullopt);
  EXPECT_EQ(mc::accent_hex("gradient"), std::nullopt);
  EXPECT_EQ(mc::accent_hex("pelvorin"), "#B9C9E8");
  EXPECT_EQ(mc::accent_hex("dorvenka"), "#6E8CDC");
  EXPECT_EQ(mc::accent_hex("#abc"), "#AABBCC");
  // Every default accent is a preset's colour, in the presets' order.
  const char* presets[] = {"dorvenka", "pelvorin", "tirnel", "gorva", "lendrose"};
  const auto accents = mc::default_accents();
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(mc::accent_hex(presets[i]), accents[i]);
}

TEST(Theme, AccentValidationAndSlots) {
  for (const char* ok : {"gradient", "default", "#FFF", "tirnel", " gorva "}) {
    EXPECT_TRUE(mc::validate_accent(ok).has_value()) << ok;
  }
  // Both inputs expect the same message, so the error must quote the trimmed text.
  for (const char* bad : {" red ", "red"}) {
    const auto r = mc::validate_accent(bad);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(),
              "accent inválido: red (usar default|dorvenka|pelvorin|tirnel|gorva|lendrose|gradient o un hex #RRGGBB)");
  }
  EXPECT_TRUE(mc::is_palette_slot(" border_focus "));
  EXPECT_TRUE(mc::is_palette_slot("accent"));
  EXPECT_FALSE(mc::is_palette_slot("Border"));
  EXPECT_TRUE(mc::accent_is_gradient(" gradient "));
  // Blanks are forgiven but case is not, so an accent spelt with a capital is handled as a fixed
  // one.
  EXPECT_FALSE(mc::accent_is_gradient("Gradient"));
}

TEST(DriftMath, TimeBasedSteps) {
  struct Case {
    std::uint64_t seconds;
    std::uint32_t hours;
    std::uint64_t step;
  };
  // A cycle has 720 steps of 5 · hours seconds. With 24 hours a step lasts 120 s: 43200 / 120 =
  // 360, 86399 rounds down to 719, and 86400 wraps to 0. Zero hours counts as one, so 1800 / 5 =
  // 360 in both last rows.
  const Case cases[] = {{0, 24, 0}, {43200, 24, 360}, {86399, 24, 719}, {86400, 24, 0}, {1800, 0, 360}, {1800, 1, 360}};
  for (const Case& c : cases) EXPECT_EQ(mc::paso_de_deriva(c.seconds, c.hours), c.step) << c.seconds << " " << c.hours;
}

TEST(DriftMath, GradientRotation) {
  // 10.918000996828203·sin 2 + 6.9478188161634025·sin 4 ≈ 4.67, in half degrees.
  EXPECT_EQ(mc::giro_del_gradiente(0), 4.5f);
  std::mt19937_64 rng(107);
  std::uniform_real_distribution<double> t(0, 4e9);
  float largest = 0;
  bool all_halves = true;
  for (int i = 0; i < 1'000'000; ++i) {
    const float g = mc::giro_del_gradiente(t(rng));
    // Twice a multiple of a half is a whole number, so the remainder by 1 must be exactly zero.
    all_halves = all_halves && std::fmod(static_cast<double>(g) * 2, 1.0) == 0.0;
    largest = std::max(largest, std::fabs(g));
  }
  EXPECT_TRUE(all_halves);
  EXPECT_LE(largest, 35.732f);
  // Without a lower bound, a rotation that hardly moves would pass too. Since the results are
  // halves, the upper bound allows 35.5 at most.
  EXPECT_GT(largest, 30.0f);
}

TEST_F(Drift, CurrentStep) {
  mc::MivoConfig gradient;  // accent "gradient", drift on, 24 hours
  for (int i = 0; i < 2000; ++i) {
    g_real_time = 1'700'000'000.0 + i * 37.3;
    const auto step = mc::paso_de_deriva_ahora(gradient);
    ASSERT_TRUE(step.has_value());
    // Gradient steps lie around 100000, far from the time-based 0 to 719, so the two kinds cannot
    // be mistaken for each other. The cast to long lets the difference go below zero.
    EXPECT_LE(std::abs(static_cast<long>(*step) - 100000), 72);
  }
  mc::MivoConfig fixed_accent = gradient;
  // A palette accent takes precedence over the accent field, so this configuration leaves the
  // gradient and gets the time-based step.
  fixed_accent.palette["accent"] = "#112233";
  g_real_time = 43200;
  EXPECT_EQ(mc::paso_de_deriva_ahora(fixed_accent), 360u);
  mc::MivoConfig off = gradient;
  off.theme_drift = false;
  EXPECT_EQ(mc::paso_de_deriva_ahora(off), std::nullopt);
  g_real_time = -5;
  EXPECT_EQ(mc::paso_de_deriva_ahora(fixed_accent), std::nullopt);  // a clock before the epoch

  supply("BAT0", "Battery");
  g_monotonic_time += std::chrono::seconds(11);  // past the cached answer
  // This is the time that gave step 360 above, so the missing step can only come from the battery
  // and not from the negative clock.
  g_real_time = 43200;
  EXPECT_EQ(mc::paso_de_deriva_ahora(fixed_accent), std::nullopt);  // on battery
}

TEST_F(Drift, NewStepsAreNewOnlyAfterTheFirst) {
  mc::MivoConfig c;
  c.palette["accent"] = "#112233";  // time-based: one step every 5 · 24 s
  g_real_time = 0;
  // The first call has nothing to compare with, so it only sets the reference, step 0. At 60 s the
  // step is still 0, and at 120 s it is 1.
  EXPECT_FALSE(mc::deriva_paso_nuevo(c));
  g_real_time = 60;
  EXPECT_FALSE(mc::deriva_paso_nuevo(c));
  g_real_time = 120;
  EXPECT_TRUE(mc::deriva_paso_nuevo(c));
  // The call before has already recorded step 1, so asking again at the same time reports nothing
  // new.
  EXPECT_FALSE(mc::deriva_paso_nuevo(c));
}

TEST_F(Drift, MainsPower) {
  struct Case {
    const char* what;
    std::function<void()> build;
    bool on_mains;
  };
  // The answer is false only with a battery present and no mains entry online, so an offline
  // adapter alone still counts as mains. Blanks and newlines around the file contents must not
  // change the reading.
  const std::vector<Case> cases = {
      {"battery and an offline mains", [&] { supply("BAT0", "Battery"); supply("AC", " Mains\n", "0"); }, false},
      {"an offline mains alone", [&] { supply("AC", "Mains", "0"); }, true},
      {"battery and an online mains", [&] { supply("BAT0", "Battery\n"); supply("AC", "Mains", " 1\n"); }, true},
      {"battery alone", [&] { supply("BAT0", "Battery"); }, false},
      {"other types", [&] { supply("usb", "USB"); supply("ups", "UPS", "1"); }, true},
      {"an unreadable type counts as empty", [&] {
         std::filesystem::create_directories(power_ / "odd" / "type");  // a directory: cannot be read
         supply("BAT0", "Battery");
       }, false},
  };
  for (const Case& c : cases) {
    // Entries left by the previous row would change the answer, so each row starts from an empty
    // directory.
    std::filesystem::remove_all(power_);
    std::filesystem::create_directories(power_);
    c.build();
    // This call reads the directory afresh. The cached en_corriente() would repeat the first row's
    // answer, because the monotonic clock stands still here.
    EXPECT_EQ(mc::en_corriente_ahora(), c.on_mains) << c.what;
  }
  mc::detail::set_power_supply_dir(root_ / "no-such-directory");
  EXPECT_TRUE(mc::en_corriente_ahora());
}

TEST_F(Drift, TheMainsAnswerIsCachedForTenSeconds) {
  EXPECT_TRUE(mc::en_corriente());
  supply("BAT0", "Battery");
  // The new battery stays unseen at 9999 ms. One more millisecond makes 10000, and the cached
  // answer no longer holds at exactly ten seconds.
  g_monotonic_time += std::chrono::milliseconds(9999);
  EXPECT_TRUE(mc::en_corriente());
  g_monotonic_time += std::chrono::milliseconds(1);
  EXPECT_FALSE(mc::en_corriente());
}
