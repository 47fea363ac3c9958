#pragma once
// velmor_engine::bridge::compute — from a stored chart record to the library's
// inputs, the shared sky session and the (cached) natal chart; and the
// composition pipeline built on them.
//
//   NatalInputs                       configuration, shared natal chart, observer place
//   QuesselInputs                     birth data, configuration, observer place
//   build_quessel_inputs(chart, s)    validated record at an offset in seconds → inputs
//   session()                         the process-wide sky session (cell SESSION),
//                                     opened without kernels on first use
//   compute_natal_chart(chart, s)     inputs, then the cache, then the computation
//   compose(chart, minutes, requests, options)   the render model of one chart
//
// Failure texts (all EngineError::Quessel but the first):
//   validation                 Model with the record's ModelError
//   "mes fuera de u8: {}", "día fuera de u8: {}", "hora fuera de u8: {}",
//   "minuto fuera de u8: {}"   the first of month, day, hour, minute above 255
//   "Instant::from_civil_local: {:?}"   the civil time the sky library refused
//   "EphemerisSession::open: {:?}"      nothing stored; the next call tries again
//   "NatalChart::compute: {:?}"         nothing cached
//
// SESSION invariants: filled at most once and never replaced; a failed open
// leaves it empty; two threads that find it empty may both open, and the
// later one's session is dropped.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "velmor_astrology/birth_data.hpp"
#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/chart_config.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_engine/request.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_engine {

struct NatalInputs {
  velmor_astrology::chart_config::ChartConfig config;
  std::shared_ptr<const velmor_astrology::chart::NatalChart> chart;  // shared with the cache
  velmor_sky::session::Observer place;  // latitude, longitude [rad], altitude [m]
};

}  // namespace velmor_engine

namespace velmor_engine::bridge::compute {

struct QuesselInputs {
  velmor_astrology::birth_data::BirthData birth;
  velmor_astrology::chart_config::ChartConfig config;
  velmor_sky::session::Observer place;
};

// offset_seconds moves the birth moment later when positive.
std::expected<QuesselInputs, EngineError> build_quessel_inputs(const velmor_model::Chart& chart,
                                                               std::int64_t offset_seconds);

std::expected<std::reference_wrapper<const velmor_sky::session::EphemerisSession>, EngineError> session();

std::expected<NatalInputs, EngineError> compute_natal_chart(const velmor_model::Chart& chart,
                                                            std::int64_t offset_seconds);

// The whole pipeline: natal chart (offset in minutes, × 60), orb table,
// aspects filtered by the options, natal model, dignities, aspect table,
// harmonic, one overlay per request in order, elapsed time. The first error
// is returned and no partial model survives.
std::expected<velmor_render::RenderModel, EngineError> compose(const velmor_model::Chart& chart,
                                                               std::int64_t offset_minutes,
                                                               std::span<const PipelineRequest> requests,
                                                               const ComposeOptions& options);

}  // namespace velmor_engine::bridge::compute
