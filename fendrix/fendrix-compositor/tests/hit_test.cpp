// Hit testing, focus order and scroll chains over small laid-out frames.

#include "fendrix_compositor/render/hit.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>

#include "cuadro_fijo.hpp"

namespace fendrix_compositor::render::hit {
namespace {

using cuadro_fijo::at;
using cuadro_fijo::Frame;
using cuadro_fijo::kids;
using cuadro_fijo::V;
using platform_geometry::Affine;
using Found = std::optional<std::size_t>;

// Builds small frames of nested nodes and checks which node a point finds, in what order focus
// moves, and how a scroll delta passes from an inner handler to an outer one. The helpers return a
// node by value with one property changed, so a tree reads as one nested expression; a Frame then
// supplies the node list and the layout that the hit tests read together. Expected results are
// indices into that list, counted parent first with the root at 0. For scrolling, a chain of
// indices is found first and the delta is then offered along it.
V clickable(float x, float y, float w, float h) { return at(x, y, w, h).with_on_click(0); }
V transformed(V v, Affine t) {
  v.raro().transform = t;
  return v;
}
V over(V v) {
  v.over_layer = true;
  return v;
}
// With this flag a child cannot be hit outside its parent's rectangle; without it an overflowing
// child still can, as the two cases with a child at x 60 in a 50 px parent show.
V clipping(V v) {
  v.clip_children = true;
  return v;
}

// A 100 × 20 node turned 90° about its centre (50, 10), with a child at its
// left end.
V rotated() {
  // The quarter turn about (50, 10) sends a point (x, y) to (60 − y, x − 40), so the 100 × 20 bar
  // is drawn over x 40 to 60 and y −40 to 60. Point (50, 45) maps back to (85, 10), inside the bar
  // but right of the 10 px child, hence node 1.
  return kids(at(0, 0, 400, 400),
              kids(transformed(clickable(0, 0, 100, 20), Affine::rotate(std::numbers::pi / 2)), clickable(0, 0, 10, 20)));
}

// The tree is held as a function, so each case builds its own when it runs and a plain function
// such as rotated fits too. An empty expected value means that no node may be found.
struct Case {
  std::string what;
  std::function<V()> tree;
  float x, y;
  Found expected;
};

TEST(HitTest, WalkRules) {
  // The left and top edges belong to a node and the right and bottom ones do not: a node spanning
  // 10 to 30 is hit at 10 and missed at 30. Where nodes overlap the later one wins, unless an
  // earlier one lies in an over layer.
  const std::vector<Case> cases = {
      {"left edge", [] { return kids(at(0, 0, 400, 400), clickable(10, 10, 20, 20)); }, 10, 15, 1},
      {"top edge", [] { return kids(at(0, 0, 400, 400), clickable(10, 10, 20, 20)); }, 15, 10, 1},
      {"right edge", [] { return kids(at(0, 0, 400, 400), clickable(10, 10, 20, 20)); }, 30, 15, {}},
      {"bottom edge", [] { return kids(at(0, 0, 400, 400), clickable(10, 10, 20, 20)); }, 15, 30, {}},
      {"later sibling", [] { return kids(at(0, 0, 400, 400), clickable(0, 0, 50, 50), clickable(20, 20, 50, 50)); },
       30, 30, 2},
      {"over layer beats a later plain node",
       [] { return kids(at(0, 0, 400, 400), kids(over(at(0, 0, 50, 50)), clickable(0, 0, 50, 50)), clickable(0, 0, 50, 50)); },
       10, 10, 2},
      {"a nested over layer keeps the outer end",
       [] {
         // The indices are root 0, outer layer 1, inner layer 2, its sibling 3 and the plain node
         // 4. At (20, 20) both 3 and 4 contain the point. Node 3 comes after the end of the inner
         // layer, so it wins only if the outer layer's range is still in force there.
         return kids(at(0, 0, 400, 400), kids(over(at(0, 0, 50, 50)), over(at(0, 0, 5, 5)), clickable(0, 0, 50, 50)),
                     clickable(0, 0, 50, 50));
       },
       20, 20, 3},
      {"overflow of a plain parent", [] { return kids(at(0, 0, 400, 400), kids(at(0, 0, 50, 50), clickable(60, 0, 20, 20))); },
       70, 10, 2},
      {"overflow of a clipping parent",
       [] { return kids(at(0, 0, 400, 400), kids(clipping(at(0, 0, 50, 50)), clickable(60, 0, 20, 20))); }, 70, 10, {}},
      {"scale 0 hides the subtree",
       [] { return kids(at(0, 0, 400, 400), kids(transformed(clickable(0, 0, 50, 50), Affine::scale(0)), clickable(0, 0, 50, 50))); },
       25, 25, {}},
      {"rotated, inside where drawn",
       rotated,
       50, 45, 1},
      {"rotated, outside where drawn",
       rotated,
       95, 10, {}},
      // The child's layout point (5, 10) is drawn at (50, −35) by the parent's turn.
      {"rotated child in the rotated space",
       rotated,
       50, -35, 2},
      {"rotated child not at its layout place",
       rotated,
       5, 10, {}},
  };
  for (const Case& c : cases) {
    const Frame f(c.tree());
    // The clickable nodes here share message 0, so the comparison is by node index and not by
    // message.
    EXPECT_EQ(hit_test_click(f.m.nodes, f.layout, c.x, c.y), c.expected) << c.what;
  }
}

TEST(HitTest, NodeWithoutRectangleStillHasItsChildrenHit) {
  // The nodes are root 0, parent 1, its child 2 with the same rectangle, and a distant node 3.
  const Frame f(kids(at(0, 0, 400, 400), kids(clickable(0, 0, 50, 50), clickable(0, 0, 50, 50).with_on_click(1)),
                     clickable(100, 0, 10, 10)));
  // Only the layout loses node 1; the node list is unchanged, so the child is still index 2.
  const auto layout = f.without(1);
  EXPECT_EQ(hit_test_click(f.m.nodes, layout, 10, 10), Found(2));
  // With the child's rectangle gone, the same point falls through to the parent.
  EXPECT_EQ(hit_test_click(f.m.nodes, f.without(2), 10, 10), Found(1));
}

// Each named test finds the node carrying only its own handler.
TEST(HitTest, TwelvePredicates) {
  using Fn = Found (*)(const Nodes<int>&, const fendrix_layout::ComputedLayout&, float, float);
  // The order here must match that of the setters below, since row i is expected to satisfy test i
  // alone. A new predicate needs an entry at the same position in both arrays.
  const std::array<Fn, 12> tests = {hit_test_drop<int>,         hit_test_click<int>,        hit_test_hover<int>,
                                    hit_test_scale<int>,        hit_test_ripple<int>,       hit_test_rotate<int>,
                                    hit_test_double_tap<int>,   hit_test_long_press<int>,   hit_test_selectable<int>,
                                    hit_test_right_click<int>,  hit_test_middle_click<int>, hit_test_pointer_move<int>};
  const std::array<std::function<void(V&)>, 12> give = {
      [](V& v) { v.raro().on_drop = share<std::optional<int>(std::uint64_t)>([](std::uint64_t) { return 0; }); },
      [](V& v) { v.on_click = 0; },
      [](V& v) { v.hover_background = Color{1, 0, 0, 1}; },
      [](V& v) {
        v.raro().on_scale = share<std::optional<int>(std::uint8_t, float, float, float)>(
            [](std::uint8_t, float, float, float) { return 0; });
      },
      [](V& v) { v.raro().ripple = RippleSpec{}; },
      [](V& v) {
        v.raro().on_rotate = share<std::optional<int>(std::uint8_t, float, float, float)>(
            [](std::uint8_t, float, float, float) { return 0; });
      },
      [](V& v) { v.raro().on_double_tap = 0; },
      [](V& v) {
        // The positional form of the handler is enough by itself for the long press test to find
        // the node. The same holds for the screen form of the right click below.
        v.raro().on_long_press_at =
            share<std::optional<int>(float, float, float, float)>([](float, float, float, float) { return 0; });
      },
      [](V& v) { v.raro().selectable = 9; },
      [](V& v) {
        v.raro().on_right_click_screen =
            share<std::optional<int>(float, float, float, float)>([](float, float, float, float) { return 0; });
      },
      [](V& v) { v.raro().on_middle_click = 0; },
      [](V& v) {
        v.raro().on_pointer_move =
            share<std::optional<int>(float, float, float, float)>([](float, float, float, float) { return 0; });
      },
  };
  // Runs all 144 pairs of 12 setters and 12 tests. The 132 pairs off the diagonal must find
  // nothing, which shows that no predicate answers to another one's property.
  for (std::size_t row = 0; row < give.size(); ++row) {
    // A fresh node for each row keeps the handlers of earlier rows out of it.
    V node = at(10, 10, 50, 50);
    give[row](node);
    const Frame f(kids(at(0, 0, 400, 400), std::move(node)));
    for (std::size_t t = 0; t < tests.size(); ++t) {
      // The root also contains (20, 20) but carries no handler, so a miss gives an empty result
      // and not index 0.
      EXPECT_EQ(tests[t](f.m.nodes, f.layout, 20, 20), row == t ? Found(1) : Found()) << "row " << row << " test " << t;
    }
  }
}

TEST(HitTest, CursorAndFocusKey) {
  V pointer = at(10, 10, 50, 50).cursor(Cursor::Pointer);
  pointer.raro().focus_key = 77;
  const Frame f(kids(at(0, 0, 400, 400), std::move(pointer)));
  EXPECT_EQ(hit_test_cursor(f.m.nodes, f.layout, 20, 20), Cursor::Pointer);
  // Point (100, 100) is inside the root, which sets neither a cursor nor a focus key, so both
  // queries come back empty there.
  EXPECT_EQ(hit_test_cursor(f.m.nodes, f.layout, 100, 100), std::nullopt);
  // The result is the focus key itself, not the index of the node.
  EXPECT_EQ(hit_test_focusable(f.m.nodes, f.layout, 20, 20), 77u);
  EXPECT_EQ(hit_test_focusable(f.m.nodes, f.layout, 100, 100), std::nullopt);
}

// A pinned header is hit (and scrolled) where painting draws it: at the top
// of its scroller, not at its layout place 40 px above.
TEST(HitTest, StickyHeaderHitWhereDrawn) {
  V header = clickable(0, -40, 200, 20);
  // A top of 0 pins the header to the scroller's upper edge at y 100, so it is drawn over y 100 to
  // 120.
  header.raro().sticky.emplace().top = 0.0f;
  // The wheel handler is there only to put the header on the scroll chain; the test never calls
  // it.
  header.raro().on_wheel = share<std::optional<int>(float, float)>([](float, float) { return std::nullopt; });
  const Frame f(kids(at(0, 0, 400, 400), kids(clipping(at(0, 100, 200, 300)), std::move(header))));
  // Layout positions are absolute: the scroller's 100 plus the header's −40 gives 60. The check
  // makes sure the drawn and the laid-out place really differ before the points are tried.
  ASSERT_EQ(f.layout.get(f.m.nodes[2].layout_node)->y, 60);
  EXPECT_EQ(hit_test_click(f.m.nodes, f.layout, 10, 110), Found(2));
  EXPECT_EQ(hit_test_click(f.m.nodes, f.layout, 10, 70), Found()) << "its layout place is clipped away";
  // The scroller itself has no scroll handler in this tree, so the chain holds the header alone.
  EXPECT_EQ(hit_test_scroll_chain(f.m.nodes, f.layout, 10, 110), (std::vector<std::size_t>{2}));
}

TEST(Focus, OrderSkipsUnlaidNodesAndKeepsDuplicates) {
  auto keyed = [](std::uint64_t k) {
    V v = at(0, 0, 10, 10);
    v.raro().focus_key = k;
    return v;
  };
  // Nodes 1 to 3 carry the keys 1, 2 and 1, and node 4 has none. Removing node 2 from the layout
  // drops key 2, while the repeated key 1 is listed twice.
  const Frame f(kids(at(0, 0, 400, 400), keyed(1), keyed(2), keyed(1), at(0, 0, 5, 5)));
  EXPECT_EQ(focus_order(f.m.nodes, f.without(2)), (std::vector<std::uint64_t>{1, 1}));
}

TEST(Focus, NextFocus) {
  const std::vector<std::uint64_t> abc = {10, 20, 30};
  // An empty order gives no focus, even when a current key is passed.
  EXPECT_EQ(next_focus({}, 10, false), std::nullopt);
  // Stepping wraps at both ends: 30 goes forward to 10, and 10 goes back to 30. A current key that
  // is not in the list, or none at all, starts at the first key going forward and at the last
  // going back.
  const std::vector<std::tuple<std::optional<std::uint64_t>, bool, std::uint64_t>> rows = {
      {30, false, 10}, {10, true, 30}, {20, false, 30}, {20, true, 10},
      {99, false, 10}, {99, true, 30}, {std::nullopt, false, 10}, {std::nullopt, true, 30},
  };
  for (const auto& [current, back, want] : rows) EXPECT_EQ(next_focus(abc, current, back), want);
}

TEST(Scroll, ClampRest) {
  // The rest is held between 0 and the offered delta, whatever the sign. A rest of 80 out of 50
  // becomes 50, and −10 out of 50 becomes 0, so a handler can neither enlarge the delta nor turn
  // it round.
  const std::vector<std::array<float, 3>> rows = {{80, 50, 50}, {-10, 50, 0}, {-80, -50, -50}, {10, -50, 0}, {20, 50, 20}};
  for (const auto& [r, d, want] : rows) EXPECT_EQ(clamp_rest(r, d), want) << r << " for " << d;
}

// An outer list holding an inner one; each records what it was offered and
// answers with its scripted rest and message.
struct Lists {
  std::vector<std::array<float, 2>> inner_offered, outer_offered;
  // A message followed by the unconsumed x and y. The default sends nothing and leaves nothing
  // over.
  std::tuple<std::optional<int>, float, float> inner_answer{std::nullopt, 0, 0};
  std::optional<int> wheel_answer;
  // Chooses which of the two handler kinds the inner node gets, and with it whether inner_answer
  // or wheel_answer is used.
  bool inner_is_wheel = false;

  // The handlers capture this object's address, so it must stay alive and in place for as long as
  // the frame's handlers may be called.
  Frame frame() {
    V outer = at(0, 0, 200, 200);
    outer.raro().on_scroll = share<std::tuple<std::optional<int>, float, float>(float, float)>([this](float dx, float dy) {
      outer_offered.push_back({dx, dy});
      // The outer list takes whatever reaches it and answers 2, so a 2 among the messages proves
      // that the walk got that far.
      return std::tuple<std::optional<int>, float, float>{2, 0, 0};
    });
    V inner = at(10, 10, 100, 100);
    if (inner_is_wheel) {
      inner.raro().on_wheel = share<std::optional<int>(float, float)>([this](float dx, float dy) {
        inner_offered.push_back({dx, dy});
        // A plain wheel handler returns a message or nothing and has no way to report a partial
        // rest.
        return wheel_answer;
      });
    } else {
      inner.raro().on_scroll = share<std::tuple<std::optional<int>, float, float>(float, float)>([this](float dx, float dy) {
        inner_offered.push_back({dx, dy});
        return inner_answer;
      });
    }
    return Frame(kids(at(0, 0, 400, 400), kids(std::move(outer), std::move(inner))));
  }
  std::vector<int> wheel(float dx, float dy) {
    const Frame f = frame();
    // Point (50, 50) lies in both lists, since the inner one spans 10 to 110 on each axis, so both
    // are on the chain.
    const auto chain = hit_test_scroll_chain(f.m.nodes, f.layout, 50, 50);
    EXPECT_EQ(chain, (std::vector<std::size_t>{2, 1})) << "innermost first";
    return consume_scroll_chain(f.m.nodes, chain, dx, dy);
  }
};

TEST(Scroll, InnerTakesPartOuterGetsTheRest) {
  Lists l;
  // Of the 50 offered, the inner list uses 30 and leaves 20, which is exactly what the outer list
  // must be offered.
  l.inner_answer = {1, 0, 20};
  EXPECT_EQ(l.wheel(0, 50), (std::vector<int>{1, 2})) << "messages in the order produced";
  EXPECT_EQ(l.outer_offered, (std::vector<std::array<float, 2>>{{0, 20}}));
}

TEST(Scroll, ReversedRestStopsTheWalk) {
  Lists l;
  // A rest of −10 out of 50 is clamped to 0, so nothing is left to offer and the outer list is not
  // called.
  l.inner_answer = {std::nullopt, 0, -10};
  EXPECT_TRUE(l.wheel(0, 50).empty());
  EXPECT_EQ(l.inner_offered.size(), 1u);
  EXPECT_TRUE(l.outer_offered.empty());
}

TEST(Scroll, PlainWheelHandler) {
  Lists taken;
  taken.inner_is_wheel = true;
  taken.wheel_answer = 7;
  EXPECT_EQ(taken.wheel(0, 50), (std::vector<int>{7}));
  EXPECT_TRUE(taken.outer_offered.empty()) << "a message ends the chain";

  Lists passed;
  passed.inner_is_wheel = true;
  // With no answer set, the inner handler returns no message. Both axes then pass on whole, and
  // the outer list replies with 2.
  EXPECT_EQ(passed.wheel(3, 50), (std::vector<int>{2}));
  EXPECT_EQ(passed.outer_offered, (std::vector<std::array<float, 2>>{{3, 50}})) << "rests unchanged";
}

// What is left for the application: the inner handler's rest when it alone
// is under the point, nothing once a plain wheel handler answers.
TEST(Scroll, TheRestLeftAfterTheChain) {
  Lists l;
  l.inner_answer = {1, 0.5f, 20};
  const Frame f = l.frame();
  // The chain is written by hand with the inner node only, so the outer list cannot absorb the
  // rest being checked.
  const auto only_inner = std::vector<std::size_t>{2};
  const auto r = consume_scroll_chain_rest(f.m.nodes, only_inner, 2, 50);
  EXPECT_EQ(r.messages, (std::vector<int>{1}));
  EXPECT_EQ(r.rest_x, 0.5f);
  EXPECT_EQ(r.rest_y, 20.0f);

  Lists wheel;
  wheel.inner_is_wheel = true;
  wheel.wheel_answer = 7;
  const Frame g = wheel.frame();
  const auto taken = consume_scroll_chain_rest(g.m.nodes, only_inner, 3, 50);
  EXPECT_EQ(taken.messages, (std::vector<int>{7}));
  // A message from a plain wheel handler uses up the whole delta on both axes, here 3 and 50.
  EXPECT_EQ(taken.rest_x, 0.0f);
  EXPECT_EQ(taken.rest_y, 0.0f);
}

TEST(Scroll, TinyDeltasCallNothing) {
  Lists l;
  // Both handlers are on the chain, yet a delta this small on both axes is dropped before either
  // one is called.
  EXPECT_TRUE(l.wheel(1e-5f, -1e-5f).empty());
  EXPECT_TRUE(l.inner_offered.empty());
  EXPECT_TRUE(l.outer_offered.empty());
}

}  // namespace
}  // namespace fendrix_compositor::render::hit
