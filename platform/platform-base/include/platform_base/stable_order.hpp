#pragma once
// Stable in-place ordering under a comparator that need not be a strict weak
// order. Orders by f32 weights in which NaN compares equal to everything are
// no strict weak order, so std::stable_sort may not be given them; a guarded
// insertion sort may, and agrees with every stable sort where the comparator
// is one. Quadratic: meant for short lists (profiles, facts, table rows).

#include <cstddef>
#include <span>
#include <utility>

namespace platform_base {

// `before(a, b)`: a must come before b. Entries that neither must precede
// keep their order.
template <class T, class Before>
void stable_insertion_sort(std::span<T> items, Before before) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!before(items[i], items[i - 1])) continue;
    T moving = std::move(items[i]);
    std::size_t j = i;
    while (j > 0 && before(moving, items[j - 1])) {
      items[j] = std::move(items[j - 1]);
      --j;
    }
    items[j] = std::move(moving);
  }
}

}  // namespace platform_base
