// Candidate-offset sweep by primary directions, nearest samples and the best
// point of a curve.

#include <algorithm>
#include <cmath>
#include <limits>

#include "velmor_astrology/primary_direction.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/rectify.hpp"

namespace velmor_engine::rectify {

namespace {

constexpr double kMaxYears = 100.0;
// Most years one event can add. It also turns the infinite distance left by an empty direction
// list into a finite 20.
constexpr float kEventCap = 20.0f;

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

// Computes a chart for each offset in seconds and gives it an error: the sum, over the events, of
// the years to the nearest direction. An event at 30 with directions at 28.5 and 30.4 adds 0.4.
// One failed chart ends the whole sweep, and a first beyond last gives an empty curve.
std::expected<std::vector<PuntoCurva>, EngineError> barrer(const velmor_model::Chart& chart,
                                                          std::span<const EventoConocido> events, bool naibod,
                                                          std::int64_t first, std::int64_t last, std::int64_t step) {
  if (step <= 0) return std::unexpected(EngineError::quessel("barrer: paso no positivo"));
  namespace pd = velmor_astrology::primary_direction;
  std::vector<PuntoCurva> curve;
  for (std::int64_t t = first; t <= last; t += step) {
    auto natal = bridge::compute::compute_natal_chart(chart, t);
    if (!natal) return std::unexpected(std::move(natal).error());
    const std::vector<pd::Direction> dirs =
        pd::all_directions(*natal->chart, pd::DirectionMethod::ProportionalPole, naibod, kMaxYears);
    float error = 0.0f;
    for (const EventoConocido& e : events) {
      double nearest = std::numeric_limits<double>::infinity();
      for (const pd::Direction& d : dirs) nearest = std::min(nearest, std::fabs(e.edad - d.years));
      error += std::min(static_cast<float>(nearest), kEventCap);
    }
    curve.push_back(PuntoCurva{t, error});
    if (last - t < step) break;  // no overflow past the last offset
  }
  return curve;
}

// Error of the sample nearest in time, or 0 when there are none. The strict comparison leaves a
// tie with the earlier entry.
float semantico_en(std::span<const PuntoCurva> samples, std::int64_t offset) {
  const PuntoCurva* best = nullptr;
  for (const PuntoCurva& s : samples) {
    if (!best || magnitude(s.segundos - offset) < magnitude(best->segundos - offset)) best = &s;
  }
  return best ? best->error : 0.0f;
}

// The lowest error wins, and a tie goes to the smaller shift: equal errors at -120 and 60 give 60.
// At equal shifts the first entry stays, so an ascending curve prefers -60 to 60. An empty curve
// gives nullopt, which callers that dereference must rule out.
std::optional<PuntoCurva> mejor_punto(std::span<const PuntoCurva> curve) {
  const PuntoCurva* best = nullptr;
  for (const PuntoCurva& p : curve) {
    if (!best || p.error < best->error) {
      best = &p;
    } else if (!(best->error < p.error) && magnitude(p.segundos) < magnitude(best->segundos)) {
      best = &p;  // equal or incomparable errors: nearer the recorded time
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

}  // namespace velmor_engine::rectify
