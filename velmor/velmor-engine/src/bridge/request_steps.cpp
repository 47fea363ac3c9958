/*
 * Carries out one overlay request against a model under construction and returns the key and label
 * to list it under. The request is a variant: its index picks the key, and a chain of type tests
 * picks both the builder and the label. Builders add to the model first, and the label is made
 * afterwards because some labels show how many items were placed. A failing builder passes its
 * error on and no entry is returned.
 */
#include "bridge/request_steps.hpp"

#include <fmt/format.h>

#include "velmor_engine/bridge/maps.hpp"
#include "velmor_engine/bridge/pair_overlays.hpp"
#include "velmor_engine/bridge/point_overlays.hpp"
#include "velmor_engine/bridge/sky_overlays.hpp"
#include "velmor_engine/bridge/time_overlays.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_engine::bridge::compute::detail {

namespace {

using R = PipelineRequest;

}  // namespace

// The entries must follow the order of the variant's alternatives; "transit" appears twice because
// two request types share it. The assertion below checks the number of entries, not their order.
std::string_view overlay_key(const PipelineRequest& request) {
  static constexpr std::string_view kKeys[] = {
      "transit",   "progression", "solar_arc", "synastry", "planetary_return", "transit",           "midpoints",
      "composite", "uranian",     "lots",      "fixed_stars", "topocentric",   "primary_directions",
  };
  static_assert(std::size(kKeys) == std::variant_size_v<decltype(PipelineRequest::value)>);
  return kKeys[request.index()];
}

// The count matters only for the uranian, lots and fixed star labels. The result is empty only for
// a planetary return whose body is unknown.
std::optional<std::string> overlay_label(const PipelineRequest& request, std::size_t count) {
  if (request.as<R::TransitNow>()) return "Tránsito ahora";
  if (const auto* r = request.as<R::Progression>()) return fmt::format("Progresión {:.1f}a", r->years);
  if (const auto* r = request.as<R::SolarArc>()) return fmt::format("Solar Arc {:.1f}a", r->years);
  if (const auto* r = request.as<R::Synastry>()) return fmt::format("Sinastría · {}", r->chart.label);
  if (const auto* r = request.as<R::PlanetaryReturn>()) {
    const auto body = maps::map_body(r->body);
    if (!body) return std::nullopt;
    // The sign is always written: an offset of 3 gives " +3d" and −2 gives " -2d". Zero adds
    // nothing to the label.
    const std::string days = r->day_offset == 0 ? std::string() : fmt::format(" {:+}d", r->day_offset);
    return fmt::format("{} return {:.0f}a{}", velmor_sky::body::display_name(*body), r->age_years, days);
  }
  if (const auto* r = request.as<R::Transit>()) return fmt::format("Tránsito a los {:.1f}a", r->years);
  if (request.as<R::Midpoints>()) return "Midpoints ☉/☽";
  if (const auto* r = request.as<R::Composite>()) return fmt::format("Composite · {}", r->chart.label);
  if (request.as<R::Uranian>()) return count == 0 ? "Uraniano · sin ejes" : fmt::format("Uraniano · {} ejes", count);
  if (request.as<R::Lots>()) return fmt::format("Lots · {}", count);
  if (request.as<R::FixedStars>()) return fmt::format("Estrellas fijas · {}", count);
  if (request.as<R::Topocentric>()) return "Topocéntrico (Polich-Page)";
  // The other alternatives have been tested above, so the pointer is not null here. A new request
  // type needs its own branch before this line.
  const auto& r = *request.as<R::PrimaryDirections>();
  // Any key other than "ptolemy" is labelled Naibod; apply_request makes the same comparison when
  // it calls the builder.
  return fmt::format("GR Direcciones · {:.1f}a · {}", r.age_years, r.key == "ptolemy" ? "Ptolomeo" : "Naibod");
}

std::expected<OverlayEntry, EngineError> apply_request(const PipelineRequest& request, const velmor_model::Chart& chart,
                                                       const NatalInputs& natal, const ComposeOptions& options,
                                                       velmor_render::RenderModel& model) {
  // Wraps up builders that report success or an error. The builder runs while the argument is
  // evaluated, so the model is already changed when the label is made. Reading the label without a
  // check relies on the planetary return branch having rejected unknown bodies first.
  const auto entry = [&](std::expected<void, EngineError> built) -> std::expected<OverlayEntry, EngineError> {
    if (!built) return std::unexpected(std::move(built).error());
    return OverlayEntry{std::string(overlay_key(request)), *overlay_label(request, 0)};
  };
  if (request.as<R::TransitNow>()) {
    // The clock is read when the request is applied, so two such requests in one composition may
    // get slightly different instants.
    return entry(overlays::build_transit_overlay(*natal.chart, natal.config, natal.place,
                                                 velmor_sky::instant::Instant::now(), model));
  }
  if (const auto* r = request.as<R::Progression>()) {
    return entry(overlays::build_progression_overlay(*natal.chart, r->years, model));
  }
  if (const auto* r = request.as<R::SolarArc>()) {
    return entry(overlays::build_solar_arc_overlay(*natal.chart, r->years, model));
  }
  if (const auto* r = request.as<R::Synastry>()) {
    return entry(overlays::build_synastry_overlay(*natal.chart, r->chart, model));
  }
  if (const auto* r = request.as<R::PlanetaryReturn>()) {
    const auto body = maps::map_body(r->body);
    // Must return before entry is called, since overlay_label gives no label for an unknown body.
    if (!body) return std::unexpected(EngineError::quessel("body desconocido para planetary return: " + r->body));
    return entry(overlays::build_planetary_return_overlay(*natal.chart, natal.config, natal.place, *body,
                                                          r->age_years, r->day_offset, model));
  }
  if (const auto* r = request.as<R::Transit>()) {
    const velmor_sky::instant::Instant& born = natal.chart->birth.instant;
    // Converts the years to days and adds them to jd2, counting from the birth instant held by the
    // computed chart. This uses the same overlay builder as the transit for the current moment.
    const velmor_sky::instant::Instant at(born.jd1(), born.jd2() + r->years * kSecondsPerYear / 86'400.0);
    return entry(overlays::build_transit_overlay(*natal.chart, natal.config, natal.place, at, model));
  }
  // For builders that cannot fail or whose error has been handled already; requests with no count
  // in their label pass 0.
  const auto counted = [&](std::size_t count) {
    return OverlayEntry{std::string(overlay_key(request)), *overlay_label(request, count)};
  };
  if (request.as<R::Midpoints>()) {
    overlays::build_midpoints_overlay(*natal.chart, model);
    return counted(0);
  }
  if (const auto* r = request.as<R::Composite>()) {
    return entry(overlays::build_composite_overlay(*natal.chart, r->chart, model));
  }
  if (request.as<R::Uranian>()) {
    overlays::build_uranian_groups(*natal.chart, model);
    // Counts the groups in the model after the builder has run; with none, the label reads
    // "Uraniano · sin ejes".
    return counted(model.uranian_groups.size());
  }
  if (request.as<R::Lots>()) {
    const auto placed = overlays::build_lots_overlay(*natal.chart, model);
    if (!placed) return std::unexpected(placed.error());
    return counted(*placed);
  }
  // This builder works from the stored chart record, not from the computed natal chart.
  if (request.as<R::FixedStars>()) return counted(overlays::build_fixed_stars_overlay(chart, model));
  if (request.as<R::Topocentric>()) {
    overlays::build_topocentric_overlay(*natal.chart, options.include_minors, model);
    return counted(0);
  }
  // As in overlay_label, this is the one alternative left, so a branch for a new request type has
  // to come before it.
  const auto& r = *request.as<R::PrimaryDirections>();
  overlays::build_primary_directions_overlay(*natal.chart, r.age_years, r.key == "ptolemy", model);
  return counted(0);
}

}  // namespace velmor_engine::bridge::compute::detail
