#pragma once
// Stable in-place ordering under a comparator that need not be a strict weak
// order (internal). The analysis orders by f32 weights and orbs in which NaN
// compares equal to everything; std::stable_sort may not be given such a
// comparator, a guarded insertion sort may. The lists are a chart's facts,
// configurations and controls: tens, at most a few hundred, entries.

#include <span>
#include <vector>

#include "platform_base/stable_order.hpp"

namespace velmor_render::estructura::detail {

// `antes(a, b)`: a must come before b. Equal entries keep their order.
template <class T, class Antes>
void orden_estable(std::vector<T>& items, Antes antes) {
  platform_base::stable_insertion_sort(std::span<T>(items), antes);
}

}  // namespace velmor_render::estructura::detail
