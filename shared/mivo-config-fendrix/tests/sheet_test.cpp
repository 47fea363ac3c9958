// The swatch sheet, for people to look at: the thirteen themes with their
// sixteen colours by role, and the Orvane gradient at a few gradient times,
// written to the build directory and rendered with rsvg-convert.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "clock_seams.hpp"
#include "config_home.hpp"
#include "mivo_config_fendrix/bridge.hpp"

namespace mcf = mivo_config_fendrix;
using fendrix_theme::Color;
using fendrix_theme::Theme;

namespace {

// Rounds to the nearest byte: 0.5 becomes 128, written 80. Alpha is dropped, so callers that need
// it must pass it separately.
std::string hex(const Color& c) {
  const auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return fmt::format("#{:02x}{:02x}{:02x}", b(c.r), b(c.g), b(c.b));
}

class Sheet : public test_support::ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    test_support::inject_clocks();
  }
  void TearDown() override {
    test_support::restore_clocks();
    ConfigHome::TearDown();
  }
};

}  // namespace

TEST_F(Sheet, ThemesAndGradient) {
  // Each entry must be a name Theme::by_name knows, since the result is dereferenced without a
  // check.
  const char* names[] = {"Orvane", "Orvane Light", "Sarvel", "Dark", "Light", "Aurora", "Sunset",
                         "Print",  "WinXP",        "macOS",  "Breeze", "Win3.1", "CDE"};
  // Pixels: column width, left margin for the theme names, and row pitch. Swatches are 44 high,
  // which leaves 14 between rows.
  constexpr int kCell = 78, kLeft = 110, kRow = 58;
  std::string body;
  for (int k = 0; k < 16; ++k)
    body += fmt::format(R"(<text x="{}" y="24" font-size="9" text-anchor="middle" fill="#222">{}</text>)"
                        "\n",
                        kLeft + k * kCell + kCell / 2, Theme::kRoleNames[k]);
  int y = 34;
  for (const char* n : names) {
    const Theme t = *Theme::by_name(n);
    body += fmt::format(R"(<text x="8" y="{}" font-size="13" fill="#111">{}</text>)"
                        "\n",
                        y + 28, n);
    // The heading and the swatch share the index k, so each column shows the role named above it.
    // Alpha goes into fill-opacity because hex leaves it out.
    for (std::size_t k = 0; k < 16; ++k)
      body += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="44" rx="4" fill="{}" fill-opacity="{}" stroke="#888" stroke-width="0.5"/>)"
                          "\n",
                          kLeft + k * kCell + 2, y, kCell - 4, hex(t.at(k)), t.at(k).a);
    y += kRow;
  }
  y += 10;
  // Each time needs its own cache reset, or a band could repeat the stops of the one before.
  for (const double time : {0.0, 400.0, 800.0, 1600.0, 3200.0}) {
    test_support::g_real_time = time;
    mivo_config::detail::reset_caches();
    mivo_config::MivoConfig c;
    c.theme_variant = "orvane";
    c.accent = "gradient";
    // These are the unrounded stops, and nothing is published; hex does the rounding for the
    // picture.
    const auto stops = mcf::acento_gradiente(c);
    ASSERT_TRUE(stops);
    const Theme orvane = *Theme::by_name("Orvane");
    std::string grad;
    // Five stops spread evenly, at offsets 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < 5; ++i) grad += fmt::format(R"(<stop offset="{}" stop-color="{}"/>)", i / 4.0, hex((*stops)[i]));
    // The time doubles as the gradient's id, so every band refers to its own stops. One literal
    // uses the x delimiter because its text contains a closing parenthesis followed by a quote,
    // which would end a plain raw string.
    body += fmt::format(R"(<linearGradient id="g{0}">{1}</linearGradient>)"
                        R"(<text x="8" y="{2}" font-size="12" fill="#111">t = {0} s</text>)"
                        R"(<rect x="{3}" y="{4}" width="{5}" height="40" rx="6" fill="{6}"/>)"
                        R"x(<rect x="{7}" y="{8}" width="{9}" height="24" rx="4" fill="url(#g{0})"/>)x"
                        R"(<text x="{10}" y="{11}" font-size="12" fill="{12}">Texto sobre el degradado</text>)"
                        "\n",
                        time, grad, y + 24, kLeft, y, 16 * kCell, hex(orvane.bg_app), kLeft + 8, y + 8,
                        16 * kCell - 16, kLeft + 20, y + 24, hex(orvane.fg_text));
    y += 50;
  }
  const std::filesystem::path dir = THEME_SHEET_DIR;
  // Built last because the height depends on where y stopped: 34 + 13 × 58 + 10 + 5 × 50 + 10 =
  // 1058, with a width of 1368.
  const std::string svg = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}" font-family="sans-serif">)"
      R"(<rect width="100%" height="100%" fill="#f2f2f2"/>)"
      "\n{2}</svg>\n",
      kLeft + 16 * kCell + 10, y + 10, body);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // converter opens it.
  std::ofstream(dir / "theme-sheet.svg") << svg;
  // The quotes keep a directory with spaces in one argument.
  const std::string cmd = fmt::format("rsvg-convert -o '{}' '{}'", (dir / "theme-sheet.png").string(),
                                      (dir / "theme-sheet.svg").string());
  // Needs rsvg-convert on the search path; without it the command returns non-zero and the test
  // fails.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  // A size floor to catch an almost empty picture. What the sheet looks like is left to the person
  // viewing it.
  EXPECT_GT(std::filesystem::file_size(dir / "theme-sheet.png"), 10000u);
}
