/*
 * Forwards the engine's public calls to the bridge's composition and to the rectification module.
 * The shorter compute forms go through compose, filling in a zero offset, an empty request list or
 * a single transit request, and compose adds default options before calling the bridge. No state
 * is kept here, and results and errors are handed back unchanged.
 */
#include "velmor_engine/engine.hpp"

#include "velmor_engine/bridge/compute.hpp"

namespace velmor_engine {

ComposeResult compose(const velmor_model::Chart& chart, std::int64_t offset_minutes,
                      std::span<const PipelineRequest> requests) {
  return bridge::compute::compose(chart, offset_minutes, requests, ComposeOptions{});
}

ComposeResult compose_with_options(const velmor_model::Chart& chart, std::int64_t offset_minutes,
                                   std::span<const PipelineRequest> requests, const ComposeOptions& options) {
  return bridge::compute::compose(chart, offset_minutes, requests, options);
}

ComposeResult compute(const velmor_model::Chart& chart) { return compose(chart, 0, {}); }

ComposeResult compute_at_offset(const velmor_model::Chart& chart, std::int64_t offset_minutes) {
  return compose(chart, offset_minutes, {});
}

ComposeResult compute_with_transits_at_now(const velmor_model::Chart& chart, std::int64_t offset_minutes) {
  const PipelineRequest transit{PipelineRequest::TransitNow{}};
  // The span borrows the local request, which stays alive until the call has returned.
  return compose(chart, offset_minutes, std::span(&transit, 1));
}

std::expected<Rectificacion, EngineError> rectificar(const velmor_model::Chart& chart,
                                                    std::span<const EventoConocido> events,
                                                    std::span<const velmor_corpus::semantica::Afirmacion> statements,
                                                    std::int64_t window_minutes, std::string_view key) {
  return rectify::rectificar(chart, events, statements, window_minutes, key);
}

}  // namespace velmor_engine
