#pragma once
// What every MapData a reader builds keeps, whatever its input: index lists as
// long as their element lists and pointing at features, the vertex budget,
// and the label and field limits.

#include <gtest/gtest.h>

#include <cstddef>

#include "kirvan_geo_core/tipos.hpp"

namespace map_invariants {

inline void expect_kept(const kirvan_geo_core::tipos::MapData& m, std::size_t budget) {
  ASSERT_EQ(m.point_feature.size(), m.points.size());
  ASSERT_EQ(m.line_feature.size(), m.lines.size());
  ASSERT_EQ(m.polygon_feature.size(), m.polygons.size());
  for (const auto* list : {&m.point_feature, &m.line_feature, &m.polygon_feature}) {
    for (std::size_t i : *list) ASSERT_LT(i, m.features.size());
  }
  EXPECT_LE(m.vertex_count(), budget);
  EXPECT_LE(m.labels.size(), 200u);
  for (const auto& f : m.features) EXPECT_LE(f.fields.size(), 80u);
}

}  // namespace map_invariants
