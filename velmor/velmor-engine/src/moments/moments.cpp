// Derived moments: the current moment and the secondary-progressed moment as
// stored birth data.

#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "moments/moment_text.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/moments.hpp"

namespace velmor_engine::bridge::compute {

namespace {

// The first three pieces of `text` split at `sep`; none when there are fewer.
std::optional<std::array<std::string_view, 3>> three_pieces(std::string_view text, char sep) {
  // Cuts one piece per turn and moves on past the separator. The third piece ends at the next
  // separator or at the end of the text, and what follows a third separator is dropped: "a-b-c-d"
  // split at '-' gives a, b and c.
  std::array<std::string_view, 3> out;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t at = text.find(sep);
    // Only the first two pieces must have a separator behind them; the last may run to the end.
    if (k < 2 && at == std::string_view::npos) return std::nullopt;
    out[k] = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  }
  return out;
}

// Succeeds only if the number uses up the whole piece: "05" gives 5, while "5x", an empty piece
// and a value too large for T give none.
template <class T>
std::optional<T> whole(std::string_view piece) {
  T value{};
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

// Reads "2024-03-05T07:09:30.5" as 2024, 3, 5, 7, 9 and 30.5. Any field that does not parse makes
// the whole result none, and so does a zone suffix such as "Z", because it stays attached to the
// seconds. Only the form is checked, not the ranges: month 13 comes back as 13.
std::optional<IsoComponents> parse_iso8601_components(std::string_view text) {
  const std::size_t t = text.find('T');
  if (t == std::string_view::npos) return std::nullopt;
  const auto date = three_pieces(text.substr(0, t), '-');
  const auto time = three_pieces(text.substr(t + 1), ':');
  if (!date || !time) return std::nullopt;
  std::string_view year_text = (*date)[0];
  // std::from_chars accepts no leading plus, so it is removed before the year is read.
  if (year_text.starts_with('+')) year_text.remove_prefix(1);
  // A minus sign is also the date separator, so a text that starts with one has an empty first
  // piece and its year gives none.
  const auto year = year_text.starts_with('-') ? std::nullopt : whole<std::int32_t>(year_text);
  const auto month = whole<std::uint32_t>((*date)[1]);
  const auto day = whole<std::uint32_t>((*date)[2]);
  const auto hour = whole<std::uint32_t>((*time)[0]);
  const auto minute = whole<std::uint32_t>((*time)[1]);
  const auto seconds = whole<double>((*time)[2]);
  if (!year || !month || !day || !hour || !minute || !seconds) return std::nullopt;
  return IsoComponents{*year, *month, *day, *hour, *minute, *seconds};
}

std::expected<ChartMoment, EngineError> compute_transit_chart(const velmor_model::Chart& chart) {
  return compute_transit_chart_at(chart, velmor_sky::instant::Instant::now());
}

// The natal chart supplies only the place and the names; date and time come from the given
// instant. Passing the instant in lets a caller compute the same moment twice.
std::expected<ChartMoment, EngineError> compute_transit_chart_at(const velmor_model::Chart& chart,
                                                                 const velmor_sky::instant::Instant& now) {
  return detail::moment_of(chart, now, "iso8601 inválido para now(): {}");
}

std::expected<ChartMoment, EngineError> compute_progression_chart(const velmor_model::Chart& chart, double years) {
  auto inputs = build_quessel_inputs(chart, 0);
  if (!inputs) return std::unexpected(std::move(inputs).error());
  // One day of motion for each year of life.
  const velmor_sky::instant::Instant& born = inputs->birth.instant;
  // The days are added to jd2 alone and jd1 is passed on unchanged, so the large part of the
  // Julian date takes no rounding from the sum.
  return detail::moment_of(chart, velmor_sky::instant::Instant(born.jd1(), born.jd2() + years),
                           "iso8601 inválido: {}");
}

}  // namespace velmor_engine::bridge::compute

namespace velmor_engine::bridge::compute::detail {

// Goes through the ISO text and back because the stored birth data wants calendar fields, not a
// Julian date. The place and names are copied from the natal chart, so the moment is seen from the
// birthplace.
std::expected<ChartMoment, EngineError> moment_of(const velmor_model::Chart& chart,
                                                  const velmor_sky::instant::Instant& at,
                                                  std::string_view unreadable) {
  const std::string text = at.to_iso8601();
  const auto fields = parse_iso8601_components(text);
  // The pattern comes from the caller at run time and receives a single argument, the ISO text.
  if (!fields) return std::unexpected(EngineError::quessel(fmt::format(fmt::runtime(unreadable), text)));

  ChartMoment moment;
  velmor_model::StoredBirthData& b = moment.birth_data;
  b.year = fields->year;
  b.month = fields->month;
  b.day = fields->day;
  b.hour = fields->hour;
  b.minute = fields->minute;
  b.second = fields->seconds;
  b.tz_offset_minutes = 0;  // the fields are UTC
  b.latitude_deg = chart.birth_data.latitude_deg;
  b.longitude_deg = chart.birth_data.longitude_deg;
  b.altitude_m = chart.birth_data.altitude_m;
  // Set regardless of the natal chart's certainty, since this moment is computed from an instant.
  b.time_certainty = velmor_model::TimeCertainty::Exact;
  b.subject_name = chart.birth_data.subject_name;
  b.birthplace_label = chart.birth_data.birthplace_label;
  // Seconds are cut off, not rounded: 07:09:59 is labelled 07:09.
  moment.label = fmt::format("{:04}-{:02}-{:02} {:02}:{:02} UTC", b.year, b.month, b.day, b.hour, b.minute);
  return moment;
}

}  // namespace velmor_engine::bridge::compute::detail

namespace velmor_engine {

std::expected<ChartMoment, EngineError> compute_transit_chart(const velmor_model::Chart& chart) {
  return bridge::compute::compute_transit_chart(chart);
}

std::expected<ChartMoment, EngineError> compute_progression_chart(const velmor_model::Chart& chart, double years) {
  return bridge::compute::compute_progression_chart(chart, years);
}

}  // namespace velmor_engine
