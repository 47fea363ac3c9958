#pragma once
// velmor_app_fendrix::chrome::nav — the library's navigation tree.
//
//   visible_nav_nodes(m)   the nodes a reader of the tree sees, in the
//                          model's order, as references into m.nav: a root
//                          node always; any other one when every key on its
//                          chain of parents is expanded, the chain ending at a
//                          root or at a key that names no node (which must be
//                          expanded too). Valid while m.nav is unchanged

#include <functional>
#include <vector>

#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::chrome::nav {

std::vector<std::reference_wrapper<const library::NavNode>> visible_nav_nodes(const model::Model& m);

}  // namespace velmor_app_fendrix::chrome::nav
