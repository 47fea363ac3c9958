// Labels, accessible children and click targets of mounted frames.

#include "fendrix_compositor/accesible.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cuadro_fijo.hpp"

namespace fendrix_compositor::accesible {
namespace {

using cuadro_fijo::kids;
using cuadro_fijo::V;
using Nodes = std::vector<render::montaje::MountedNode<int>>;

// The nodes are returned in depth-first order with the root at 0, which the indices in the tests
// rely on.
Nodes mounted(V root) {
  fendrix_layout::LayoutTree tree;
  return render::montaje::mount(tree, std::move(root)).nodes;
}
V with_role(V v, Role r) { return std::move(v).role(r); }
V hidden(V v) {
  // emplace replaces semantics set earlier, so a role has to be given after this call.
  v.semantics.emplace().hidden = true;
  return v;
}

TEST(Accesible, Labels) {
  // Static, so the builders below can use it without a capture.
  static const Color ink{0, 0, 0, 1};
  const std::vector<std::tuple<std::string, std::function<V()>, std::optional<std::string>>> rows = {
      {"no semantics, no text, a tooltip", [] { return V{}.tooltip("ayuda"); }, std::nullopt},
      {"no semantics, text", [] { return V{}.with_text("texto", 12, ink).tooltip("ayuda"); }, "texto"},
      {"semantics, only a tooltip", [] { return with_role(V{}, Role::Button).tooltip("ayuda"); }, "ayuda"},
      {"a label and a text", [] { return V{}.aria_label("etiqueta").with_text("texto", 12, ink); }, "etiqueta"},
      {"an empty label", [] { return V{}.aria_label("").with_text("texto", 12, ink); }, ""},
      {"semantics, an empty text", [] { return with_role(V{}, Role::Label).with_text("", 12, ink).tooltip("ayuda"); }, ""},
      {"semantics, nothing", [] { return with_role(V{}, Role::Label); }, std::nullopt},
  };
  // An aria label wins over the text, and the text over the tooltip, which counts just when the
  // node has semantics. An empty label or text still counts as present: it gives "" and not
  // nullopt.
  for (const auto& [what, build, want] : rows) EXPECT_EQ(etiqueta(mounted(build())[0]), want) << what;
}

TEST(Accesible, HiddenChildrenGoWithTheirSubtrees) {
  // 0 root; 1 A hidden with child 2; 3 B without semantics with child 4; 5 C generic.
  const Nodes n = mounted(kids(V{}, kids(hidden(V{}), V{}), kids(V{}, V{}), with_role(V{}, Role::Generic)));
  // Node 1 is hidden and takes node 2 with it. Node 3 stays in the list despite having no
  // semantics, and its child 4 is not lifted to the root.
  EXPECT_EQ(direct_children(n, 0), (std::vector<std::size_t>{3, 5}));
  EXPECT_EQ(direct_children(n, 3), (std::vector<std::size_t>{4}));
}

TEST(Accesible, ClickTargets) {
  // A builder for each case, because mounting consumes the tree it is given.
  auto click = [] { return V{}.with_on_click(1); };
  auto at_click = [] { return V{}.on_click_at([](float, float, float, float) { return 2; }); };
  // A click of its own makes a node a target. A row without one becomes a target through exactly
  // one clickable descendant without a role: two are ambiguous, and a clickable button does not
  // count, though a plain click beneath a button does. Children do not help a node that has no
  // role.
  const std::vector<std::tuple<std::string, std::function<V()>, bool>> rows = {
      {"own click", [&] { return click(); }, true},
      {"own click_at", [&] { return at_click(); }, true},
      {"plain without click", [] { return kids(V{}, V{}.with_on_click(1)); }, false},
      {"row, one plain clickable grandchild", [&] { return kids(with_role(V{}, Role::Row), kids(V{}, at_click())); }, true},
      {"row, two", [&] { return kids(with_role(V{}, Role::Row), kids(V{}, click()), click()); }, false},
      {"row, a clickable button", [&] { return kids(with_role(V{}, Role::Row), with_role(click(), Role::Button)); }, false},
      {"row, a plain click under a button",
       [&] { return kids(with_role(V{}, Role::Row), kids(with_role(V{}, Role::Button), click())); }, true},
      {"row, only on_click_screen",
       [] { return kids(with_role(V{}, Role::Row), V{}.on_click_screen([](float, float, float, float) { return 3; })); },
       true},
      {"only on_click_screen", [] { return V{}.on_click_screen([](float, float, float, float) { return 3; }); }, true},
      {"only a drag", [] { return V{}.draggable([](fendrix_compositor::DragPhase, float, float) { return 4; }); }, false},
  };
  for (const auto& [what, build, want] : rows) EXPECT_EQ(click_target(mounted(build()), 0), want) << what;
  // This tree has the single node 0, so index 1 must be refused rather than read.
  EXPECT_FALSE(click_target(mounted(click()), 1)) << "past the end";
}

}  // namespace
}  // namespace fendrix_compositor::accesible
