// The rail's view tree, its handlers and its painters, with string messages.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fendrix_widget_dock_rail/lib.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_dock_rail {
namespace {

using Msg = std::string;
using platform_vector_scene::CommandKind;

// Each colour differs from the others, so an assertion can tell which palette entry was used.
// icon_muted alone is translucent, which lets the tint test check that its alpha survives.
DockRailPalette palette() {
  DockRailPalette p;
  p.bg = Color::rgba8(30, 34, 46);
  p.active_bg = Color::rgba8(50, 60, 90);
  p.hover_bg = Color::rgba8(36, 44, 60);
  p.accent = Color::rgba8(110, 140, 220);
  p.icon_muted = Color::rgba8(120, 130, 150, 200);
  return p;
}

// What one call of build produces: the view tree and the colour handed to the icon function at
// each call, in call order.
struct Built {
  View<Msg> rail;
  std::vector<Color> icon_colours;  // by call
};

// Designated initialisers override single fields. With handlers off, the double tap, hover, tooth
// and tab drop callbacks stay empty; drop_answers makes the tab's own drop return a message
// instead of nothing.
struct Options {
  bool right = false;
  DockRailPalette pal = palette();
  bool handlers = true;
  bool drop_answers = false;
};

// Builds a rail 40 wide whose callbacks return strings naming the callback and its arguments, so a
// test can compare messages directly. The count badge and the context message are keyed to id 0,
// so only a tab with that id gets them.
Built build(const std::vector<DockRailItem>& tabs, const Options& o = {}) {
  // Shared with every icon closure, which may outlive this function inside the view; a captured
  // reference to a local would dangle.
  auto colours = std::make_shared<std::vector<Color>>();
  std::vector<std::pair<std::uint64_t, IconFn<Msg>>> icons;
  for (const DockRailItem& t : tabs) {
    if (t.id == 9) continue;  // tab 9 has no icon
    icons.push_back({t.id, fendrix_compositor::share<View<Msg>(float, Color)>([colours](float size, Color c) {
                       colours->push_back(c);
                       View<Msg> v;
                       v.style.size = {fendrix_layout::Dimension::length(size), fendrix_layout::Dimension::length(size)};
                       return v;
                     })});
  }
  auto map = fendrix_compositor::share<Msg(RagSidebarMsg)>([](RagSidebarMsg m) -> Msg {
    // Only Activate is spelled out; other sidebar messages collapse to one string.
    if (const auto* a = std::get_if<fendrix_widget_rag_sidebar::state::Activate>(&m)) {
      return "Activate(" + std::to_string(a->id) + ")";
    }
    return "other";
  });
  TabDrop<Msg> drop;
  Shared<std::optional<Msg>(std::uint64_t)> dbl;
  Shared<std::optional<Msg>(std::uint64_t, bool)> hover;
  Shared<std::optional<Msg>(std::uint64_t, std::uint64_t)> tooth;
  if (o.handlers) {
    drop.on_drop = fendrix_compositor::share<std::optional<Msg>(std::uint64_t, std::uint64_t)>(
        [answers = o.drop_answers](std::uint64_t p, std::uint64_t id) -> std::optional<Msg> {
          // An empty answer is what sends the drop on to the tooth callback.
          if (!answers) return std::nullopt;
          return "drop(" + std::to_string(p) + ", " + std::to_string(id) + ")";
        });
    drop.spring_msg = fendrix_compositor::share<std::optional<Msg>(std::uint64_t)>(
        [](std::uint64_t id) -> std::optional<Msg> { return "spring(" + std::to_string(id) + ")"; });
    dbl = fendrix_compositor::share<std::optional<Msg>(std::uint64_t)>(
        [](std::uint64_t) -> std::optional<Msg> { return "ToggleFixed"; });
    hover = fendrix_compositor::share<std::optional<Msg>(std::uint64_t, bool)>(
        [](std::uint64_t id, bool in) -> std::optional<Msg> {
          return (in ? "enter(" : "leave(") + std::to_string(id) + ")";
        });
    tooth = fendrix_compositor::share<std::optional<Msg>(std::uint64_t, std::uint64_t)>(
        [](std::uint64_t p, std::uint64_t k) -> std::optional<Msg> {
          return "tooth(" + std::to_string(p) + ", " + std::to_string(k) + ")";
        });
  }
  View<Msg> rail = dock_rail_view_core_at<Msg>(
      tabs, 40.0f, o.right, o.pal, std::move(icons), {{0, DockBadge{DockBadge::Count{100}}}}, map,
      {{0, Msg("context(0)")}}, nullptr, dbl, hover,
      [](std::uint64_t p) -> std::optional<Msg> { return "rail(" + std::to_string(p) + ")"; }, tooth, drop);
  // The colours are copied after the rail is built, so they hold the icon calls made during
  // construction.
  return {std::move(rail), *colours};
}

// Builds the same active tab for both edges and checks that whatever faces the window's edge swaps
// sides: bar, rounded corners and badge inset.
TEST(DockRail, EdgesMirrorTheTab) {
  const std::vector<DockRailItem> tabs = {{std::nullopt, "Uno", std::nullopt, 0, true, false}};
  for (bool right : {false, true}) {
    const Built b = build(tabs, {.right = right});
    ASSERT_EQ(b.rail.children.size(), 1u);
    const View<Msg>& tab = b.rail.children[0];
    ASSERT_EQ(tab.children.size(), 4u) << "bar, cell, spacer and the badge box";
    // Bar, cell and spacer reverse their order on the right edge, so the bar moves from index 0 to
    // 2, while the badge box stays last at index 3.
    const View<Msg>& bar = tab.children[right ? 2 : 0];
    EXPECT_EQ(bar.style.size.width, fendrix_layout::Dimension::length(3));
    EXPECT_EQ(bar.background, palette().accent);
    ASSERT_TRUE(tab.rare && tab.rare->corner_radii);
    // The radii run clockwise from the top left. The two on the window's edge stay 0 and the two
    // facing inwards are 8.
    EXPECT_EQ(*tab.rare->corner_radii, right ? (std::array{8.0, 0.0, 0.0, 8.0}) : (std::array{0.0, 8.0, 8.0, 0.0}));
    const View<Msg>& badge = tab.children[3];
    EXPECT_EQ(badge.style.position, fendrix_layout::Position::Absolute);
    EXPECT_EQ(badge.style.inset.top, fendrix_layout::Dimension::length(2));
    EXPECT_EQ(right ? badge.style.inset.left : badge.style.inset.right, fendrix_layout::Dimension::length(2));
    ASSERT_EQ(badge.children.size(), 1u);
    ASSERT_TRUE(badge.children[0].text);
    EXPECT_EQ(badge.children[0].text->text, "99+") << "Count 100";
    EXPECT_EQ(tab.style.size.height, fendrix_layout::Dimension::length(42));
    ASSERT_TRUE(tab.rare->on_click_at);
    // The click position does not affect the message, which carries the tab's id.
    EXPECT_EQ((*tab.rare->on_click_at)(1, 2, 40, 42), Msg("Activate(0)"));
    ASSERT_TRUE(tab.semantics);
    EXPECT_EQ(tab.semantics->role, fendrix_compositor::Role::Tab);
  }
}

// Three tabs cover the cases in order: active with tint, tinted only, and neither. Active wins
// over tint.
TEST(DockRail, ActiveTintAndIdleColours) {
  const DockRailPalette p = palette();
  const std::vector<DockRailItem> tabs = {
      {std::nullopt, std::nullopt, std::nullopt, 1, true, true},
      {std::nullopt, std::nullopt, std::nullopt, 2, false, true},
      {std::nullopt, std::nullopt, std::nullopt, 3, false, false},
  };
  const Built b = build(tabs);
  ASSERT_EQ(b.icon_colours.size(), 3u);
  EXPECT_EQ(b.icon_colours[0], p.accent) << "active with tint draws as active";
  const Color t = b.icon_colours[1];
  // Tint moves each channel 42 % of the way from muted to accent: red goes from 120 to 120 + 0.42
  // · (110 - 120) = 115.8. Alpha is not mixed and stays that of the muted colour.
  EXPECT_FLOAT_EQ(t.r, p.icon_muted.r + 0.42f * (p.accent.r - p.icon_muted.r));
  EXPECT_FLOAT_EQ(t.g, p.icon_muted.g + 0.42f * (p.accent.g - p.icon_muted.g));
  EXPECT_FLOAT_EQ(t.a, p.icon_muted.a);
  EXPECT_EQ(b.icon_colours[2], p.icon_muted);
  const View<Msg>& tinted = b.rail.children[1];
  // The bar takes the other route: the accent itself, with its alpha scaled by 0.42.
  EXPECT_EQ(tinted.children[0].background, p.accent.with_alpha(0.42f * p.accent.a));
  EXPECT_FALSE(tinted.background) << "no fill";
  EXPECT_FALSE(b.rail.children[2].children[0].background);
  EXPECT_EQ(b.rail.children[0].background, p.active_bg);
  // Idle tabs must report selected as false, not leave it empty; comparing optionals tells the two
  // apart.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(b.rail.children[i].semantics->selected, std::optional(i == 0)) << i;
}

// A positive glass_blur makes the rail's background fully transparent, thins the active fill to
// 0.55 of its alpha and passes the blur on to the tab.
TEST(DockRail, GlassLook) {
  Options o;
  o.pal.glass_blur = 3.0f;
  const Built b = build({{std::nullopt, std::nullopt, std::nullopt, 1, true, false}}, o);
  EXPECT_EQ(b.rail.background->a, 0.0f);
  const View<Msg>& tab = b.rail.children[0];
  EXPECT_FLOAT_EQ(tab.background->a, palette().active_bg.a * 0.55f);
  ASSERT_TRUE(tab.rare->backdrop_blur);
  EXPECT_EQ(*tab.rare->backdrop_blur, 3.0f);
}

// The first tab has a drag key, 77, that differs from its id, 0, so each message shows which of
// the two it was given. The second has neither key nor icon and must still be a full-height
// working tab.
TEST(DockRail, HandlersOfATab) {
  const std::vector<DockRailItem> tabs = {
      {std::optional<std::uint64_t>(77), std::nullopt, std::nullopt, 0, false, false},
      {std::nullopt, std::nullopt, std::nullopt, 9, false, false},  // no icon entry
  };
  const Built b = build(tabs);
  const View<Msg>& t0 = b.rail.children[0];
  ASSERT_TRUE(t0.rare);
  EXPECT_EQ(t0.rare->on_right_click, Msg("context(0)"));
  EXPECT_EQ(t0.rare->on_middle_click, Msg("context(0)"));
  EXPECT_EQ(t0.rare->on_double_tap, Msg("ToggleFixed"));
  EXPECT_EQ(t0.rare->on_pointer_enter, Msg("enter(0)"));
  EXPECT_EQ(t0.rare->on_pointer_leave, Msg("leave(0)"));
  EXPECT_EQ(t0.rare->on_drag_rest, Msg("spring(0)"));
  // Dragging carries the key, while the click and hover messages carry the id.
  EXPECT_EQ(t0.rare->drag_value, 77u);
  ASSERT_TRUE(t0.rare->draggable_at);
  EXPECT_FALSE((*t0.rare->draggable_at)(fendrix_compositor::DragPhase{}, 1, 1, 0, 0));
  // The tab's own drop answers nothing: the tooth drop gets the drag key.
  EXPECT_EQ((*t0.rare->on_drop)(5), Msg("tooth(5, 77)"));
  EXPECT_EQ(t0.rare->drop_background, palette().hover_bg);
  const View<Msg>& t9 = b.rail.children[1];
  EXPECT_EQ(t9.style.size.height, fendrix_layout::Dimension::length(42));
  EXPECT_EQ((*t9.rare->on_click_at)(0, 0, 40, 42), Msg("Activate(9)"));
  // Without a drag key the tooth callback receives the id instead.
  EXPECT_EQ((*t9.rare->on_drop)(5), Msg("tooth(5, 9)"));
  EXPECT_EQ((*b.rail.rare->on_drop)(4), Msg("rail(4)"));
  EXPECT_EQ(b.rail.rare->drop_background, palette().hover_bg);

  const Built answering = build(tabs, {.drop_answers = true});
  // The tab's own drop is asked first and gets the id, 0, not the key 77; once it answers, the
  // tooth callback's message does not appear.
  EXPECT_EQ((*answering.rail.children[0].rare->on_drop)(5), Msg("drop(5, 0)"));

  const Built bare = build(tabs, {.handlers = false});
  const View<Msg>& b0 = bare.rail.children[0];
  EXPECT_FALSE(b0.rare->on_double_tap);
  EXPECT_FALSE(b0.rare->on_pointer_enter);
  EXPECT_FALSE(b0.rare->on_pointer_leave);
  EXPECT_FALSE(b0.rare->on_drag_rest);
  // The drop handler is present even with no callbacks behind it, and then answers nothing.
  EXPECT_FALSE((*b0.rare->on_drop)(5));
}

// Runs a painter on a fresh scene and decodes the result, so the tests compare draw commands and
// need no rasteriser.
std::vector<platform_vector_scene::Command> painted(const std::function<void(platform_vector_scene::Scene&)>& f) {
  platform_vector_scene::Scene s;
  f(s);
  return platform_vector_scene::decode(s.encoding());
}

// The rows cover the start, peak and end of the sweep, the rest after it, and the wrap for later
// and negative times: 6.45 and -5.55 both fall on the peak at 0.45.
TEST(DockRailPainters, SheenBands) {
  struct Row {
    double t;
    int alpha;  // of the middle stop; -1: nothing drawn
  } rows[] = {{0.0, -1}, {0.45, 70}, {0.9, -1}, {3.0, -1}, {6.0, -1}, {6.45, 70}, {-5.55, 70}, {0.2, 44}};
  for (const Row& r : rows) {
    const auto cmds = painted([&](auto& s) { paint_brillo(s, {0, 0, 40, 42}, r.t, {0, 8, 8, 0}); });
    if (r.alpha < 0) {
      EXPECT_TRUE(cmds.empty()) << r.t;
      continue;
    }
    ASSERT_EQ(cmds.size(), 1u) << r.t;
    const auto& g = std::get<platform_vector_scene::Gradient>(*cmds[0].brush);
    ASSERT_EQ(g.stops.size(), 3u);
    // Alpha is truncated, not rounded: at t 0.2 the strength is 70 · sin(40°) = 44.995, which must
    // give 44. The tolerance is tight enough to reject 45.
    EXPECT_NEAR(g.stops[1].color.a * 255.0f, r.alpha, 1e-3) << r.t;
  }
  EXPECT_TRUE(painted([](auto& s) { paint_brillo(s, {0, 0, 0, 42}, 0.45, {}); }).empty());
}

// The fractions include values outside 0 to 1, which clamp: -0.5 behaves as 0 and still shows the
// minimum of 2, and 3 fills the whole 40.
TEST(DockRailPainters, EdgeBarProgress) {
  fendrix_text::Typesetter ts;
  const Color c = Color::rgba8(110, 140, 220);
  struct Row {
    float fraction;
    double fill_h;
  } rows[] = {{-0.5f, 2.0}, {0.0f, 2.0}, {0.5f, 20.0}, {1.0f, 40.0}, {3.0f, 40.0}};
  for (const Row& r : rows) {
    const auto cmds = painted([&](auto& s) { barra_del_borde(c, r.fraction)(s, ts, {10, 100, 3, 40}); });
    ASSERT_EQ(cmds.size(), 2u);
    // The faint track comes first, so the solid fill is painted over it.
    EXPECT_FLOAT_EQ(std::get<Color>(*cmds[0].brush).a, 0.16f);
    const auto track = cmds[0].path.bounding_box();
    EXPECT_DOUBLE_EQ(track.y1 - track.y0, 40.0);
    const auto fill = cmds[1].path.bounding_box();
    // The rectangle spans y 100 to 140 and the fill's lower edge stays at 140 for each fraction,
    // so progress grows upwards.
    EXPECT_NEAR(fill.y1, 140.0, 1e-4) << r.fraction;
    EXPECT_NEAR(fill.y1 - fill.y0, r.fill_h, 1e-4) << r.fraction;
    EXPECT_EQ(std::get<Color>(*cmds[1].brush), c);
  }
  EXPECT_TRUE(painted([&](auto& s) { barra_del_borde(c, 0.5f)(s, ts, {0, 0, 3, 0}); }).empty());
}

// The rectangle's centre is (10, 5) and the offsets are fixed, so the triangle keeps its size and
// may exceed a small rectangle.
TEST(DockRailPainters, ChevronTriangles) {
  const auto down = painted([](auto& s) { paint_chevron(s, {0, 0, 20, 10}, true, Color{}); });
  ASSERT_EQ(down.size(), 1u);
  const auto bd = down[0].path.bounding_box();
  EXPECT_NEAR(bd.x0, 10 - 3.4, 1e-5);
  EXPECT_NEAR(bd.x1, 10 + 3.4, 1e-5);
  EXPECT_NEAR(bd.y0, 5 - 1.87, 1e-5);
  EXPECT_NEAR(bd.y1, 5 + 2.89, 1e-5);
  const auto right = painted([](auto& s) { paint_chevron(s, {0, 0, 20, 10}, false, Color{}); });
  const auto br = right[0].path.bounding_box();
  EXPECT_NEAR(br.x0, 10 - 1.87, 1e-5);
  EXPECT_NEAR(br.x1, 10 + 2.89, 1e-5);
  EXPECT_NEAR(br.y0, 5 - 3.4, 1e-5);
  EXPECT_TRUE(painted([](auto& s) { paint_chevron(s, {0, 0, -1, 10}, true, Color{}); }).empty());
}

// The rows cover a move towards the end, one towards the start, an unknown moved id, an unknown
// target and a move onto itself; the last three leave the order as it was.
TEST(DockRail, MoverGrupo) {
  const std::vector<std::uint64_t> order = {1, 2, 3, 4};
  struct Row {
    std::uint64_t moved, target;
    std::vector<std::uint64_t> want;
  } rows[] = {{1, 3, {2, 3, 1, 4}}, {4, 2, {1, 4, 2, 3}}, {5, 2, {1, 2, 3, 4}}, {2, 5, {1, 2, 3, 4}}, {2, 2, {1, 2, 3, 4}}};
  for (const Row& r : rows) EXPECT_EQ(mover_grupo(order, r.moved, r.target), r.want) << r.moved << " → " << r.target;
}

}  // namespace
}  // namespace fendrix_widget_dock_rail
