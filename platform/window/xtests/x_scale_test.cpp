// A scale change while the window runs (Xft.dpi 96 → 192 through xrdb, as a
// desktop's display settings do) on a screen where the grown window would
// reach past the edges: the server's own xwininfo says where it ends up.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

using namespace platform_window_xtest;

class XScale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("WAYLAND_DISPLAY");
  }
};

long number(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

struct Geometry {
  long x = -1, y = -1, w = -1, h = -1;
};

Geometry geometry_of(const std::string& info) {
  return {number(info, "Absolute upper-left X:  "), number(info, "Absolute upper-left Y:  "), number(info, "Width: "),
          number(info, "Height: ")};
}

// 1200 x 860 opens centred at (700, 520) and grows to 2400 x 1720, which
// fits once moved; 1400 x 1000 grows to 2800 x 2000, which must shrink too.
TEST_F(XScale, AScaleChangeWhileRunningKeepsTheWindowsOnScreen2600x1900) {
  XHarness h;
  std::vector<std::shared_ptr<Window>> windows;
  std::vector<Geometry> seen(2);
  std::vector<bool> settled(2, false);
  bool scaled = false;
  // Asks the server until the window it reports lies wholly on the screen at
  // its new size (the move and the resize reach the server one after the
  // other); the harness's limit fails the case otherwise.
  std::function<void(std::size_t)> ask = [&](std::size_t i) {
    h.command({"xwininfo", "-id", window_arg(windows[i])}, [&, i](ActiveLoop&, CommandResult r) {
      seen[i] = geometry_of(r.output);
      const Geometry& g = seen[i];
      const bool grown = g.w > 1400 && g.h > 1000;
      if (grown && g.x >= 0 && g.y >= 0 && g.x + g.w <= 2600 && g.y + g.h <= 1900) settled[i] = true;
      else ask(i);
    });
  };
  h.start = [&](ActiveLoop& l) {
    windows.push_back(*l.create_window({"probe", 1200, 860, true}));
    windows.push_back(*l.create_window({"probe", 1400, 1000, true}));
    h.command({"xwininfo", "-id", window_arg(windows[0])}, [&](ActiveLoop&, CommandResult r) {
      const Geometry g = geometry_of(r.output);
      EXPECT_EQ(g.x, 700);
      EXPECT_EQ(g.y, 520);
      h.command({"xrdb", "-merge"},
                [&](ActiveLoop&, CommandResult x) {
                  EXPECT_EQ(x.exit_code, 0) << x.output;
                  scaled = true;
                },
                "Xft.dpi: 192\n");
    });
  };
  bool asked = false;
  h.done = [&] {
    if (scaled && !asked && windows.size() == 2 && !h.of<ScaleFactorChanged>(windows[0]->id()).empty() &&
        !h.of<ScaleFactorChanged>(windows[1]->id()).empty()) {
      asked = true;
      ask(0);
      ask(1);
    }
    return settled[0] && settled[1];
  };
  ASSERT_TRUE(h.run(std::chrono::seconds(20)));
  EXPECT_EQ(windows[0]->scale_factor(), 2.0);
  // Moved by the least that keeps it inside: its right and bottom edges on the screen's.
  EXPECT_EQ(seen[0].w, 2400);
  EXPECT_EQ(seen[0].h, 1720);
  EXPECT_EQ(seen[0].x, 200);
  EXPECT_EQ(seen[0].y, 180);
  // Too large for the screen at the new scale: as large as the screen, at its corner.
  EXPECT_EQ(seen[1].w, 2600);
  EXPECT_EQ(seen[1].h, 1900);
  EXPECT_EQ(seen[1].x, 0);
  EXPECT_EQ(seen[1].y, 0);
}

}  // namespace
