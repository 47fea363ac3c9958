// Which nodes of the navigation tree are shown, by the expanded keys.

#include "velmor_app_fendrix/chrome/nav.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nav_visibles_prueba {

namespace lib = velmor_app_fendrix::library;
namespace vm = velmor_app_fendrix::model;

lib::NavNode nodo(std::string key, std::optional<std::string> parent) {
  lib::NavNode n;
  n.key = std::move(key);
  n.label = n.key;
  n.parent = std::move(parent);
  return n;
}

std::vector<std::string> claves(const vm::Model& m) {
  std::vector<std::string> out;
  for (const lib::NavNode& n : velmor_app_fendrix::chrome::nav::visible_nav_nodes(m)) out.push_back(n.key);
  return out;
}

TEST(NavVisibles, ByTheExpandedKeys) {
  vm::Model m;
  // g:a › c:b › h:c; h:d under a key that names no node; g:e a second root;
  // x and y each other's parent.
  m.nav = {nodo("g:a", {}),         nodo("c:b", "g:a"), nodo("h:c", "c:b"), nodo("h:d", "g:ido"),
           nodo("g:e", {}),         nodo("g:x", "g:y"), nodo("g:y", "g:x")};
  struct Caso {
    std::set<std::string> expandidas;
    std::vector<std::string> visibles;
  };
  for (const Caso& c : std::vector<Caso>{
           {{}, {"g:a", "g:e"}},
           {{"g:a"}, {"g:a", "c:b", "g:e"}},
           {{"g:a", "c:b"}, {"g:a", "c:b", "h:c", "g:e"}},
           {{"c:b"}, {"g:a", "g:e"}},  // its parent is collapsed
           {{"g:ido"}, {"g:a", "h:d", "g:e"}},
           {{"g:x", "g:y"}, {"g:a", "g:e"}},  // a loop never reaches a root
       }) {
    m.expanded = c.expandidas;
    EXPECT_EQ(claves(m), c.visibles) << ::testing::PrintToString(c.expandidas);
  }
  m.expanded = {"g:a"};
  const auto v = velmor_app_fendrix::chrome::nav::visible_nav_nodes(m);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(&v[1].get(), &m.nav[1]);  // references into the model's list

  m.nav.clear();
  EXPECT_TRUE(velmor_app_fendrix::chrome::nav::visible_nav_nodes(m).empty());
}

}  // namespace nav_visibles_prueba
