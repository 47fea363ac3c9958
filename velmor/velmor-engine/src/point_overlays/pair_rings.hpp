#pragma once
// Where the synastry overlay draws (internal): beside the natal wheel like a
// return chart, its lines a little stronger than the time overlays'.

#include "time_overlays/second_chart.hpp"

namespace velmor_engine::bridge::overlays::detail {

inline constexpr SecondChartRings kSynastryRings{"synastry", 10, 0.82f, velmor_render::LayerKind::Outer, true, 11,
                                                 0.85f};

}  // namespace velmor_engine::bridge::overlays::detail
