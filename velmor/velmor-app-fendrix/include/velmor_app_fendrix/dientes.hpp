#pragma once
// velmor_app_fendrix — the dock items as the ecosystem's application host
// shows them ("hosted teeth"), when the dock is delegated to it.
//
//   dock_item_tooth(item)      number = the item's value, icon and label from
//                              the item's row (kDockItemIcon, kDockItemLabel),
//                              new copies of the texts
//   hosted_teeth(left, right)  the teeth of the left rail's items, then the
//                              right rail's, in list order
//   same_teeth(ids, left, right)
//                              whether `ids` are the numbers of those teeth,
//                              in that order; builds nothing
//   contains(list, x)          a linear scan of the one-byte values
//
// The host hears about a change of the rails' content or order only; the
// labels depend on the item alone, so a tooth is never relabelled.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "drun_host/messages.hpp"
#include "velmor_app_fendrix/model/vocabulario.hpp"

namespace velmor_app_fendrix {

drun_host::HostedTooth dock_item_tooth(model::DockItem item);
std::vector<drun_host::HostedTooth> hosted_teeth(std::span<const model::DockItem> left,
                                                 std::span<const model::DockItem> right);
bool same_teeth(std::span<const std::uint32_t> ids, std::span<const model::DockItem> left,
                std::span<const model::DockItem> right);

inline bool contains(std::span<const model::DockItem> list, model::DockItem x) {
  return std::find(list.begin(), list.end(), x) != list.end();
}
inline bool contains(std::span<const model::OverlayKind> list, model::OverlayKind x) {
  return std::find(list.begin(), list.end(), x) != list.end();
}

}  // namespace velmor_app_fendrix
