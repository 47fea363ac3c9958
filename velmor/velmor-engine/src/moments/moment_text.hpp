#pragma once
// A moment as stored birth data (internal): the UTC moment written by the
// time library's ISO 8601 form and read back field by field.

#include <expected>
#include <string_view>

#include "velmor_engine/error.hpp"
#include "velmor_engine/request.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_sky/instant.hpp"

namespace velmor_engine::bridge::compute::detail {

// `unreadable` is the failure text, "{}" standing for the ISO text.
std::expected<ChartMoment, EngineError> moment_of(const velmor_model::Chart& chart,
                                                  const velmor_sky::instant::Instant& at,
                                                  std::string_view unreadable);

}  // namespace velmor_engine::bridge::compute::detail
