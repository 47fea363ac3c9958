#pragma once
// Which side of the Earth a continent's mean point is on (internal).

#include <optional>

#include "sphere3d/detail/vec_ops.hpp"

namespace velmor_render::sphere3d::detail {

// Night when there is a Sun and the mean point's dot product with its
// direction is zero or less: a point exactly on the terminator counts as
// night. Without a Sun every point is on the day side.
inline bool night_side(Vec3 mean_point, std::optional<Vec3> sun) {
  return sun.has_value() && dot(mean_point, *sun) <= 0.0f;
}

}  // namespace velmor_render::sphere3d::detail
