#pragma once
// velmor_app_fendrix::chrome::menu — the entries of the navigation tree's
// context menu, by the kind of the node it opened on. Update asks again when
// an entry is picked and runs that entry's action (update::apply_nav_act).
//
//   nav_ctx_entries(m, key)  group: new subgroup, new contact, —, rename, cut,
//                            paste here (only while something is cut), —,
//                            delete group; contact: new chart, —, rename, cut,
//                            —, delete contact; chart: duplicate, —, rename,
//                            —, delete chart; no node: new group
//
// A separator is an entry with an empty label and kNavActNinguna.

#include <string>
#include <string_view>
#include <vector>

#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::chrome::menu {

struct NavCtxItem {
  std::string label;
  bool enabled = true;
  bool destructive = false;
  model::NavAct act = model::kNavActNinguna;
  bool operator==(const NavCtxItem&) const = default;
};

std::vector<NavCtxItem> nav_ctx_entries(const model::Model& m, std::string_view key);

}  // namespace velmor_app_fendrix::chrome::menu
