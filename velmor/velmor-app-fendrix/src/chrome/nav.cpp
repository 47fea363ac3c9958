#include "velmor_app_fendrix/chrome/nav.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

namespace velmor_app_fendrix::chrome::nav {

std::vector<std::reference_wrapper<const library::NavNode>> visible_nav_nodes(const model::Model& m) {
  std::unordered_map<std::string_view, const library::NavNode*> por_clave;
  por_clave.reserve(m.nav.size());
  for (const library::NavNode& n : m.nav) por_clave.emplace(n.key, &n);

  // A chain that loops back on itself never reaches a root; the walk stops
  // after as many steps as there are nodes and hides the node.
  const auto visible = [&](const library::NavNode& n) {
    const std::string* padre = n.parent ? &*n.parent : nullptr;
    for (std::size_t pasos = 0; padre != nullptr && pasos <= m.nav.size(); ++pasos) {
      if (!m.expanded.contains(*padre)) return false;
      const auto it = por_clave.find(*padre);
      if (it == por_clave.end() || !it->second->parent) return true;
      padre = &*it->second->parent;
    }
    return padre == nullptr;
  };

  std::vector<std::reference_wrapper<const library::NavNode>> out;
  out.reserve(m.nav.size());
  for (const library::NavNode& n : m.nav)
    if (visible(n)) out.emplace_back(n);
  return out;
}

}  // namespace velmor_app_fendrix::chrome::nav
