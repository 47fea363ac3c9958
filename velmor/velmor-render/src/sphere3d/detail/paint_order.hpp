#pragma once
// The painter's order of a depth-keyed list (internal): a stable ascending
// sort by key, the keys then dropped.
//
// A NaN key compares equal to every key, so the comparison is no strict weak
// order and std::stable_sort may not be given it. A bottom-up merge sort never
// relies on transitivity: each merge takes from the right run only when its
// key is strictly less, so equal keys keep push order, NaN-free keys come out
// ascending, and NaN keys only change where they land, never crash the sort.
// About two thousand commands per sphere: n log n moves of indices.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::detail {

inline std::vector<draw::DrawCommand> paint_order(DepthList list) {
  const std::size_t n = list.size();
  std::vector<std::size_t> from(n), to(n);
  std::iota(from.begin(), from.end(), std::size_t{0});
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = list[from[j]].first < list[from[i]].first ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    std::swap(from, to);
  }
  std::vector<draw::DrawCommand> out;
  out.reserve(n);
  for (const std::size_t i : from) out.push_back(std::move(list[i].second));
  return out;
}

}  // namespace velmor_render::sphere3d::detail
