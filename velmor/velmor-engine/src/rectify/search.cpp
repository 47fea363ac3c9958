// The birth-time search: coarse minutes, statement samples, fine seconds.

#include <algorithm>

#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/rectify.hpp"
#include "velmor_render/tension.hpp"

namespace velmor_engine::rectify {

namespace {

using Curve = std::vector<PuntoCurva>;

// Adds to each point the statement score of its nearest sample; with no samples the errors stay as
// they are. The curve comes in by value, so the coarse curve can be scored from a copy and again
// later with more samples, without counting the statements twice.
Curve with_samples(Curve curve, std::span<const PuntoCurva> samples) {
  for (PuntoCurva& p : curve) p.error += semantico_en(samples, p.segundos);
  return curve;
}

}  // namespace

// Scores how badly the statements fit the chart at this offset in seconds: 0 for one in favour, 1
// for a mute one, 2 for one against. Two mute and one against give 4.
std::expected<float, EngineError> desacuerdos(const velmor_model::Chart& chart, std::int64_t offset,
                                              std::span<const velmor_corpus::semantica::Afirmacion> statements) {
  const ComposeOptions options{1.0, 1, true, false, false};
  // Cut to whole minutes, so 60 and 119 score alike. The calls below use multiples of 60 and lose
  // nothing.
  auto model = bridge::compute::compose(chart, offset / 60, {}, options);
  if (!model) return std::unexpected(std::move(model).error());
  const auto cusps = velmor_render::tension::cuspides_de(*model);
  // Without cusps no house can be judged, so the statements add nothing.
  if (!cusps) return 0.0f;
  const auto bodies = velmor_render::tension::cuerpos_de(*model);
  float sum = 0.0f;
  for (const velmor_corpus::semantica::Afirmacion& a : statements) {
    const auto state = velmor_render::tension::estado_de_casa(a.casa, *cusps, bodies, model->aspect_summary);
    const bool negativa = a.valencia == velmor_corpus::semantica::kAdversa;
    switch (velmor_render::tension::veredicto(negativa, state)) {
      case velmor_render::tension::Veredicto::Favor: break;
      case velmor_render::tension::Veredicto::Muda: sum += 1.0f; break;
      case velmor_render::tension::Veredicto::Contra: sum += 2.0f; break;
    }
  }
  return sum;
}

// Narrows the birth time step by step, the lowest summed error winning. Events are swept each
// minute across the window and statements sampled every five minutes, then each minute within 300
// s of the best point. With events present, a last sweep tries each second within 60 s of the new
// best.
std::expected<Rectificacion, EngineError> rectificar(const velmor_model::Chart& chart,
                                                    std::span<const EventoConocido> events,
                                                    std::span<const velmor_corpus::semantica::Afirmacion> statements,
                                                    std::int64_t window_minutes, std::string_view key) {
  if (events.empty() && statements.empty()) {
    return std::unexpected(
        EngineError::quessel("rectificar: sin eventos conocidos ni afirmaciones que anclar la búsqueda"));
  }
  const bool naibod = key != "ptolemy";
  // A zero or negative window becomes one minute, so the sweep has points and dereferencing the
  // best one is valid.
  const std::int64_t w = std::max<std::int64_t>(window_minutes, 1);

  auto coarse = barrer(chart, events, naibod, -60 * w, 60 * w, 60);
  if (!coarse) return std::unexpected(std::move(coarse).error());

  Curve samples;
  if (!statements.empty()) {
    for (std::int64_t t = -60 * w; t <= 60 * w; t += 300) {
      auto d = desacuerdos(chart, t, statements);
      if (!d) return std::unexpected(std::move(d).error());
      samples.push_back(PuntoCurva{t, *d});
    }
  }
  const std::int64_t g = mejor_punto(with_samples(*coarse, samples))->segundos;  // 2w + 1 ≥ 3 points
  if (!statements.empty()) {
    for (std::int64_t t = g - 300; t <= g + 300; t += 60) {
      auto d = desacuerdos(chart, t, statements);
      if (!d) return std::unexpected(std::move(d).error());
      samples.push_back(PuntoCurva{t, *d});
    }
    // semantico_en leaves a tie with the first sample listed; sorted, second 30 between samples at
    // 0 and 60 takes the one at 0.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const PuntoCurva& a, const PuntoCurva& b) { return a.segundos < b.segundos; });
  }

  Rectificacion out;
  out.curva = with_samples(std::move(*coarse), samples);
  const PuntoCurva h = *mejor_punto(out.curva);
  // With no events, barrer would give zero errors, so a sweep by seconds could add no detail.
  if (events.empty()) {
    out.mejor_segundos = h.segundos;
    out.mejor_valor = h.error;
    return out;
  }
  auto fine = barrer(chart, events, naibod, h.segundos - 60, h.segundos + 60, 1);
  if (!fine) return std::unexpected(std::move(fine).error());
  const PuntoCurva best = *mejor_punto(with_samples(std::move(*fine), samples));
  out.mejor_segundos = best.segundos;
  out.mejor_valor = best.error;
  return out;
}

}  // namespace velmor_engine::rectify
