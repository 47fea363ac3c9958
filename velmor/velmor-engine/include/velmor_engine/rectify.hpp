#pragma once
// velmor_engine::rectify — the pieces of a birth-time search over candidate
// offsets.
//
//   EventoConocido                 a known event: the age in years it happened at
//   PuntoCurva                     (offset in seconds, error); lower is better
//   barrer(chart, events, naibod, first, last, step)
//                                  one point per offset: for each event the
//                                  smallest |age − timing| over the candidate's
//                                  primary directions (proportional pole, 0 … 100
//                                  years), capped at 20, summed
//   semantico_en(samples, t)       the value of the sample nearest t (first on a
//                                  tie), 0 with no samples
//   desacuerdos(chart, t, statements)   per statement about a house: 0 when the
//                                  candidate's house agrees, 1 when it says nothing,
//                                  2 when it disagrees; summed. A statement is
//                                  negative when its valence is 1 (adverse)
//   rectificar(chart, events, statements, minutes, key)   the whole search: coarse
//                                  minutes, statement samples every five minutes and
//                                  every minute near the provisional best, then
//                                  seconds within ±60 s when there are events
//   mejor_punto(curve)             the smallest error; equal or incomparable
//                                  errors go to the smaller |offset|, then to the
//                                  earlier point; none for an empty curve
//
// Each candidate chart goes through the natal cache; its error ends the sweep
// unchanged and no partial curve is returned. A step that is not positive is
// refused. A sweep computes one chart per point, so callers run it off the
// UI thread (a background thread that posts the finished curve back).

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "velmor_corpus/semantica.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_model/chart.hpp"

namespace velmor_engine {

struct EventoConocido {
  double edad = 0.0;  // years
};

struct PuntoCurva {
  std::int64_t segundos = 0;  // offset from the recorded birth time
  float error = 0.0f;

  bool operator==(const PuntoCurva&) const = default;
};

struct Rectificacion {
  std::vector<PuntoCurva> curva{};  // one point per minute of the window, ascending
  std::int64_t mejor_segundos = 0;
  float mejor_valor = 0.0f;
};

}  // namespace velmor_engine

namespace velmor_engine::rectify {

// Ptolemy's key only for exactly "ptolemy"; the window is at least 1 minute.
std::expected<Rectificacion, EngineError> rectificar(const velmor_model::Chart& chart,
                                                    std::span<const EventoConocido> events,
                                                    std::span<const velmor_corpus::semantica::Afirmacion> statements,
                                                    std::int64_t window_minutes, std::string_view key);

std::expected<float, EngineError> desacuerdos(const velmor_model::Chart& chart, std::int64_t offset,
                                              std::span<const velmor_corpus::semantica::Afirmacion> statements);


std::expected<std::vector<PuntoCurva>, EngineError> barrer(const velmor_model::Chart& chart,
                                                          std::span<const EventoConocido> events, bool naibod,
                                                          std::int64_t first, std::int64_t last, std::int64_t step);

float semantico_en(std::span<const PuntoCurva> samples, std::int64_t offset);

std::optional<PuntoCurva> mejor_punto(std::span<const PuntoCurva> curve);

}  // namespace velmor_engine::rectify
