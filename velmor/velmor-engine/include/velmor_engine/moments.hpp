#pragma once
// velmor_engine moments — the birth data of a derived chart, so that it can
// be stored or shown as a chart of its own.
//
//   compute_transit_chart(chart)                          the current moment
//   compute_progression_chart(chart, years)               birth + years days
//   compute_planetary_return_chart(chart, body, age, d)   the body back at its natal longitude
//   bridge::compute::compute_transit_chart_at(chart, now) the same with the clock injected
//   bridge::compute::parse_iso8601_components(text)       "2031-06-05T14:07:30.250" → fields
//
// A moment's birth data holds its UTC calendar fields (seconds with their
// fraction) and a UTC offset of 0, so that reading the fields as local time
// at that offset gives the moment itself; place, subject name and birthplace
// label are the record's; the time certainty is exact. Label:
// "{:04}-{:02}-{:02} {:02}:{:02} UTC".
//
// Failures (EngineError::Quessel unless the record's validation fails):
//   "iso8601 inválido para now(): {}"          the current moment cannot be read back
//   "iso8601 inválido: {}"                      the same for a progressed or return moment
//   "NatalChart::compute: {:?}"
//   "body desconocido: {}"                      no body has that key
//   "natal chart sin {} — return imposible"     the body is not in the chart's set
//   "next_return {}: {:?}"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "velmor_engine/error.hpp"
#include "velmor_engine/request.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_sky/instant.hpp"

namespace velmor_engine {

std::expected<ChartMoment, EngineError> compute_transit_chart(const velmor_model::Chart& chart);
std::expected<ChartMoment, EngineError> compute_progression_chart(const velmor_model::Chart& chart, double years);
std::expected<ChartMoment, EngineError> compute_planetary_return_chart(const velmor_model::Chart& chart,
                                                                       std::string_view body, double age_years,
                                                                       std::int64_t day_offset);

}  // namespace velmor_engine

namespace velmor_engine::bridge::compute {

struct IsoComponents {
  std::int32_t year = 0;
  std::uint32_t month = 0;
  std::uint32_t day = 0;
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  double seconds = 0.0;
  bool operator==(const IsoComponents&) const = default;
};

// Date and time split at the first "T", then at "-" and ":", three pieces
// each (later pieces ignored); a leading "+" on the year is allowed. Any
// missing or unreadable piece gives none, and so do a negative year and a
// zone suffix on the seconds.
std::optional<IsoComponents> parse_iso8601_components(std::string_view text);

std::expected<ChartMoment, EngineError> compute_transit_chart(const velmor_model::Chart& chart);
// The transit moment at `now` (UTC); the record is not validated.
std::expected<ChartMoment, EngineError> compute_transit_chart_at(const velmor_model::Chart& chart,
                                                                 const velmor_sky::instant::Instant& now);
std::expected<ChartMoment, EngineError> compute_progression_chart(const velmor_model::Chart& chart, double years);
std::expected<ChartMoment, EngineError> compute_planetary_return_chart(const velmor_model::Chart& chart,
                                                                       std::string_view body, double age_years,
                                                                       std::int64_t day_offset);

}  // namespace velmor_engine::bridge::compute
