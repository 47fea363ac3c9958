#pragma once
// One overlay request applied to a model (internal): the pipeline's step 10.
//
// Each request names an overlay key and a caption; its builder adds the
// layers and rows. The caption texts and the body check of the planetary
// return live here; the builders themselves belong to the overlay modules.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "velmor_engine/bridge/compute.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_engine::bridge::compute::detail {

struct OverlayEntry {
  std::string key;
  std::string label;
};

// 31,556,925.216 s: 365.24219 days of 86,400 s, the tropical year the
// transit-at-age request steps by.
inline constexpr double kSecondsPerYear = 31'556'925.216;

// "transit", "progression", "solar_arc", … by request.
std::string_view overlay_key(const PipelineRequest& request);

// The caption of a request's overlay. `count` is what the builder reports for
// lots and fixed stars and the model's Uranian groups; the other requests
// ignore it. A planetary return of an unknown body has no caption (none).
std::optional<std::string> overlay_label(const PipelineRequest& request, std::size_t count);

std::expected<OverlayEntry, EngineError> apply_request(const PipelineRequest& request, const velmor_model::Chart& chart,
                                                       const NatalInputs& natal, const ComposeOptions& options,
                                                       velmor_render::RenderModel& model);

}  // namespace velmor_engine::bridge::compute::detail
