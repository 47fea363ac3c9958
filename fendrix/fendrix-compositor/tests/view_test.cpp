// The view node: defaults, the builders' rules, the census and ownership
// (no message or callable is ever copied while a tree is built).

#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_compositor/view.hpp"

namespace fendrix_compositor {
namespace {

// A message that counts its copies.
struct Msg {
  // Static, so the count is shared by all tests in the process; a test that checks it must reset
  // it first.
  static inline int copies = 0;
  int tag = 0;
  explicit Msg(int t) : tag(t) {}
  Msg(const Msg& o) : tag(o.tag) { ++copies; }
  // The defaulted move leaves the counter alone. It is noexcept because a growing vector may fall
  // back to copying elements whose move can throw.
  Msg(Msg&&) noexcept = default;
  Msg& operator=(const Msg& o) {
    tag = o.tag;
    ++copies;
    return *this;
  }
  Msg& operator=(Msg&&) noexcept = default;
};

// A closure that counts its copies.
struct Handler {
  static inline int copies = 0;
  Handler() = default;
  // Counts even though there is no state to copy, so any duplication of the callable shows up.
  Handler(const Handler&) { ++copies; }
  Handler(Handler&&) noexcept = default;
  // The fixed tag 7 lets a test recognise that this handler produced the message.
  Msg operator()(float, float, float, float) const { return Msg(7); }
};

using V = View<Msg>;
const Color kInk{0, 0, 0, 1};

// Setting text must not create the rare block. Reading through rare_or_default still yields a
// usable cursor value when the block is absent.
TEST(View, Defaults) {
  const V plain;
  EXPECT_FALSE(plain.rare);
  EXPECT_FALSE(plain.text);
  EXPECT_EQ(plain.style, fendrix_layout::Style{});
  const V t = V{}.with_text("Sol", 14, kInk);
  ASSERT_TRUE(t.text);
  EXPECT_EQ(t.text->weight, 400.0f);
  EXPECT_EQ(t.text->line_height, 1.2f);
  EXPECT_EQ(t.text->font_width, 100.0f);
  EXPECT_EQ(t.text->align, fendrix_text::TextAlign::Center);
  EXPECT_FALSE(t.text->max_lines);
  EXPECT_FALSE(t.rare);
  EXPECT_EQ(t.rare_or_default().cursor, kNoCursor);
}

TEST(View, BuilderRules) {
  // A limit of 0 is raised to 1 line, so asking for an ellipsis never removes the text entirely.
  V e0 = V{}.with_text("a", 12, kInk).ellipsis(0);
  EXPECT_EQ(e0.text->max_lines, std::optional<std::size_t>(1));
  EXPECT_TRUE(e0.text->ellipsis);
  V e3 = V{}.ellipsis(3);
  EXPECT_FALSE(e3.text) << "no text: unchanged";

  // Alpha is clamped to the range 0 to 1, but NaN passes through the clamp unchanged.
  EXPECT_EQ(V{}.with_alpha(1.7f).alpha, std::optional(1.0f));
  EXPECT_EQ(V{}.with_alpha(-0.2f).alpha, std::optional(0.0f));
  EXPECT_TRUE(std::isnan(*V{}.with_alpha(std::nanf("")).alpha));

  V again = V{}.with_text("a", 12, kInk).ellipsis(2).with_text("b", 12, kInk);
  EXPECT_FALSE(again.text->max_lines) << "text replaces the whole TextSpec";
  EXPECT_FALSE(again.text->ellipsis);

  // Both builders write to the same semantics record, so setting the role afterwards keeps the
  // label.
  V labelled = V{}.aria_label("Abrir").role(Role::Button);
  EXPECT_EQ(*labelled.semantics->label, "Abrir");
  EXPECT_EQ(labelled.semantics->role, Role::Button);
  V generic = V{}.aria_label("x");
  EXPECT_EQ(generic.semantics->role, Role::Generic);
  // An explicit false is stored as a present value, distinct from a view that never set the
  // checked state.
  V unchecked = V{}.aria_checked(false);
  EXPECT_EQ(unchecked.semantics->checked, std::optional(false));

  // Text, children and the click message live outside the rare block. The first rare property
  // creates it, leaving its other fields at their defaults.
  V common = V{}.with_text("a", 12, kInk).with_children({}).with_on_click(Msg(1));
  EXPECT_FALSE(common.rare);
  V tipped = std::move(common).tooltip("ayuda");
  ASSERT_TRUE(tipped.rare);
  EXPECT_EQ(tipped.rare->tooltip, std::optional<std::string>("ayuda"));
  EXPECT_FALSE(tipped.rare->border);
  EXPECT_FALSE(tipped.rare->on_click_at);
  EXPECT_EQ(tipped.rare->cursor, kNoCursor);
  EXPECT_EQ(tipped.rare->image_fit, kNoImageFit);

  // Repeated builders overwrite, so the last value wins both inside the rare block and outside it.
  V twice = V{}.cursor(Cursor::Pointer).cursor(Cursor::Text).with_on_click(Msg(1)).with_on_click(Msg(2));
  EXPECT_EQ(twice.rare->cursor, Cursor::Text);
  EXPECT_EQ(twice.on_click->tag, 2);
}

TEST(View, CensusCountsNodesAndRareBlocks) {
  std::vector<V> kids;
  kids.push_back(V{}.tooltip("a"));
  kids.push_back(V{});
  // The grandchildren are pushed one by one because the elements of an initializer list are const
  // and could only be copied into the vector.
  kids.push_back(V{}.with_children([] {
    std::vector<V> g;
    g.push_back(V{});
    g.push_back(V{}.cursor(Cursor::Pointer));
    g.push_back(V{});
    return g;
  }()));
  const V root = V{}.with_children(std::move(kids));
  std::uint64_t nodes = 0, rare = 0;
  censo_rec(root, nodes, rare);
  // One root, three children and three grandchildren make 7 nodes; only the tooltip and the cursor
  // create rare blocks, hence 2.
  EXPECT_EQ(nodes, 7u);
  EXPECT_EQ(rare, 2u);
}

// The counters are cleared first because other tests also use Msg. The 99 pushes make the vector
// reallocate, so the zero covers growth as well as the builders and the final move of the whole
// tree.
TEST(View, BuildingMovesMessagesAndCallables) {
  Msg::copies = 0;
  Handler::copies = 0;
  std::vector<V> kids;
  for (int i = 0; i < 99; ++i) {
    kids.push_back(V{}.with_text("n", 12, kInk).with_on_click(Msg(i)).on_click_at(Handler{}).on_pointer_enter(Msg(i)));
  }
  V root = V{}.with_children(std::move(kids)).with_on_click(Msg(-1));
  V moved = std::move(root);
  EXPECT_EQ(Msg::copies, 0);
  EXPECT_EQ(Handler::copies, 0);
  EXPECT_EQ(moved.children.size(), 99u);
  // Copying a shared callable only shares it.
  const auto shared = moved.children[3].rare->on_click_at;
  // Two owners: the view inside the tree and the local variable.
  EXPECT_EQ(shared.use_count(), 2);
  EXPECT_EQ(Handler::copies, 0);
  EXPECT_EQ((*shared)(0, 0, 1, 1)->tag, 7);
}

// Changing the original after the copy must not reach the copy: it keeps its one run ending at 2
// and its span ending at 4, although the source's runs are cleared and its span now ends at 1.
TEST(View, TextSpecClonesDeeply) {
  TextSpec t = TextSpec::of("hola", 12, kInk);
  t.runs.emplace();
  t.runs->push_back({0, 2, Color{1, 0, 0, 1}});
  t.spans.emplace();
  t.spans->push_back(fendrix_text::TextSpan{});
  t.spans->back().end = 4;
  TextSpec copy = t;
  t.runs->clear();
  t.spans->back().end = 1;
  ASSERT_EQ(copy.runs->size(), 1u);
  EXPECT_EQ(std::get<1>((*copy.runs)[0]), 2u);
  EXPECT_EQ((*copy.spans)[0].end, 4u);
}

}  // namespace
}  // namespace fendrix_compositor
