/*
 * Builds the host's teeth from two lists of dock items and checks whether a list of ids still
 * matches such lists. An item's enum value is both its index into the icon and label tables and
 * its tooth's id. Left items come before right ones in both the building and the comparison, so
 * that order has to change in both together.
 */
#include "velmor_app_fendrix/dientes.hpp"

#include <cstddef>
#include <string>

namespace velmor_app_fendrix {

drun_host::HostedTooth dock_item_tooth(model::DockItem item) {
  const auto i = static_cast<std::size_t>(item);
  return drun_host::HostedTooth::create(model::kDockItemIcon[i], std::string(model::kDockItemLabel[i]),
                                        static_cast<std::uint32_t>(item));
}

std::vector<drun_host::HostedTooth> hosted_teeth(std::span<const model::DockItem> left,
                                                 std::span<const model::DockItem> right) {
  std::vector<drun_host::HostedTooth> out;
  out.reserve(left.size() + right.size());
  for (const model::DockItem d : left) out.push_back(dock_item_tooth(d));
  for (const model::DockItem d : right) out.push_back(dock_item_tooth(d));
  return out;
}

bool same_teeth(std::span<const std::uint32_t> ids, std::span<const model::DockItem> left,
                std::span<const model::DockItem> right) {
  // std::equal below has no end for ids, so the sizes must agree first: 2 left and 3 right items
  // need 5 ids, the right ones starting at ids[2].
  if (ids.size() != left.size() + right.size()) return false;
  const auto igual = [](model::DockItem d, std::uint32_t id) { return id == static_cast<std::uint32_t>(d); };
  return std::equal(left.begin(), left.end(), ids.begin(), igual) &&
         std::equal(right.begin(), right.end(), ids.begin() + static_cast<std::ptrdiff_t>(left.size()), igual);
}

}  // namespace velmor_app_fendrix
