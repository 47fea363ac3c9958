#pragma once
// Stable ordering of indices by an f32 key in which NaN compares equal to
// everything (internal). A comparator with NaN is no strict weak order, so
// std::stable_sort may not be given one; a guarded insertion sort is stable,
// safe with any comparator, and agrees with every stable sort on NaN-free keys.
// The lists ordered here are a layer's glyphs (dozens).

#include <cstddef>
#include <vector>

namespace velmor_render::math::detail {

template <class Key>
void stable_order(std::vector<std::size_t>& indices, Key key) {
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const std::size_t moving = indices[i];
    const float k = key(moving);
    std::size_t j = i;
    while (j > 0 && k < key(indices[j - 1])) {
      indices[j] = indices[j - 1];
      --j;
    }
    indices[j] = moving;
  }
}

}  // namespace velmor_render::math::detail
