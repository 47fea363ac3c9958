#pragma once
// velmor_app_fendrix::engine — the application's one door to the astrology
// engine. Synchronous, on the calling thread; nothing here fails: an engine
// error comes back as text beside a model that can still be shown.
//
//   compute(chart, overlays, partner, harmonic, minor, offset, ascensional)
//       the render model and the first failure's display text, if any.
//       Ascensional: the ascensional radix, else the demonstration model.
//       Otherwise the overlays' requests (35 years for progressions and
//       solar arcs) with the full options; on failure the plain chart with
//       the default options, then the demonstration model. Offset: minutes
//   sample_chart()    the example chart of a first run, labelled in the
//                     locale current at the call
//   now_chart(label, lat, lon)      the mundane chart of this instant (UTC)
//   now_chart_at(text, label, lat, lon)
//                     the same for an ISO-8601 text "Y-M-DTh:m:s"; any piece
//                     that does not read gives 2000-01-01 00:00:00

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velmor_app_fendrix/model/vocabulario.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::engine {

// The years every progression and solar-arc overlay is computed for.
inline constexpr double kAnosDeOverlay = 35.0;

struct Computed {
  velmor_render::RenderModel render{};
  std::optional<std::string> error{};
  // A comparison left out because its partner is the chart itself, for the
  // status line.
  std::optional<std::string> aviso{};
};

// The status line's words for a comparison whose partner is the chart shown.
inline constexpr std::string_view kConsigoMisma =
    "Sinastría y compuesta no se aplican a esta carta: la carta de comparación es ella misma";

Computed compute(const velmor_model::Chart& chart, std::span<const model::OverlayKind> overlays,
                 const velmor_model::Chart* partner, std::uint32_t harmonic, bool minor_aspects,
                 std::int64_t offset_minutes, bool radix_ascensional);

velmor_model::Chart sample_chart();

velmor_model::Chart now_chart(std::string label, double latitude_deg, double longitude_deg);
velmor_model::Chart now_chart_at(std::string_view iso8601, std::string label, double latitude_deg,
                                 double longitude_deg);

}  // namespace velmor_app_fendrix::engine
