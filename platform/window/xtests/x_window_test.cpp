// The SDL back end against a real X server (Xvfb, one per case), with the
// server's own tools as the oracle: xwininfo, xprop, xrdb, xdotool, and the
// cursor as XFixes reports it.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

using namespace platform_window_xtest;
using platform_window_testing::run_command;

class XWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("XCURSOR_THEME", "DMZ-White", 1);
    ::unsetenv("XCURSOR_SIZE");
  }
};

std::string field(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  if (at == std::string::npos) return {};
  const auto end = text.find('\n', at);
  return text.substr(at + key.size(), end - at - key.size());
}

TEST_F(XWindow, CreatedHiddenThenShownWithItsTitle) {
  XHarness h;
  std::shared_ptr<Window> w;
  std::string before, after, name;
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"probe · ñandú", 1200, 860, false});
    h.command({"xwininfo", "-id", window_arg(w)}, [&](ActiveLoop&, CommandResult r) {
      before = field(r.output, "Map State: ");
      w->set_visible(true);
      h.command({"xwininfo", "-id", window_arg(w)}, [&](ActiveLoop&, CommandResult r2) {
        after = field(r2.output, "Map State: ");
        h.command({"xprop", "-id", window_arg(w), "_NET_WM_NAME"},
                  [&](ActiveLoop&, CommandResult r3) { name = r3.output; });
      });
    });
  };
  h.done = [&] { return !name.empty(); };
  ASSERT_TRUE(h.run());
  EXPECT_EQ(before, "IsUnMapped");
  EXPECT_EQ(after, "IsViewable");
  EXPECT_TRUE(w->is_visible());
  EXPECT_EQ(name, "_NET_WM_NAME(UTF8_STRING) = \"probe · ñandú\"\n");
}

// A 1200 x 860 logical window: its scale, its inner size and the size the
// server reports.
void expect_window_size(double scale, PhysicalSize size) {
  XHarness h;
  std::shared_ptr<Window> w;
  std::string info;
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"probe", 1200, 860, true});
    h.command({"xwininfo", "-id", window_arg(w)}, [&](ActiveLoop&, CommandResult r) { info = r.output; });
  };
  h.done = [&] { return !info.empty(); };
  ASSERT_TRUE(h.run());
  EXPECT_EQ(w->scale_factor(), scale);
  EXPECT_EQ(w->inner_size(), size);
  EXPECT_EQ(field(info, "Width: "), std::to_string(size.width));
  EXPECT_EQ(field(info, "Height: "), std::to_string(size.height));
}

TEST_F(XWindow, LogicalSizeAtScaleOne) { expect_window_size(1.0, {1200, 860}); }

TEST_F(XWindow, XftDpi144ScalesByOneAndAHalf) {
  // Before the loop opens its connection: Xlib reads the resources then.
  ASSERT_EQ(run_command({"xrdb", "-merge"}, "Xft.dpi: 144\n").exit_code, 0);
  expect_window_size(1.5, {1800, 1290});
}

// A window at scale 2 on a large screen is placed from its size in pixels:
// centred where it fits, at the screen's edge where it does not.
TEST_F(XWindow, AtScaleTwoPlacedOnScreen2600x1900) {
  ASSERT_EQ(run_command({"xrdb", "-merge"}, "Xft.dpi: 192\n").exit_code, 0);
  XHarness h;
  std::vector<std::shared_ptr<Window>> windows;
  std::vector<std::string> infos(3);
  h.start = [&](ActiveLoop& l) {
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1200, 860}, {1400, 1000}, {1200, 1000}};
    for (const auto& [w, hgt] : sizes) windows.push_back(*l.create_window({"probe", w, hgt, true}));
    for (std::size_t i = 0; i < windows.size(); ++i) {
      h.command({"xwininfo", "-id", window_arg(windows[i])},
                [&infos, i](ActiveLoop&, CommandResult r) { infos[i] = r.output; });
    }
  };
  h.done = [&] { return std::ranges::none_of(infos, &std::string::empty); };
  ASSERT_TRUE(h.run());
  const std::pair<std::string, std::string> corners[] = {{"100", "90"}, {"0", "0"}, {"100", "0"}};
  for (std::size_t i = 0; i < infos.size(); ++i) {
    EXPECT_EQ(field(infos[i], "Absolute upper-left X:  "), corners[i].first) << infos[i];
    EXPECT_EQ(field(infos[i], "Absolute upper-left Y:  "), corners[i].second) << infos[i];
  }
}

// Xft.dpi changed while the window is open (xrdb, as a desktop's display
// settings do): the window takes the new scale and keeps its logical size.
TEST_F(XWindow, AnXftDpiChangedAtRunTimeRescalesTheOpenWindow) {
  XHarness h;
  std::shared_ptr<Window> w;
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"probe", 600, 400, true});
    h.command({"xrdb", "-merge"}, [](ActiveLoop&, CommandResult r) { EXPECT_EQ(r.exit_code, 0) << r.output; },
              "Xft.dpi: 192\n");
  };
  h.done = [&] {
    return w && !h.of<ScaleFactorChanged>(w->id()).empty() && !h.of<Resized>(w->id()).empty() &&
           h.of<Resized>(w->id()).back() == Resized{1200, 800};
  };
  ASSERT_TRUE(h.run());
  EXPECT_EQ(h.of<ScaleFactorChanged>(w->id()).front().scale_factor, 2.0);
  EXPECT_EQ(w->scale_factor(), 2.0);
  EXPECT_EQ(w->inner_size(), (PhysicalSize{1200, 800}));
}

// One step of typing: a command (xdotool, xmodmap), then, when `until` is
// given, a wait for it to hold before the next step.
struct Step {
  std::vector<std::string> command;
  std::function<bool()> until = {};
};

// Focuses the window (no window manager does it), then takes the steps one
// after the other.
void type_into(XHarness& h, const std::shared_ptr<Window>& w, std::vector<Step> steps, bool& finished) {
  steps.insert(steps.begin(), Step{{"xdotool", "windowfocus", "--sync", window_arg(w)}});
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  // The pending step holds the chain; the chain itself holds only a weak
  // reference, so nothing is left once the last one has run.
  *next = [&h, &finished, steps, weak = std::weak_ptr(next)](std::size_t i) {
    if (i == steps.size()) {
      finished = true;
      return;
    }
    h.command(steps[i].command, [&h, &step = steps[i], chain = weak.lock(), i](ActiveLoop&, CommandResult r) {
      EXPECT_EQ(r.exit_code, 0) << r.output;
      if (step.until) {
        h.when(step.until, [chain, i] { (*chain)(i + 1); });
      } else {
        (*chain)(i + 1);
      }
    });
  };
  (*next)(0);
}

std::vector<KeyEvent> pressed_keys(const XHarness& h, WindowId id) {
  std::vector<KeyEvent> out;
  for (const auto& k : h.of<KeyboardInput>(id)) {
    if (k.event.state == ElementState::Pressed) out.push_back(k.event);
  }
  return out;
}

// The first keycode the keyboard map leaves without symbols.
std::string spare_keycode() {
  const auto map = run_command({"xmodmap", "-pke"});
  std::size_t at = 0;
  while (at < map.output.size()) {
    const auto end = std::min(map.output.find('\n', at), map.output.size());
    const std::string line = map.output.substr(at, end - at);
    at = end + 1;
    // "keycode  93 =" and nothing after it.
    if (line.starts_with("keycode") && line.find_first_not_of(' ', line.find('=') + 1) == std::string::npos) {
      return line.substr(7, line.find('=') - 7);
    }
  }
  return {};
}

TEST_F(XWindow, TypedTextArrivesWithTheKeys) {
  // The Spanish layout: ñ has a key of its own, an accented vowel is the dead
  // acute and then the vowel, whose composed text SDL may send after the
  // vowel's press. "€" and "é" go on a spare keycode mapped while the window
  // is open, whose presses SDL 2.26 drops (it did not know the keycode at
  // start-up), sending their text alone. Every text arrives on a key press,
  // once and in order.
  //
  // Each mapping stays until the window has had its text: a client reads a
  // key's symbols from the server when it comes to the key, so a mapping
  // undone right after the press (as xdotool's own for a character the map
  // lacks) is gone before a slow client has read it, and the text with it.
  ASSERT_EQ(run_command({"setxkbmap", "-layout", "es"}).exit_code, 0);
  const std::string spare = spare_keycode();
  ASSERT_FALSE(spare.empty()) << run_command({"xmodmap", "-pke"}).output;
  XHarness h;
  std::shared_ptr<Window> w;
  bool finished = false;
  const std::string expected = "hola ñandú €é Díaz";
  auto typed = [&] {
    std::string joined;
    if (w) {
      for (const auto& k : pressed_keys(h, w->id())) joined += k.text.value_or("");
    }
    return joined;
  };
  auto typed_is = [&](std::string text) { return [&typed, text] { return typed() == text; }; };
  auto map_spare = [&](const std::string& keysym) {
    return std::vector<std::string>{"xmodmap", "-e", "keycode " + spare + " = " + keysym};
  };
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"probe", 400, 300, true});
    type_into(h, w,
              {{{"xdotool", "type", "--delay", "20", "hola ñand"}},
               {{"xdotool", "key", "--delay", "20", "dead_acute", "u"}},
               {{"xdotool", "type", "--delay", "20", " "}, typed_is("hola ñandú ")},
               {map_spare("EuroSign")},
               {{"xdotool", "key", "--delay", "20", "EuroSign"}, typed_is("hola ñandú €")},
               {map_spare("eacute")},
               {{"xdotool", "key", "--delay", "20", "eacute"}, typed_is("hola ñandú €é")},
               {map_spare("")},
               {{"xdotool", "type", "--delay", "20", " D"}},
               {{"xdotool", "key", "--delay", "20", "dead_acute", "i", "a", "z"}}},
              finished);
  };
  h.done = [&] { return finished && typed() == expected; };
  EXPECT_TRUE(h.run()) << "got \"" << typed() << "\"";
  EXPECT_TRUE(h.of<Ime>(w->id()).empty()) << "text arrived as an input-method event";
}

TEST_F(XWindow, ShiftAIsAnUpperCaseCharacterAndLeftHasNoText) {
  XHarness h;
  std::shared_ptr<Window> w;
  bool finished = false;
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"probe", 400, 300, true});
    type_into(h, w, {{{"xdotool", "key", "shift+a"}}, {{"xdotool", "key", "Left"}}}, finished);
  };
  std::vector<std::string> seen;
  h.done = [&] {
    if (!w) return false;
    seen.clear();
    for (const auto& k : pressed_keys(h, w->id())) {
      if (std::holds_alternative<Key::Named>(k.logical_key.value) &&
          std::get<Key::Named>(k.logical_key.value).key == NamedKey::Shift) {
        continue;
      }
      seen.push_back(debug(k.logical_key) + " " + debug(k.text));
    }
    return finished && seen.size() == 2;
  };
  ASSERT_TRUE(h.run());
  EXPECT_EQ(seen, (std::vector<std::string>{"Character(\"A\") Some(\"A\")", "Named(ArrowLeft) None"}));
  // The shift press and release show as modifier changes around the A.
  const auto mods = h.of<ModifiersChanged>(w->id());
  ASSERT_GE(mods.size(), 2u);
  EXPECT_TRUE(mods[0].modifiers.shift);
  EXPECT_FALSE(mods[1].modifiers.shift);
}

TEST_F(XWindow, PointerMovesClicksAndWheelSteps) {
  XHarness h;
  std::shared_ptr<Window> w;
  bool finished = false;
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"probe", 400, 300, true});
    const std::string id = window_arg(w);
    type_into(h, w,
              {{{"xdotool", "mousemove", "--sync", "--window", id, "100", "200"}},
               {{"xdotool", "click", "1"}},
               {{"xdotool", "click", "4"}},
               {{"xdotool", "click", "5"}}},
              finished);
  };
  h.done = [&] { return finished && w && h.of<MouseWheel>(w->id()).size() == 2; };
  ASSERT_TRUE(h.run());
  const auto moves = h.of<CursorMoved>(w->id());
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), (CursorMoved{100.0, 200.0}));
  EXPECT_EQ(h.of<MouseInput>(w->id()),
            (std::vector<MouseInput>{{ElementState::Pressed, {MouseButton::Kind::Left, 0}},
                                     {ElementState::Released, {MouseButton::Kind::Left, 0}}}));
  EXPECT_EQ(h.of<MouseWheel>(w->id()), (std::vector<MouseWheel>{{LineDelta{0, 1}, TouchPhase::Moved},
                                                                {LineDelta{0, -1}, TouchPhase::Moved}}));
}

TEST_F(XWindow, ThemeCursorsAreTheThemesImages) {
  XHarness h;
  std::shared_ptr<Window> w;
  std::vector<std::string> report;
  bool checked = false;
  h.start = [&](ActiveLoop& l) {
    w = *l.create_window({"probe", 400, 300, true});
    h.command({"xdotool", "mousemove", "--sync", "--window", window_arg(w), "50", "50"},
              [&](ActiveLoop&, CommandResult) {
                const auto fallback = platform_window_testing::theme_cursor("left_ptr");
                ASSERT_TRUE(fallback) << "DMZ-White's left_ptr missing";
                for (CursorKind kind : {5, 6, 8, 9, 12, 13, 14, 19, 20}) {
                  const std::string css(cursor_css_name(kind));
                  w->set_cursor(kind);
                  platform_window_testing::sync_display(w->native_handles()->display);
                  const auto shown = platform_window_testing::server_cursor();
                  const auto themed = platform_window_testing::theme_cursor(css);
                  const auto& expected = themed ? *themed : *fallback;
                  const bool same = shown && *shown == expected;
                  report.push_back(css + (themed ? " themed " : " default ") + (same ? "same" : "DIFFERENT"));
                }
                checked = true;
              });
  };
  h.done = [&] { return checked; };
  ASSERT_TRUE(h.run());
  // DMZ-White has grabbing, copy and help; libXcursor looks for the others
  // in the "default" theme (Adwaita where it is installed), and a name found
  // nowhere shows the default cursor.
  for (const char* own : {"grabbing themed same", "copy themed same", "help themed same"}) {
    EXPECT_NE(std::find(report.begin(), report.end(), own), report.end()) << own;
  }
  for (const auto& line : report) EXPECT_TRUE(line.ends_with(" same")) << line;
}

TEST_F(XWindow, DeleteWindowMessageClosesOnlyThatWindow) {
  XHarness h;
  std::shared_ptr<Window> a, b;
  h.start = [&](ActiveLoop& l) {
    a = *l.create_window({"a", 200, 200, true});
    b = *l.create_window({"b", 200, 200, true});
    platform_window_testing::send_wm_delete_window(b->native_handles()->window);
  };
  h.done = [&] { return b && !h.of<CloseRequested>(b->id()).empty(); };
  ASSERT_TRUE(h.run());
  EXPECT_EQ(h.of<CloseRequested>(b->id()).size(), 1u);
  EXPECT_TRUE(h.of<CloseRequested>(a->id()).empty());
}

}  // namespace
