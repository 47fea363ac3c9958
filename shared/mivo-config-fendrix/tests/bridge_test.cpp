// The settings-to-theme bridge with the drift step and the gradient time
// fixed through mivo-config's clock and power-supply seams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "clock_seams.hpp"
#include "config_home.hpp"
#include "fendrix_theme/acento.hpp"
#include "mivo_config_fendrix/bridge.hpp"

namespace mcf = mivo_config_fendrix;
using fendrix_theme::Color;
using fendrix_theme::Theme;
using mivo_config::MivoConfig;

namespace {

constexpr double kMidnight = 19676.0 * 86400.0;  // a UTC midnight, so the 24 h drift step is seconds / 120

// Gives each test its own configuration home, a settable clock and an empty power-supply
// directory. SetUp starts at drift step 100, where the drift angle is not zero, so a missing
// rotation shows up in the comparisons. TearDown puts the clocks back before the base class cleans
// up.
class Bridge : public test_support::ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    test_support::inject_clocks();
    std::filesystem::create_directories(root_ / "power");  // no battery: on mains
    mivo_config::detail::set_power_supply_dir(root_ / "power");
    at_step(100);
  }
  void TearDown() override {
    test_support::restore_clocks();
    ConfigHome::TearDown();
  }
  // The caches are reset after the time is set, so that the next read cannot answer for the former
  // step. Step 100 is 12000 s after midnight, or 03:20 UTC.
  static void at_step(std::uint32_t step) {
    test_support::g_real_time = kMidnight + step * 120.0;
    mivo_config::detail::reset_caches();
  }
  // Everything else stays at the missing-key defaults: drift on over 24 hours, arc 180, intensity
  // 50.
  static MivoConfig settings(const char* variant, const char* accent) {
    MivoConfig c;
    c.theme_variant = variant;
    c.accent = accent;
    return c;
  }
  // Leaves a gradient in force so that a test can tell whether theme_from_mivo cleared it.
  static void publish_something() { mcf::publicar_acento_gradiente(std::vector<Color>(5, Color{0.5f, 0.1f, 0.9f, 1.0f})); }
};

float lin(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double lum(const Color& c) { return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b); }
// The order of the arguments does not matter. The ratio runs from 1 for equal luminances to 1.05 /
// 0.05 = 21 for black and white.
double contrast(const Color& a, const Color& b) {
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
// HSV hue in degrees, in doubles.
double hue_of(const Color& c) {
  // The colour must not be grey: d would be 0 and the division meaningless. Adding 6 in the red
  // branch keeps the result from going negative.
  const double r = c.r, g = c.g, b = c.b, mx = std::max({r, g, b}), d = mx - std::min({r, g, b});
  const double h = mx == r ? std::fmod((g - b) / d + 6.0, 6.0) : mx == g ? (b - r) / d + 2.0 : (r - g) / d + 4.0;
  return h * 60.0;
}
// The way from b up to a, in 0..360 and not folded to the shorter side: 10 and 350 give 20, while
// 350 and 10 give 340.
double hue_gap(double a, double b) { return std::fmod(a - b + 720.0, 360.0); }

// Mirrors the accent step of theme_from_mivo, which writes both slots.
Theme with_accent(Theme t, Color c) {
  t.accent = t.border_focus = c;
  return t;
}

// Multiplied by the bridge's own constant instead of divided by 255, because the themes are
// compared with exact float equality.
const Color kTirnel{232 * 0.003921569f, 201 * 0.003921569f, 122 * 0.003921569f, 1.0f};
const Color kRed{1.0f * 255 * 0.003921569f, 0.0f, 0.0f, 1.0f};

}  // namespace

TEST_F(Bridge, NamedThemeAccentAndDrift) {
  const Theme light = *Theme::by_name("Light");
  publish_something();
  const auto c = settings("light", "tirnel");
  // The same float expression as in the bridge, so the exact comparison can hold. Step 100 is 50
  // degrees into the cycle: 36 × sin 50° is about 27.6.
  const float angle = 36.0f * std::sin(6.2831855f * 100.0f / 720.0f);
  EXPECT_EQ(mcf::theme_from_mivo(c, Theme::default_()), with_accent(light, kTirnel).girado(angle));
  EXPECT_FALSE(mcf::acento_es_gradiente());
  EXPECT_NEAR(kTirnel.r, 232 / 255.0f, 1e-7f);

  // The start, the quarter and the three-quarter points of the 720-step cycle, where the drift is
  // zero and at its two extremes.
  const std::pair<std::uint32_t, float> steps[] = {{0, 0.0f}, {180, 36.0f}, {540, -36.0f}};
  for (const auto& [step, degrees] : steps) {
    at_step(step);
    const Theme got = mcf::theme_from_mivo(c, Theme::default_());
    EXPECT_EQ(got, with_accent(light, kTirnel).girado(degrees)) << step;
    // Only step 0 leaves the accent unturned, so the close tolerance applies there alone; the
    // exact check above covers the other steps.
    EXPECT_NEAR(got.accent.g, 201 / 255.0f, step == 0 ? 1e-5f : 1.0f) << step;
  }
  auto still = c;
  still.theme_drift = false;
  EXPECT_EQ(mcf::theme_from_mivo(still, Theme::default_()), with_accent(light, kTirnel));
}

TEST_F(Bridge, PaletteAccentTurnsTheGradientOff) {
  publish_something();
  auto c = settings("orvane", "gradient");
  // The exact key "accent" switches the gradient off, which brings the drift rotation back.
  c.palette = {{"accent", "#ff0000"}};
  const Theme got = mcf::theme_from_mivo(c, Theme::default_());
  EXPECT_FALSE(mcf::acento_es_gradiente());
  Theme want = *Theme::by_name("Orvane");
  // border_focus keeps Orvane's colour, since the palette key reaches just the one slot and
  // "gradient" supplies no accent colour.
  want.accent = kRed;
  EXPECT_EQ(got, want.girado(36.0f * std::sin(6.2831855f * 100.0f / 720.0f)));

  // Values that are not colours and keys that are not slots change nothing.
  auto noisy = c;
  noisy.palette.insert({{"fg_text", "not a colour"}, {"fg_texts", "#00ff00"}, {"Accent", "#00ff00"}});
  EXPECT_EQ(mcf::theme_from_mivo(noisy, Theme::default_()), got);
}

TEST_F(Bridge, BlankedAccentKeyKeepsTheGradientAndAlignsTheTheme) {
  auto c = settings("dark", "gradient");
  // With blanks around it the key is not the exact "accent" that stops the gradient, yet set_slot
  // trims it and still recolours the accent.
  c.palette = {{" accent ", "#2050ff"}};
  const Theme got = mcf::theme_from_mivo(c, Theme::default_());
  const auto stops = mcf::acento_gradiente_vigente();
  ASSERT_TRUE(stops);
  ASSERT_EQ(stops->size(), 5u);
  // The accent slot, rotated, takes the gradient's central hue (within the
  // stop's 8-bit quantisation).
  const double gap = hue_gap(hue_of(got.accent), hue_of((*stops)[2]));
  // Folds the gap to the shorter way round, so that 359.5 counts as 0.5.
  EXPECT_LT(std::min(gap, 360.0 - gap), 1.0);
  EXPECT_EQ(got.name, "Dark");

  // A grey accent slot: no rotation at all, the gradient still published.
  mcf::publicar_acento_gradiente(std::nullopt);
  c.palette = {{" accent ", "#808080"}};
  Theme want = Theme::default_();
  want.accent = Color{128 * 0.003921569f, 128 * 0.003921569f, 128 * 0.003921569f, 1.0f};
  EXPECT_EQ(mcf::theme_from_mivo(c, Theme::default_()), want);
  EXPECT_TRUE(mcf::acento_es_gradiente());
}

TEST_F(Bridge, UnknownVariantFallsBackAndUsesBuiltInContrast) {
  const Theme sunset = *Theme::by_name("Sunset");
  // No built-in theme answers to this variant, so the slots come from the fallback while the
  // contrast colours do not.
  const auto unknown = settings("midnight", "gradient");
  const Theme got = mcf::theme_from_mivo(unknown, sunset);
  EXPECT_EQ(got.name, "Sunset");
  ASSERT_TRUE(mcf::acento_es_gradiente());
  // Dark's own background, text and accent are the built-in contrast colours.
  const auto built_in = mcf::acento_gradiente(unknown), dark = mcf::acento_gradiente(settings("dark", "gradient"));
  ASSERT_TRUE(built_in && dark);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR((*built_in)[i].r, (*dark)[i].r, 1e-6f);  // v × 0.003921569 against v / 255
    EXPECT_NEAR((*built_in)[i].g, (*dark)[i].g, 1e-6f);
    EXPECT_NEAR((*built_in)[i].b, (*dark)[i].b, 1e-6f);
  }
  // Shows that the variant does influence the stops, so the agreement above is not there for every
  // theme.
  EXPECT_NE(mcf::acento_gradiente(unknown), mcf::acento_gradiente(settings("light", "gradient")));
}

TEST_F(Bridge, IntensityAndArc) {
  auto c = settings("orvane", "gradient");
  const Theme orvane = *Theme::by_name("Orvane");
  const double yb = lum(orvane.bg_app), yt = lum(orvane.fg_text), ya = lum(orvane.accent);
  // Orvane has light text on a dark background, so the target below needs only that branch of the
  // bridge's formula.
  ASSERT_GE(yt, yb);
  const double target = std::min(ya, std::max((yt + 0.05) / 4.5 - 0.05, 0.0));

  // At intensity 0 the stops lose their hue, which leaves the target luminance as the thing being
  // measured.
  c.accent_gradient_intensity = 0;
  const auto greys = mcf::acento_gradiente(c);
  ASSERT_TRUE(greys);
  for (const Color& g : *greys) {
    EXPECT_NEAR(g.r, g.g, 1e-6f);
    EXPECT_NEAR(g.g, g.b, 1e-6f);
    EXPECT_NEAR(lum(g), target, 1e-4);
  }
  // Percentages over 100 count as 100.
  c.accent_gradient_intensity = 250;
  auto full = c;
  full.accent_gradient_intensity = 100;
  EXPECT_EQ(mcf::acento_gradiente(c), mcf::acento_gradiente(full));

  // The hue spread from the first stop to the last is the arc, limited to
  // 20..300 (to within the 8-bit colours of the arc).
  const std::pair<std::uint32_t, double> arcs[] = {{0, 20}, {20, 20}, {180, 180}, {300, 300}, {720, 300}};
  for (const auto& [span, spread] : arcs) {
    full.accent_gradient_span = span;
    const auto stops = mcf::acento_gradiente(full);
    ASSERT_TRUE(stops);
    // The hue falls from the first stop to the last, so the gap is taken as front minus back. It
    // stays unfolded because an arc of 300 would otherwise read as 60.
    EXPECT_NEAR(hue_gap(hue_of(stops->front()), hue_of(stops->back())), spread, 1.5) << span;
  }
}

TEST_F(Bridge, ListedThemesKeepTextReadableOnTheGradient) {
  for (const char* variant : {"orvane", "orvane-light", "sarvel", "dark", "light", "aurora", "sunset"}) {
    for (std::uint32_t step : {0u, 3000u, 90000u}) {
      // Sets the clock directly to get times further apart than drift steps of one day: 0, 51000
      // and 1530000 seconds, the last more than 17 days on.
      test_support::g_real_time = kMidnight + step * 17.0;
      mivo_config::detail::reset_caches();
      const Theme t = mcf::theme_from_mivo(settings(variant, "gradient"), Theme::default_());
      const auto stops = mcf::acento_gradiente_vigente();
      ASSERT_TRUE(stops) << variant;
      const Color text = *Theme::by_name(t.name).transform([](const Theme& x) { return x.fg_text; });
      // Checks the published bytes, not the raw stops. The margin under 4.5 absorbs float error
      // but still catches the 4.47 that nearest-byte rounding can give.
      for (const Color& s : *stops) EXPECT_GE(contrast(s, text), 4.49) << variant << " " << step;
    }
  }
}

TEST(Luminance, TowardsTarget) {
  const Color red{1.0f, 0.0f, 0.0f, 1.0f};
  // Red's own luminance, the border between scaling and mixing in white; the colour must come back
  // practically unchanged.
  const Color same = mcf::con_luz(red, 0.2126f);
  EXPECT_NEAR(same.r, 1.0f, 1e-4f);
  EXPECT_NEAR(same.g, 0.0f, 1e-4f);
  EXPECT_NEAR(same.b, 0.0f, 1e-4f);
  const Color pink = mcf::con_luz(red, 0.5f);
  EXPECT_NEAR(lum(pink), 0.5, 1e-4);
  EXPECT_GT(pink.g, 0.3f);
  // Black has no channel to scale by, so this covers the floor on the divisor, and also that alpha
  // is kept.
  EXPECT_EQ(mcf::con_luz(Color{0, 0, 0, 0.3f}, 0.0f), (Color{0, 0, 0, 0.3f}));
  // Scaling black stays black, so the target can only be reached through white, which gives a
  // grey.
  EXPECT_NEAR(lum(mcf::con_luz(Color{0, 0, 0, 1}, 0.18f)), 0.18, 1e-4);

  EXPECT_EQ(mcf::con_intensidad(red, 1.0f), red);
  // A negative intensity is clamped to 0, the full grey.
  const Color grey = mcf::con_intensidad(red, -2.0f);
  EXPECT_NEAR(lum(grey), 0.2126, 1e-4);
  EXPECT_EQ(grey.r, grey.b);
}

TEST(Slots, ByTrimmedName) {
  Theme t = Theme::default_();
  EXPECT_EQ(mcf::slot(t, " bg_panel\t"), t.bg_panel);
  EXPECT_EQ(mcf::slot(t, "fg_destructive"), t.fg_destructive);
  EXPECT_FALSE(mcf::slot(t, "Accent"));
  // A member of Theme, but not one of its colour roles.
  EXPECT_FALSE(mcf::slot(t, "name"));
  const Color c{0.1f, 0.2f, 0.3f, 1.0f};
  EXPECT_TRUE(mcf::set_slot(t, "accent ", c));
  EXPECT_EQ(t.accent, c);
  const Theme before = t;
  // A near miss must write nothing, which the comparison with the saved copy confirms.
  EXPECT_FALSE(mcf::set_slot(t, "accents", Color{}));
  EXPECT_EQ(t, before);
}
