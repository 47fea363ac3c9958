// What the AT-SPI2 back end makes of malformed updates: always a tree.
#include <gtest/gtest.h>

#include "atspi/served.hpp"

namespace {

using namespace platform_accessibility;
using atspi::Served;

struct Shape {
  const char* name;
  std::vector<std::pair<NodeId, std::vector<NodeId>>> nodes;  // id and its children
  NodeId root;
  // id → (parent or 0 for none, served children)
  std::vector<std::tuple<NodeId, NodeId, std::vector<NodeId>>> expected;
};

TEST(Served, AlwaysATree) {
  const std::vector<Shape> shapes = {
      {"dangling child left out", {{1, {2, 99, 3}}, {2, {}}, {3, {}}}, 1, {{1, 0, {2, 3}}, {2, 1, {}}, {3, 1, {}}}},
      {"a child claimed twice stays with the first parent",
       {{1, {2, 3}}, {2, {4}}, {3, {4}}, {4, {}}}, 1,
       {{2, 1, {4}}, {3, 1, {}}, {4, 2, {}}}},
      {"a cycle back to the window is cut", {{1, {2}}, {2, {1, 2}}}, 1, {{1, 0, {2}}, {2, 1, {}}}},
      {"a repeated id keeps its first node", {{1, {2}}, {2, {}}, {1, {}}}, 1, {{1, 0, {2}}, {2, 1, {}}}},
      {"unreachable nodes are served unattached", {{1, {}}, {5, {6}}, {6, {5}}}, 1, {{5, 0, {}}, {6, 0, {}}}},
  };
  for (const Shape& s : shapes) {
    TreeUpdate u;
    for (const auto& [id, kids] : s.nodes) u.nodes.push_back({id, Node{.children = kids}});
    u.tree.root = s.root;
    const Served served(u, {});
    for (const auto& [id, parent, kids] : s.expected) {
      const auto* e = served.find(id);
      ASSERT_TRUE(e) << s.name;
      EXPECT_EQ(e->parent.value_or(0), parent) << s.name << ", node " << id;
      EXPECT_EQ(e->children, kids) << s.name << ", node " << id;
      for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(served.find(kids[i])->index_in_parent, int(i)) << s.name;
    }
  }
}

TEST(Served, PathsNameOneObjectEach) {
  EXPECT_EQ(atspi::node_path(1000), "/org/a11y/atspi/accessible/1000");
  EXPECT_TRUE(atspi::parse_path("/org/a11y/atspi/accessible/root")->root);
  EXPECT_EQ(atspi::parse_path("/org/a11y/atspi/accessible/18446744073709551615")->id, 18446744073709551615ull);
  for (const char* bad : {"/org/a11y/atspi/accessible", "/org/a11y/atspi/accessible/", "/org/a11y/atspi/accessible/01",
                          "/org/a11y/atspi/accessible/-1", "/org/a11y/atspi/accessible/1/2",
                          "/org/a11y/atspi/accessible/18446744073709551616", "/org/a11y/atspi/accessibleX/1"})
    EXPECT_FALSE(atspi::parse_path(bad)) << bad;
}

}  // namespace
