// The built-in themes, the hue rotation and the sunken colour.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "fendrix_theme/theme.hpp"

namespace ft = fendrix_theme;

namespace {

// Takes 0xRRGGBB and passes no alpha to rgba8.
ft::Color hex(std::uint32_t rgb) { return ft::Color::rgba8(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff); }

// The sRGB decoding curve: a straight segment near black and a power curve above it.
float lin(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
// Relative luminance, with the weights applied to linear light, so pure red gives 0.2126.
float lum(const ft::Color& c) { return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b); }

void expect_near(const ft::Color& got, const ft::Color& want, float tol) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

// Captures standard output only; a failing exit status is appended to the text, so it shows up in
// the assertion message.
std::string shell(const std::string& cmd) {
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  if (::pclose(pipe) != 0) out += "(non-zero exit)";
  return out;
}

}  // namespace

TEST(Themes, LookupByName) {
  ASSERT_TRUE(ft::Theme::by_name("Dark"));
  EXPECT_EQ(ft::Theme::by_name("Dark")->name, "Dark");
  // The match is exact: a change of case, a leading or trailing blank and the empty name all miss.
  for (const char* miss : {"dark", " Dark", "", "Dark "}) EXPECT_FALSE(ft::Theme::by_name(miss)) << miss;
  ASSERT_TRUE(ft::Theme::by_name("CDE"));
  EXPECT_EQ(ft::Theme::by_name("CDE")->bg_app, hex(0x2d465a));
  EXPECT_EQ(ft::Theme::default_(), *ft::Theme::by_name("Dark"));
  EXPECT_EQ(ft::Theme::default_(), ft::Theme::all()[3]);
}

TEST(Themes, NextAfter) {
  // Sunset is the last listed theme and wraps to the first. CDE exists but is not listed, so it is
  // treated like an unknown name.
  const std::pair<const char*, const char*> cases[] = {
      {"Sunset", "Orvane"}, {"Orvane", "Orvane Light"}, {"Light", "Aurora"}, {"CDE", "Orvane"},
      {"nothing", "Orvane"}, {"", "Orvane"},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(ft::Theme::next_after(from).name, to) << from;
}

TEST(Themes, TableInvariants) {
  const auto listed = ft::Theme::all();
  ASSERT_EQ(listed.size(), 7u);
  const char* names[] = {"Orvane", "Orvane Light", "Sarvel", "Dark", "Light", "Aurora", "Sunset",
                         "Print",  "WinXP",        "macOS",  "Breeze", "Win3.1", "CDE"};
  // The first seven names must match the listed order; the other six are looked up by name only.
  for (std::size_t i = 0; i < 13; ++i) {
    const auto t = ft::Theme::by_name(names[i]);
    ASSERT_TRUE(t) << names[i];
    if (i < 7) {
      EXPECT_EQ(listed[i].name, names[i]);
      EXPECT_EQ(t->border_focus, t->accent) << names[i];
    }
    for (std::size_t k = 0; k < 16; ++k) {
      // Index 2 is bg_panel_alt, the one colour in the tables expected to be translucent.
      const bool translucent = t->name == "macOS" && k == 2;
      EXPECT_EQ(t->at(k).a, translucent ? 235 / 255.0f : 1.0f) << names[i] << " " << k;
    }
  }
  const auto xp = *ft::Theme::by_name("WinXP");
  // The equality checked for the listed themes does not extend to the retro ones.
  EXPECT_NE(xp.border_focus, xp.accent);
}

// A second transcription of Dark's colours, from the chart palettes.
TEST(Themes, DarkAgreesWithSecondTranscription) {
  const auto d = ft::Theme::default_();
  const std::pair<std::size_t, std::uint32_t> cases[] = {{1, 0x161a24}, {2, 0x12161e}, {8, 0x242c3c}, {9, 0xd6dee8},
                                                         {10, 0x8c98aa}, {12, 0xdc6e6e}, {15, 0x6e8cdc}};
  for (const auto& [i, rgb] : cases) EXPECT_EQ(d.at(i), hex(rgb)) << i;
}

TEST(Themes, Sunken) {
  EXPECT_EQ(ft::Theme::by_name("Dark")->sunken(), hex(0x07080b));
  EXPECT_EQ(ft::Theme::by_name("Light")->sunken(), hex(0xe3e5e9));
  EXPECT_EQ(ft::Theme::by_name("Win3.1")->sunken(), hex(0x004040));
}

TEST(HueRotation, QuotedColours) {
  // Full cyan has luminance 0.7874, so keeping red's 0.2126 means darkening it: 0.2126 / 0.7874 is
  // 0.27 in linear light, which encodes to about 142, or 0x8e.
  const auto cyan = ft::girar_matiz(hex(0xff0000), 180.0f);
  expect_near(cyan, hex(0x008e8e), 1.0f / 255.0f);
  EXPECT_NEAR(lum(cyan), 0.2126f, 0.0005f);
  // Pure blue reaches only 0.0722, far below yellow's 0.9278, so brightness alone cannot make up
  // the difference and the result has to lose saturation towards white.
  const auto pale = ft::girar_matiz(hex(0xffff00), 180.0f);
  expect_near(pale, hex(0xf6f6ff), 1.0f / 255.0f);
  EXPECT_NEAR(lum(pale), 0.9278f, 0.0005f);

  // Black, grey and a saturation of 0.019 come back bit for bit.
  const ft::Color untouched[] = {hex(0x808080), hex(0x000000), {1.0f, 0.981f, 0.981f, 1.0f}};
  for (const auto& c : untouched) EXPECT_EQ(ft::girar_matiz(c, 97.0f), c);

  EXPECT_EQ(ft::girar_matiz({0.2f, 0.6f, 0.9f, 0.5f}, 45.0f).a, 0.5f);
  const ft::Color some{0.2f, 0.6f, 0.9f, 1.0f};
  // A tolerance is used because the colour is recomputed in floating point even when the hue ends
  // where it began.
  for (float deg : {0.0f, 360.0f}) expect_near(ft::girar_matiz(some, deg), some, 1e-5f);
}

TEST(HueRotation, WholeThemeKeepsDestructiveAndName) {
  for (const auto& t : ft::Theme::all()) {
    const auto r = t.girado(133.0f);
    EXPECT_EQ(r.name, t.name);
    EXPECT_EQ(r.fg_destructive, t.fg_destructive);
    // Ties the whole-theme rotation to the single-colour function at the same angle.
    EXPECT_EQ(r.accent, ft::girar_matiz(t.accent, 133.0f));
  }
}

// Python's colorsys reads the hue of every result; the luminance is
// recomputed there in doubles.
TEST(HueRotation, AgainstColorsys) {
  // The fixed seed repeats the same samples on every run with a given standard library.
  std::mt19937 rng(20261217);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), angle(-720.0f, 720.0f);
  std::string plantilla = (std::filesystem::temp_directory_path() / "fendrix-theme-hues-XXXXXX").string();
  // mkstemp replaces the X's in place, so this pointer into the string names the real file
  // afterwards and the string must outlive it.
  char* path = plantilla.data();
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  {
    // The enclosing block closes the stream before Python opens the file, so all lines are flushed
    // by then.
    std::ofstream out(path);
    // Nine significant digits are enough to restore a float exactly.
    out.precision(9);
    int n = 0;
    while (n < 500) {
      const ft::Color c{unit(rng), unit(rng), unit(rng), 1.0f};
      const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
      // Nearly grey colours have no stable hue and are drawn again without advancing n, so 500
      // lines are still written. Testing mx first avoids dividing by zero.
      if (mx <= 0.0f || (mx - mn) / mx < 0.05f) continue;
      const float deg = angle(rng);
      const auto o = ft::girar_matiz(c, deg);
      out << c.r << ' ' << c.g << ' ' << c.b << ' ' << deg << ' ' << o.r << ' ' << o.g << ' ' << o.b << '\n';
      ++n;
    }
  }
  // The script is passed inside single quotes, so it must contain none itself. Its hue difference
  // is circular: 0.1 against a wanted 359.8 counts as 0.3 degrees. Results with saturation below
  // 0.05 are checked for luminance only.
  const std::string script = R"PY(
import colorsys, math, sys
def lin(v): return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
def lum(r, g, b): return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)
bad = hued = 0
for line in open(sys.argv[1]):
    r, g, b, deg, R, G, B = map(float, line.split())
    h0, s0, _ = colorsys.rgb_to_hsv(r, g, b)
    h1, s1, _ = colorsys.rgb_to_hsv(R, G, B)
    if abs(lum(r, g, b) - lum(R, G, B)) > 1e-4: bad += 1; print("luminance", line.strip())
    if s1 >= 0.05:
        hued += 1
        want = (h0 * 360 + deg) % 360
        diff = abs((h1 * 360 - want + 180) % 360 - 180)
        if diff > 0.5: bad += 1; print("hue", diff, line.strip())
print("bad", bad, "hued", hued)
)PY";
  const std::string out = shell("python3 -c '" + script + "' " + path);
  std::remove(path);
  // Only the zero count of bad lines matters; the hued count is informative. If Python fails to
  // run, the summary is absent and the test fails as well.
  EXPECT_NE(out.find("bad 0 hued"), std::string::npos) << out;
}
