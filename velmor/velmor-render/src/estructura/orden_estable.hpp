#pragma once
// Stable in-place ordering under a comparator that need not be a strict weak
// order (internal). The analysis orders by f32 weights and orbs in which NaN
// compares equal to everything; std::stable_sort may not be given such a
// comparator, a guarded insertion sort may. The lists are a chart's facts,
// configurations and controls: tens, at most a few hundred, entries.

#include <cstddef>
#include <utility>
#include <vector>

namespace velmor_render::estructura::detail {

// `antes(a, b)`: a must come before b. Equal entries keep their order.
template <class T, class Antes>
void orden_estable(std::vector<T>& items, Antes antes) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!antes(items[i], items[i - 1])) continue;
    T moving = std::move(items[i]);
    std::size_t j = i;
    while (j > 0 && antes(moving, items[j - 1])) {
      items[j] = std::move(items[j - 1]);
      --j;
    }
    items[j] = std::move(moving);
  }
}

}  // namespace velmor_render::estructura::detail
