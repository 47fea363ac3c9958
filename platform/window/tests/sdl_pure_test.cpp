// The SDL back end's creation errors (in child processes: the once-per-process
// rule is for good), its key translation, the Xft.dpi scale, where a new window
// goes and the debug forms.
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform_window/event_loop.hpp"
#include "placement.hpp"
#include "scale.hpp"
#include "sdl/sdl_keys.hpp"

namespace {

using namespace platform_window;

// Removes the X11 and Wayland displays and SDL's driver override, so that SDL finds no display to
// use. Called only inside a death test's child, which leaves the test process's own environment as
// it was.
void without_display() {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
}

// The first creation fails for want of a display yet still uses up the process's one loop, so the
// second fails with a different error. The child prints both to standard error, where the pattern
// is matched.
TEST(SdlLoopDeathTest, WithoutADisplayCreationFailsThenTheProcessHasUsedItsLoop) {
  // This style runs the test binary anew for the child, so it starts as a fresh process in which
  // no loop has been created.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        without_display();
        auto first = EventLoop<int>::create();
        auto second = EventLoop<int>::create();
        std::fprintf(stderr, "first=[%s] second=[%s]\n", first ? "ok" : first.error().c_str(),
                     second ? "ok" : second.error().c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "first=\\[x11,wayland not available\\] second=\\[an event loop was already created in this process\\]");
}

// Creation off the main thread must end the process with code 101. The exit(0) after the join is
// reached only if create() returned, and then the test fails on the exit code.
TEST(SdlLoopDeathTest, CreationOnAnotherThreadStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::thread t([] { (void)EventLoop<int>::create(); });
        t.join();
        std::exit(0);
      },
      ::testing::ExitedWithCode(101), "event loop must be created on the main thread");
}

// ---- keys -----------------------------------------------------------------------------------

struct KeyCase {
  SDL_Keycode sym;
  Uint16 mod;
  // The text that came with the key press, none when there was none.
  std::optional<std::string> text;
  const char* expected;  // debug form
};

// Keys with a name keep it even when they carry text, as Enter does with "\r". Otherwise the text
// decides, and without text the key symbol does: Ctrl+a gives "a", Ctrl+Shift+a gives "A", and
// Caps Lock with Shift cancels out to "a". Keypad 7 is "7" with its text and Home without.
TEST(SdlKeys, LogicalKeyTable) {
  const std::vector<KeyCase> cases = {
      {SDLK_LEFT, KMOD_NONE, std::nullopt, "Named(ArrowLeft)"},
      {SDLK_RETURN, KMOD_NONE, "\r", "Named(Enter)"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r", "Named(Enter)"},
      {SDLK_F1, KMOD_NONE, std::nullopt, "Named(F1)"},
      {SDLK_F12, KMOD_NONE, std::nullopt, "Named(F12)"},
      {SDLK_F13, KMOD_NONE, std::nullopt, "Named(F13)"},
      {SDLK_F24, KMOD_NONE, std::nullopt, "Named(F24)"},
      {SDLK_MODE, KMOD_NONE, std::nullopt, "Named(AltGraph)"},
      {SDLK_LGUI, KMOD_LGUI, std::nullopt, "Named(Super)"},
      {SDLK_RSHIFT, KMOD_RSHIFT, std::nullopt, "Named(Shift)"},
      {SDLK_SPACE, KMOD_NONE, " ", "Named(Space)"},
      {SDLK_a, KMOD_LSHIFT, "A", "Character(\"A\")"},
      {SDLK_a, KMOD_LCTRL, std::nullopt, "Character(\"a\")"},
      {SDLK_a, static_cast<Uint16>(KMOD_LCTRL | KMOD_LSHIFT), std::nullopt, "Character(\"A\")"},
      {SDLK_a, static_cast<Uint16>(KMOD_CAPS | KMOD_LSHIFT), std::nullopt, "Character(\"a\")"},
      {0xF1, KMOD_NONE, "ñ", "Character(\"ñ\")"},
      {SDLK_KP_7, KMOD_NUM, "7", "Character(\"7\")"},
      {SDLK_KP_7, KMOD_NONE, std::nullopt, "Named(Home)"},
      {SDLK_UNKNOWN, KMOD_NONE, std::nullopt, "Unidentified(38)"},
      {SDLK_UNKNOWN, KMOD_NONE, "€", "Character(\"€\")"},
  };
  for (const auto& c : cases) {
    // All rows share scancode 38; it shows only where neither symbol nor text identifies the key,
    // as Unidentified(38).
    const Key k = detail::sdl_logical_key(c.sym, static_cast<SDL_Scancode>(38), c.mod, c.text);
    EXPECT_EQ(debug(k), c.expected) << "sym " << c.sym << " mod " << c.mod;
  }
}

// SDL sends no text event for control characters, so Enter and Tab get their text from the key
// symbol. An arrow key has none.
TEST(SdlKeys, ControlTextsAndModifiers) {
  EXPECT_EQ(detail::sdl_control_text(SDLK_RETURN), "\r");
  EXPECT_EQ(detail::sdl_control_text(SDLK_TAB), "\t");
  EXPECT_EQ(detail::sdl_control_text(SDLK_LEFT), std::nullopt);
  // Left and right variants fold into one flag: right Shift, left Alt and right GUI set shift, alt
  // and super, and control stays false.
  EXPECT_EQ(debug(detail::sdl_modifiers(static_cast<Uint16>(KMOD_RSHIFT | KMOD_LALT | KMOD_RGUI))),
            "Modifiers { shift: true, control: false, alt: true, super: true }");
}

// The scale is the value over 96, so 120 gives 1.25. The whole string must be a positive finite
// number: "144px" counts as malformed, not as 144, and falls back to 1.0 as unset does.
TEST(Scale, FromXftDpi) {
  const std::vector<std::pair<std::optional<std::string_view>, double>> cases = {
      {"144", 1.5}, {"96", 1.0}, {"120", 1.25}, {"192.0", 2.0}, {std::nullopt, 1.0},
      {"", 1.0},    {"abc", 1.0}, {"144px", 1.0}, {"0", 1.0},      {"-96", 1.0}, {"inf", 1.0},
  };
  for (const auto& [value, scale] : cases) {
    EXPECT_EQ(detail::scale_from_xft_dpi(value), scale) << (value ? *value : "unset");
  }
}

// Each axis is placed on its own: the origin plus half the free space, or the origin itself when
// the window is larger. On the second screen x is 1920 + (2600 - 2400) / 2 = 2020 and y is 24 +
// (1876 - 1720) / 2 = 102.
TEST(Placement, CentredWhereItFitsElseAtTheNearEdge) {
  struct Case {
    PhysicalPosition origin;
    PhysicalSize screen, window;
    PhysicalPosition expected;
  };
  const Case cases[] = {
      {{0, 0}, {2600, 1900}, {2400, 1720}, {100, 90}},    // 1200 x 860 at scale 2
      {{0, 0}, {1920, 1080}, {1200, 860}, {360, 110}},
      {{0, 0}, {2600, 1900}, {2600, 1900}, {0, 0}},       // exactly the screen
      {{0, 0}, {1920, 1080}, {2400, 1720}, {0, 0}},       // too large both ways
      {{0, 0}, {2600, 1600}, {2400, 1720}, {100, 0}},     // too tall only
      {{0, 0}, {1900, 1900}, {2400, 1720}, {0, 90}},      // too wide only
      {{1920, 24}, {2600, 1876}, {2400, 1720}, {2020, 102}},  // a second screen, a panel above
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::place_on_screen(c.origin, c.screen, c.window), c.expected)
        << c.screen.width << "x" << c.screen.height << " " << c.window.width << "x" << c.window.height;
  }
}

// A position is pulled back to the last one that still fits: on 2600 x 1900 a 2400 x 1720 window
// may start at 200, 180 at most, so 700, 520 becomes 200, 180.
TEST(Placement, AGrownWindowMovesByTheLeastThatKeepsItOnItsScreen) {
  struct Case {
    PhysicalPosition origin;
    PhysicalSize screen;
    PhysicalPosition at;
    PhysicalSize window;
    // Holds a size as well as a position, because a window larger than its screen is cut down to
    // it.
    detail::Placement expected;
  };
  const Case cases[] = {
      {{0, 0}, {2600, 1900}, {700, 520}, {2400, 1720}, {{200, 180}, {2400, 1720}}},  // 1200 x 860 at scale 2
      {{0, 0}, {2600, 1900}, {100, 90}, {2400, 1720}, {{100, 90}, {2400, 1720}}},    // fits: stays
      {{0, 0}, {2600, 1900}, {550, 450}, {2800, 2000}, {{0, 0}, {2600, 1900}}},      // too large: shrinks
      {{0, 0}, {2600, 1900}, {-50, -30}, {1200, 860}, {{0, 0}, {1200, 860}}},        // past the near edges
      {{1920, 24}, {2600, 1876}, {3000, 500}, {2400, 1720}, {{2120, 180}, {2400, 1720}}},  // a second screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::keep_on_screen(c.origin, c.screen, c.at, c.window), c.expected)
        << c.at.x << "," << c.at.y << " " << c.window.width << "x" << c.window.height;
  }
}

TEST(DebugForms, TheKeyProbesForms) {
  EXPECT_EQ(debug(Key{Key::Named{NamedKey::ArrowLeft}}), "Named(ArrowLeft)");
  EXPECT_EQ(debug(Key{Key::Character{"a"}}), "Character(\"a\")");
  EXPECT_EQ(debug(Key{Key::Dead{U'´'}}), "Dead(Some('´'))");
  EXPECT_EQ(debug(ElementState::Pressed), "Pressed");
  EXPECT_EQ(debug(std::optional<std::string>("a")), "Some(\"a\")");
  EXPECT_EQ(debug(std::optional<std::string>()), "None");
  // Coordinates keep one decimal even when whole, so 100 prints as 100.0.
  EXPECT_EQ(debug(WindowEvent{CursorMoved{100, 200}}), "CursorMoved(100.0, 200.0)");
  EXPECT_EQ(debug(WindowEvent{MouseWheel{LineDelta{0, -1}, TouchPhase::Moved}}),
            "MouseWheel(LineDelta(0.0, -1.0), Moved)");
  EXPECT_EQ(cursor_css_name(13), "col-resize");
  // A number without a cursor of its own falls back to the default name.
  EXPECT_EQ(cursor_css_name(99), "default");
}

}  // namespace
