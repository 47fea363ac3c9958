// The composition pipeline: one chart record, an offset, overlay requests and
// options in; one render model out.

#include <algorithm>
#include <chrono>

#include "bridge/request_steps.hpp"
#include "velmor_astrology/aspect.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/overlays.hpp"
#include "velmor_render/harmonic.hpp"

namespace velmor_engine::bridge::compute {

namespace {

// Kinds 0 … 4 (conjunction to sextile) are the majors, 5 … 11 the minors.
bool is_major(velmor_astrology::aspect::AspectKind kind) { return static_cast<std::uint8_t>(kind) <= 4; }

}  // namespace

// Runs in a fixed order: natal chart, filtered aspects, natal model, harmonic, then the overlays
// in request order. Each later step changes the model left by the one before.
std::expected<velmor_render::RenderModel, EngineError> compose(const velmor_model::Chart& chart,
                                                               std::int64_t offset_minutes,
                                                               std::span<const PipelineRequest> requests,
                                                               const ComposeOptions& options) {
  const auto start = std::chrono::steady_clock::now();

  // The natal step takes seconds, so an offset of 90 minutes is passed as 5400.
  auto natal = compute_natal_chart(chart, offset_minutes * 60);
  if (!natal) return std::unexpected(std::move(natal).error());

  const velmor_astrology::aspect::OrbTable orbs = overlays::build_orb_table(options.orb_factor);
  std::vector<velmor_astrology::aspect::Aspect> aspects = velmor_astrology::aspect::find_aspects(*natal->chart, orbs);
  // Filtering once, before the model is built, keeps the aspect lines and the table in agreement.
  std::erase_if(aspects, [&](const velmor_astrology::aspect::Aspect& a) {
    return is_major(a.kind) ? !options.include_majors : !options.include_minors;
  });

  velmor_render::RenderModel model = overlays::build_render_model(chart, *natal->chart, aspects, start);
  if (options.annotate_dignities) overlays::annotate_dignities(*natal->chart, model);
  overlays::populate_natal_aspect_summary(*natal->chart, aspects, model);
  // At this point the model holds only natal content; the overlays are added after the harmonic
  // has been applied.
  velmor_render::harmonic::apply_harmonic(model, options.harmonic);

  for (const PipelineRequest& request : requests) {
    auto entry = detail::apply_request(request, chart, *natal, options, model);
    // One failed request ends the whole composition; the overlays already built are dropped with
    // the model.
    if (!entry) return std::unexpected(std::move(entry).error());
    overlays::push_overlay_meta(model, entry->key, std::move(entry->label));
  }

  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Replaces the value from build_render_model, which was taken before the overlays were built.
  model.elapsed_ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  return model;
}

}  // namespace velmor_engine::bridge::compute
