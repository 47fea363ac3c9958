// The birth-data bridge, the sky session cell and the natal chart through the
// cache.

#include <mutex>
#include <numbers>

#include <fmt/format.h>

#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/maps.hpp"
#include "velmor_engine/natal_cache.hpp"

namespace velmor_engine::bridge::compute {

namespace {

using velmor_sky::session::EphemerisSession;

// π/180 as the double nearest to it.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Turns an offset in seconds into a fraction of a Julian day: 43,200 s is 0.5.
constexpr double kSecondsPerDay = 86'400.0;

// The mutex guards the pointer, not the session behind it. As the session is never freed,
// references handed out by session() stay valid after the lock is released.
struct SessionCell {
  std::mutex mutex;
  const EphemerisSession* session = nullptr;  // set once, never replaced or freed
};

// The cell is allocated once and never deleted, so it can still be used while other static objects
// are being destroyed. The language makes the initialisation of a local static thread-safe.
SessionCell& session_cell() {
  // SESSION: filled by the first chart computation on any thread, read by all.
  static SessionCell* const SESSION = new SessionCell();
  return *SESSION;
}

}  // namespace

std::expected<QuesselInputs, EngineError> build_quessel_inputs(const velmor_model::Chart& chart,
                                                               std::int64_t offset_seconds) {
  if (auto valid = chart.validate(); !valid) return std::unexpected(EngineError::model(valid.error()));
  const velmor_model::StoredBirthData& b = chart.birth_data;

  const struct {
    std::uint32_t value;
    const char* text;
  } fields[] = {
      {b.month, "mes fuera de u8: {}"},
      {b.day, "día fuera de u8: {}"},
      {b.hour, "hora fuera de u8: {}"},
      {b.minute, "minuto fuera de u8: {}"},
  };
  // The test must come before the casts to uint8_t below: a month of 257 would otherwise wrap to 1
  // and pass as January. It checks only that the value fits the type.
  for (const auto& f : fields) {
    if (f.value > 255) return std::unexpected(EngineError::quessel(fmt::format(fmt::runtime(f.text), f.value)));
  }

  auto instant = velmor_sky::instant::Instant::from_civil_local(
      b.year, static_cast<std::uint8_t>(b.month), static_cast<std::uint8_t>(b.day), static_cast<std::uint8_t>(b.hour),
      static_cast<std::uint8_t>(b.minute), b.second, b.tz_offset_minutes);
  if (!instant) {
    return std::unexpected(
        EngineError::quessel(fmt::format("Instant::from_civil_local: {}", velmor_sky::error::debug(instant.error()))));
  }
  velmor_sky::instant::Instant at = *instant;
  // The offset goes into jd2 and jd1 is carried over, so 21,600 s adds 0.25 day. With a zero
  // offset the instant stays exactly as from_civil_local gave it.
  if (offset_seconds != 0) {
    at = velmor_sky::instant::Instant(at.jd1(), at.jd2() + static_cast<double>(offset_seconds) / kSecondsPerDay);
  }

  QuesselInputs inputs;
  // Observer gets its angles in radians, so a latitude of 45° becomes about 0.7854; the altitude
  // is passed on in metres.
  inputs.place = velmor_sky::session::Observer{b.latitude_deg * kRadiansPerDegree, b.longitude_deg * kRadiansPerDegree,
                                               b.altitude_m};
  inputs.birth.name = b.subject_name;
  inputs.birth.instant = at;
  inputs.birth.location = inputs.place;
  inputs.config.zodiac = maps::map_zodiac(chart.config.zodiac, chart.config.ayanamsha);
  inputs.config.body_set = maps::map_body_set(chart.config);
  inputs.config.house_system = maps::map_house_system(chart.config.house_system);
  inputs.config.with_horizon = false;  // geocentric bodies
  return inputs;
}

// Returns the shared session, opening it on first use. A failed open stores nothing, so the next
// call tries again.
std::expected<std::reference_wrapper<const EphemerisSession>, EngineError> session() {
  SessionCell& cell = session_cell();
  {
    std::lock_guard lock(cell.mutex);
    if (cell.session) return std::cref(*cell.session);
  }
  // Opened outside the lock: a slow open never blocks the readers of an
  // already stored session.
  auto opened = EphemerisSession::open(velmor_sky::session::SessionConfig{});
  if (!opened) {
    return std::unexpected(
        EngineError::quessel(fmt::format("EphemerisSession::open: {}", velmor_sky::error::debug(opened.error()))));
  }
  std::lock_guard lock(cell.mutex);
  // Checked a second time because another thread may have stored its session while this one was
  // opening. The first one stored wins and the later one is discarded, which keeps references
  // already handed out valid.
  if (!cell.session) cell.session = new EphemerisSession(std::move(*opened));
  return std::cref(*cell.session);
}

// The inputs are built before the cache is asked, because their config and place are part of the
// result even when the chart itself is not computed anew.
std::expected<NatalInputs, EngineError> compute_natal_chart(const velmor_model::Chart& chart,
                                                            std::int64_t offset_seconds) {
  auto inputs = build_quessel_inputs(chart, offset_seconds);
  if (!inputs) return std::unexpected(std::move(inputs).error());
  const natal_cache::Key key = natal_cache::key_for(chart.birth_data, chart.config, offset_seconds);

  auto natal = natal_cache::cache().get_or_compute(
      key, [&]() -> std::expected<velmor_astrology::chart::NatalChart, EngineError> {
        // The session is requested inside the callback, so a call that does not run it needs no
        // ephemeris, and a failed open comes back as the error of this computation.
        auto sky = session();
        if (!sky) return std::unexpected(std::move(sky).error());
        auto computed = velmor_astrology::chart::NatalChart::compute(inputs->birth, inputs->config, sky->get());
        if (!computed) {
          return std::unexpected(EngineError::quessel(
              fmt::format("NatalChart::compute: {}", velmor_astrology::error::debug(computed.error()))));
        }
        return std::move(*computed);
      });
  if (!natal) return std::unexpected(std::move(natal).error());
  // The callback reads inputs by reference, so its config may be moved out only here, after
  // get_or_compute has returned.
  return NatalInputs{std::move(inputs->config), std::move(*natal), inputs->place};
}

}  // namespace velmor_engine::bridge::compute
