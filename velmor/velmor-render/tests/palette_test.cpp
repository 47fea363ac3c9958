// Chart palettes: sign colours against an independent HSL conversion, the
// lookups' fallbacks and the monochrome mode.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "velmor_render/palette.hpp"

namespace {

using velmor_render::draw::Rgba;
using velmor_render::palette::Palette;

// HSL → RGB by the hue-to-channel formulation of CSS Color Level 4 (§ 7.1),
// in double: a different route from the palette's chroma-and-sector one.
Rgba css_hsl(double hue, double s, double l) {
  // q and p are the highest and lowest channel values of the colour. For saturation 0.88 and
  // lightness 0.60, q = 0.6 + 0.88 − 0.528 = 0.952 and p = 1.2 − 0.952 = 0.248.
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  auto channel = [&](double t) {
    // Wraps t into [0, 1), which the caller needs because adding or subtracting a third of a turn
    // can leave that range. For hue 330, red starts at 1.25 and becomes 0.25; for hue 38, blue
    // starts at about -0.228 and becomes 0.772.
    t = t - std::floor(t);
    // The channel climbs from p to q over the first sixth of the turn, holds q up to one half,
    // falls back to p by two thirds and stays there. The tests must run in this order, as each
    // assumes the earlier ones failed.
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  const double h = hue / 360.0;
  return Rgba{static_cast<float>(channel(h + 1.0 / 3)), static_cast<float>(channel(h)),
              static_cast<float>(channel(h - 1.0 / 3)), 1.0f};
}

// Single precision against double: at most 1.35e-7 per channel over these rows.
constexpr float kTolPalette = 2.5e-7f;

void expect_near(const Rgba& got, const Rgba& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, kTolPalette) << what;
  EXPECT_NEAR(got.g, want.g, kTolPalette) << what;
  EXPECT_NEAR(got.b, want.b, kTolPalette) << what;
  // Alpha is compared exactly because css_hsl sets it to 1 without any arithmetic.
  EXPECT_EQ(got.a, want.a) << what;
}

TEST(Palette, SignColours) {
  struct Case {
    const char* palette;
    const char* key;
    // Hue is in degrees, while saturation and lightness are fractions from 0 to 1, as css_hsl
    // expects.
    double hue, s, l;
  };
  // Lightness: dark column on dark, light column on light, max(0.62 × light, 0.18) on print.
  const Case cases[] = {
      {"dark", "leo", 38, 0.88, 0.60},        {"light", "leo", 38, 0.88, 0.46},
      {"print", "leo", 38, 0.88, 0.2852},     {"print", "capricorn", 24, 0.42, 0.1984},
      {"dark", "aries", 2, 0.78, 0.60},       {"light", "taurus", 128, 0.45, 0.36},
      {"dark", "gemini", 50, 0.80, 0.62},     {"light", "cancer", 205, 0.20, 0.52},
      {"dark", "virgo", 235, 0.24, 0.60},     {"dark", "libra", 330, 0.55, 0.72},
      {"light", "scorpio", 348, 0.62, 0.38},  {"dark", "sagittarius", 275, 0.55, 0.64},
      {"dark", "aquarius", 195, 0.74, 0.62},  {"print", "pisces", 165, 0.50, 0.62 * 0.42},
      {"print", "taurus", 128, 0.45, 0.62 * 0.36},
  };
  for (const Case& c : cases) {
    const std::string p = c.palette;
    // Any name other than dark or light selects the print palette, so a misspelt name in the table
    // would be checked against print colours.
    const Palette pal = p == "dark" ? Palette::dark_palette() : p == "light" ? Palette::light_palette() : Palette::print_palette();
    expect_near(pal.sign(c.key), css_hsl(c.hue, c.s, c.l), p + " " + c.key);
  }
}

TEST(Palette, HousesFollowTheZodiac) {
  for (const Palette& p : {Palette::dark_palette(), Palette::light_palette(), Palette::print_palette()}) {
    // The house index counts from zero and wraps at 12: 0 and 12 give aries, 13 gives taurus, 11
    // gives pisces.
    EXPECT_EQ(p.house(0), p.sign("aries"));
    EXPECT_EQ(p.house(12), p.sign("aries"));
    EXPECT_EQ(p.house(13), p.sign("taurus"));
    EXPECT_EQ(p.house(11), p.sign("pisces"));
  }
}

TEST(Palette, Lookups) {
  const Palette d = Palette::dark_palette();
  // Keys are matched exactly. A capital letter or a trailing space is enough to turn a known sign
  // into the fallback colour.
  for (const char* key : {"Aries", "", "aries ", "ceres"}) EXPECT_EQ(d.sign(key), d.fallback) << key;
  EXPECT_EQ(d.planet("north_node"), d.north_node);
  EXPECT_EQ(d.planet("lilith"), d.lilith);
  EXPECT_EQ(d.planet("ceres"), d.fallback);
  EXPECT_EQ(d.planet("Sun"), d.fallback);
  struct Case {
    const char* key;
    Rgba want;
  };
  // An unknown aspect gets the minor aspect colour, not the general fallback used for signs and
  // planets. That is why the capitalised Trine shares a result with quincunx.
  const Case aspects[] = {{"conjunction", d.conjunction}, {"sextile", d.sextile}, {"square", d.square},
                          {"trine", d.trine}, {"opposition", d.opposition}, {"Trine", d.minor_aspect},
                          {"quincunx", d.minor_aspect}, {"semi_square", d.minor_aspect}, {"", d.minor_aspect}};
  for (const Case& c : aspects) EXPECT_EQ(d.aspect(c.key), c.want) << c.key;
}

TEST(Palette, Modes) {
  const Palette dark = Palette::dark_palette(), light = Palette::light_palette(), print = Palette::print_palette();
  // Each palette sets at most one of the three flags, and light is the one with none set.
  EXPECT_TRUE(dark.dark && !dark.print && !dark.mono);
  EXPECT_TRUE(!light.dark && !light.print && !light.mono);
  EXPECT_TRUE(!print.dark && print.print && !print.mono);
  EXPECT_EQ(Palette(), dark);

  // These comparisons have no tolerance, so the smallest change in any channel fails. Light and
  // print share the same red, green and blue and differ in alpha alone, 0.8 against 0.92.
  EXPECT_EQ(dark.house_ring(), (Rgba{0.415f, 0.685f, 0.64f, 0.6f}));
  EXPECT_EQ(light.house_ring(), (Rgba{0.192f, 0.448f, 0.4053333f, 0.8f}));
  EXPECT_EQ(print.house_ring(), (Rgba{0.192f, 0.448f, 0.4053333f, 0.92f}));

  // Spot values of the three tables (first, middle and last fields).
  EXPECT_EQ(dark.base_red, (Rgba{0.9076f, 0.3725f, 0.2524f, 1}));
  EXPECT_EQ(light.sextile, (Rgba{0.126f, 0.477f, 0.594f, 0.9f}));
  EXPECT_EQ(print.fallback, (Rgba{0.3f, 0.3f, 0.3f, 1}));
  EXPECT_EQ(print.ink, (Rgba{0, 0, 0, 1}));

  Palette mono = print;
  // The flag is switched on after the palette was built, so the lookups have to consult it on each
  // call instead of relying on colours fixed at construction.
  mono.mono = true;
  // Unknown keys also give ink here, so for signs the monochrome mode takes precedence over the
  // fallback colour.
  for (const char* key : {"aries", "leo", "Aries", "ceres", ""}) EXPECT_EQ(mono.sign(key), mono.ink) << key;
  EXPECT_EQ(mono.house(3), mono.ink);
  EXPECT_EQ(mono.house_ring(), mono.ink);
  EXPECT_EQ(mono.planet("ceres"), mono.fallback);  // body colours ignore the flags
  EXPECT_EQ(mono.planet("sun"), mono.sun);
}

}  // namespace
