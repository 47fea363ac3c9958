/*
 * Computes what a chart's tab shows and makes the sample chart and the charts of a given moment.
 * compute gives a render even when the engine fails: it falls back from the full composition to a
 * plain one and then to a mock, handing the first error's text along with it. The chart makers
 * start from the same blank chart with fresh ids. A moment's chart is read from ISO 8601 text, and
 * now_chart feeds the current UTC time through that same path.
 */
#include "velmor_app_fendrix/engine.hpp"

#include <algorithm>

#include <charconv>
#include <system_error>
#include <utility>
#include <vector>

#include "velmor_engine/engine.hpp"
#include "velmor_engine/radix.hpp"
#include "velmor_time/scales/utc.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::engine {

namespace {

// The whole piece as one number, nothing before or after it.
template <class N>
bool leer_numero(std::string_view text, N& out) {
  if (text.empty()) return false;
  // from_chars stops at the first character it cannot use, so the end check is what refuses "21Z",
  // where 21 alone was read. A value too large for N fails through ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

// The pieces of `text` between `sep`s, empty ones included.
std::vector<std::string_view> trozos(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (;;) {
    const auto at = text.find(sep, from);
    if (at == std::string_view::npos) {
      // The last piece has no separator after it. Text without any gives one piece, and empty text
      // gives one empty piece.
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, at - from));
    from = at + 1;
  }
}

// The defaults matter: now_chart_at uses them, midnight of 1 January 2000, when its text cannot be
// read.
struct Instante {
  std::int32_t year = 2000;
  std::uint32_t month = 1, day = 1, hour = 0, minute = 0;
  double second = 0.0;
};

std::optional<Instante> leer_instante(std::string_view text) {
  const auto t = text.find('T');
  if (t == std::string_view::npos) return std::nullopt;
  const auto fecha = trozos(text.substr(0, t), '-');
  const auto hora = trozos(text.substr(t + 1), ':');
  // The year's sign counts as a separator too: "-44-03-15" splits into four pieces, the first
  // empty, and is refused.
  if (fecha.size() != 3 || hora.size() != 3) return std::nullopt;
  Instante out;
  if (!leer_numero(fecha[0], out.year) || !leer_numero(fecha[1], out.month) || !leer_numero(fecha[2], out.day) ||
      !leer_numero(hora[0], out.hour) || !leer_numero(hora[1], out.minute) || !leer_numero(hora[2], out.second)) {
    return std::nullopt;
  }
  return out;
}

// Kind, label and birth data are left for the caller to fill in.
velmor_model::Chart carta_nueva() {
  velmor_model::Chart chart;
  chart.id = velmor_model::ChartId::create();
  chart.contact_id = velmor_model::ContactId::create();
  chart.created_at_ms = 0;
  return chart;
}

}  // namespace

Computed compute(const velmor_model::Chart& chart, std::span<const model::OverlayKind> overlays,
                 const velmor_model::Chart* partner, std::uint32_t harmonic, bool minor_aspects,
                 std::int64_t offset_minutes, bool radix_ascensional) {
  // The ascensional render takes nothing but the chart, so overlays, partner, harmonic and time
  // offset have no effect in this branch.
  if (radix_ascensional) {
    auto radix = velmor_engine::render_ascensional(chart);
    if (radix) return {std::move(*radix), std::nullopt};
    return {velmor_engine::compute_mock(chart), velmor_engine::display(radix.error())};
  }
  // A chart is not compared with itself: the comparisons that name it as
  // their partner are left out of its own composition, and said so.
  std::optional<std::string> aviso;
  // Cleared before the requests are built, so that no request gets the chart as its own partner.
  // The notice is set just when a synastry or composite was asked for; other overlays lose nothing
  // worth telling.
  if (partner != nullptr && model::same_chart(*partner, chart)) {
    partner = nullptr;
    if (std::ranges::any_of(overlays, [](model::OverlayKind k) {
          return k == model::OverlayKind::Synastry || k == model::OverlayKind::Composite;
        })) {
      aviso = std::string(kConsigoMisma);
    }
  }
  std::vector<velmor_engine::PipelineRequest> requests;
  requests.reserve(overlays.size());
  for (const auto kind : overlays) {
    // A kind that yields no request is skipped, so requests may be shorter than overlays.
    if (auto request = model::to_request(kind, kAnosDeOverlay, partner)) requests.push_back(std::move(*request));
  }
  // The values go by position, and three bools stand side by side: swapping two of them would
  // still compile.
  const velmor_engine::ComposeOptions options{1.0, harmonic, true, minor_aspects, true};
  auto full = velmor_engine::compose_with_options(chart, offset_minutes, requests, options);
  if (full) return {std::move(*full), std::nullopt, std::move(aviso)};
  // Only the first failure is reported: it names what the user asked for.
  std::string error = velmor_engine::display(full.error());
  // Without requests, a failure that came from an overlay no longer stands in the way. The
  // harmonic and the minor aspects are not passed here, so this render does not follow them.
  auto plain = velmor_engine::compose(chart, offset_minutes, {});
  if (plain) return {std::move(*plain), std::move(error), std::move(aviso)};
  return {velmor_engine::compute_mock(chart), std::move(error), std::move(aviso)};
}

velmor_model::Chart sample_chart() {
  velmor_model::Chart chart = carta_nueva();
  chart.kind = velmor_model::ChartKind::Natal;
  chart.label = volka_localize::t("velmor-demo-title");
  auto& b = chart.birth_data;
  b.year = 1990;
  b.month = 6;
  b.day = 21;
  b.hour = 12;
  b.minute = 0;
  b.second = 0.0;
  // Minutes from UTC, negative to the west: Lima's UTC-5 is -300, so the noon above is 17:00 UTC.
  b.tz_offset_minutes = -300;
  b.latitude_deg = -12.0464;
  b.longitude_deg = -77.0428;
  b.altitude_m = 154.0;
  b.time_certainty = velmor_model::TimeCertainty::Estimated;
  b.subject_name = std::nullopt;
  b.birthplace_label = "Lima";
  return chart;
}

velmor_model::Chart now_chart_at(std::string_view iso8601, std::string label, double latitude_deg,
                                 double longitude_deg) {
  const Instante at = leer_instante(iso8601).value_or(Instante{});
  velmor_model::Chart chart = carta_nueva();
  chart.kind = velmor_model::ChartKind::Mundane;
  auto& b = chart.birth_data;
  b.year = at.year;
  b.month = at.month;
  b.day = at.day;
  b.hour = at.hour;
  b.minute = at.minute;
  b.second = at.second;
  // The text's time is taken as UTC, whatever the place given by the coordinates.
  b.tz_offset_minutes = 0;
  b.latitude_deg = latitude_deg;
  b.longitude_deg = longitude_deg;
  b.altitude_m = 0.0;
  b.time_certainty = velmor_model::TimeCertainty::Exact;
  b.subject_name = std::nullopt;
  // Copied here and moved just below; the other way round, the birthplace would get a moved-from
  // string.
  b.birthplace_label = label;
  chart.label = std::move(label);
  return chart;
}

velmor_model::Chart now_chart(std::string label, double latitude_deg, double longitude_deg) {
  return now_chart_at(velmor_time::scales::utc::UTC::now().to_iso8601(), std::move(label), latitude_deg,
                      longitude_deg);
}

}  // namespace velmor_app_fendrix::engine
