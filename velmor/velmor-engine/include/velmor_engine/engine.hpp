#pragma once
// velmor_engine — the one door from a stored chart record to a render model.
//
//   compose(chart, minutes, requests)                 default options
//   compose_with_options(chart, minutes, requests, o)
//   compute(chart)                                    offset 0, no requests
//   compute_at_offset(chart, minutes)                 no requests
//   compute_with_transits_at_now(chart, minutes)      the single request TransitNow
//   compute_transit_chart, compute_progression_chart,
//   compute_planetary_return_chart                    derived moments (moments.hpp)
//   rectificar(chart, events, statements, minutes, key)
//                                                     the birth-time search (rectify.hpp)
//
// The offset is a signed count of minutes added to the birth moment. Every
// call may run on any thread, keeps no reference to its arguments, and
// returns either the finished model or the first EngineError (never a
// partial model). The only shared state is the sky session and the natal
// cache (natal_cache.hpp, bridge/compute.hpp).

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

#include "velmor_engine/error.hpp"
#include "velmor_engine/moments.hpp"
#include "velmor_engine/rectify.hpp"
#include "velmor_engine/request.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_engine {

using ComposeResult = std::expected<velmor_render::RenderModel, EngineError>;

ComposeResult compose(const velmor_model::Chart& chart, std::int64_t offset_minutes,
                      std::span<const PipelineRequest> requests);
ComposeResult compose_with_options(const velmor_model::Chart& chart, std::int64_t offset_minutes,
                                   std::span<const PipelineRequest> requests, const ComposeOptions& options);
ComposeResult compute(const velmor_model::Chart& chart);
ComposeResult compute_at_offset(const velmor_model::Chart& chart, std::int64_t offset_minutes);
ComposeResult compute_with_transits_at_now(const velmor_model::Chart& chart, std::int64_t offset_minutes);

// Hundreds of chart computations (about 360 for the panel's 120 minutes,
// seconds of work): never call it on the UI thread. The panel starts it on a
// background thread through the runtime's handle and posts the finished
// result back to update as a message.
std::expected<Rectificacion, EngineError> rectificar(const velmor_model::Chart& chart,
                                                    std::span<const EventoConocido> events,
                                                    std::span<const velmor_corpus::semantica::Afirmacion> statements,
                                                    std::int64_t window_minutes, std::string_view key);

}  // namespace velmor_engine
