// Rising, setting and transit search by 5-minute sampling and bisection.

#include "velmor_validation/rise_set.hpp"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform_base/number_text.hpp"
#include "velmor_validation/topocentric.hpp"

namespace velmor_validation::rise_set {

namespace {

using platform_base::plain_decimal;

// debug_name indexes this by the enumerator's value, so the order must follow Event.
constexpr std::array<std::string_view, 3> kEventNames = {"Rise", "Set", "Transit"};
constexpr double kBisectStopDays = 1.1574074074074074e-06;       // 0.1 s
constexpr double kBisectStopAltitude = 1e-10;                     // rad
constexpr int kBisectIterations = 32;
constexpr double kDerivativeHalfDays = 0.00034722222222222224;    // 30 s
constexpr double kDerivativeStopDays = 1.1574074074074073e-05;    // 1 s
constexpr double kDerivativeStopRate = 1e-12;                     // rad
constexpr int kDerivativeIterations = 24;

// The part of a query that stays the same while the time varies. Oracle and location are held by
// reference, so a Search must not outlive the call that builds it.
struct Search {
  const Oracle& oracle;
  std::int32_t body;
  const Location& where;
  double delta_t;

  std::expected<double, OracleError> altitude(double t) const {
    const auto aa = topocentric::apparent_alt_az(oracle, body, t, where, delta_t);
    if (!aa) return std::unexpected(aa.error());
    return aa->first;
  }
};

std::size_t step_count(double window_days) {
  const double q = window_days / kSampleStepDays;
  // Cuts off the fraction of a step. Both searches go on to sample n + 1, so the end of the window
  // is still covered.
  return q > 0.0 ? static_cast<std::size_t>(q) : 0;  // NaN and negatives give 0
}

std::string not_found(Event event, double window, double start) {
  return "no " + std::string(debug_name(event)) + " found within " + plain_decimal(window) + " days from JD " +
         plain_decimal(start);
}

// Steps through altitude minus h0 until it changes sign in the wanted direction, then bisects that
// step. An altitude that cannot be computed ends the search with its error.
std::expected<double, OracleError> rise_or_set(const Search& s, double start, Event event, double h0,
                                               double window) {
  const auto f = [&](double t) -> std::expected<double, OracleError> {
    const auto a = s.altitude(t);
    if (!a) return a;
    return *a - h0;
  };
  const auto crosses = [&](double before, double after) {
    // The earlier side is strict and the later one is not. A body exactly at h0 at the start is
    // not reported as rising there, while one that reaches h0 exactly at a sample is found in the
    // step ending at it.
    return event == Event::Rise ? (before < 0.0 && after >= 0.0) : (before > 0.0 && after <= 0.0);
  };
  auto f_prev = f(start);
  if (!f_prev) return f_prev;
  double t_prev = start;
  const std::size_t n = step_count(window);
  double t_k = start;
  bool found = false;
  for (std::size_t k = 1; k <= n + 1; ++k) {
    // Computed from k rather than by repeated addition, so rounding does not build up; 1/288 day
    // is 5 minutes. Only the samples are compared, so a rise and a set within one step cancel out
    // and go unnoticed.
    t_k = start + static_cast<double>(k) / 288.0;
    const auto f_k = f(t_k);
    if (!f_k) return f_k;
    if (crosses(*f_prev, *f_k)) {
      found = true;
      break;
    }
    t_prev = t_k;
    f_prev = *f_k;
  }
  if (!found) return std::unexpected(OracleError::inner(not_found(event, window, start)));
  double a = t_prev, b = t_k;
  auto fa = f(a);
  if (!fa) return fa;
  const auto fb = f(b);
  if (!fb) return fb;
  // A zero product is let through because the later sample may lie exactly on h0.
  if (*fa * *fb > 0.0)
    return std::unexpected(OracleError::inner("bisect: no sign change between JD " + plain_decimal(a) + " (alt=" +
                                              plain_decimal(*fa) + ") and JD " + plain_decimal(b) + " (alt=" +
                                              plain_decimal(*fb) + ")"));
  double fa_v = *fa;
  for (int i = 0; i < kBisectIterations; ++i) {
    const double m = (a + b) * 0.5;
    const auto fm = f(m);
    if (!fm) return fm;
    // Halving a 300 s step 12 times leaves 0.073 s, below the 0.1 s limit, so the 32 passes are
    // ample.
    if (b - a < kBisectStopDays || std::fabs(*fm) < kBisectStopAltitude) return m;
    // A sign change between a and m puts the crossing in the left half. Otherwise a moves up and
    // fa_v with it; the two must always change together.
    if (fa_v * *fm < 0.0) {
      b = m;
    } else {
      a = m;
      fa_v = *fm;
    }
  }
  return (a + b) * 0.5;
}

// Finds the first local maximum of the altitude, not a meridian crossing, and refines it where the
// altitude difference changes sign.
std::expected<double, OracleError> transit(const Search& s, double start, double window) {
  const std::size_t n = step_count(window);
  std::vector<std::pair<double, double>> samples;
  samples.reserve(n + 2);
  for (std::size_t k = 0; k <= n + 1; ++k) {
    const double t = start + static_cast<double>(k) / 288.0;
    const auto a = s.altitude(t);
    if (!a) return a;
    samples.emplace_back(t, *a);
  }
  // Zero can mean "none found", since the scan starts at 1. The first and last samples have no
  // second neighbour and cannot be peaks.
  std::size_t peak = 0;
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    if (samples[i].second > samples[i - 1].second && samples[i].second > samples[i + 1].second) {
      peak = i;
      break;
    }
  }
  if (peak == 0)
    return std::unexpected(OracleError::inner("no transit (local maximum) found within " + plain_decimal(window) +
                                              " days from JD " + plain_decimal(start)));
  // A plain difference over ±30 s: only its sign matters.
  const auto d = [&](double t) -> std::expected<double, OracleError> {
    // Looks 30 s to either side, so with a peak at sample 1 the oracle is asked for a time 30 s
    // before the start of the search.
    const auto later = s.altitude(t + kDerivativeHalfDays);
    if (!later) return later;
    const auto earlier = s.altitude(t - kDerivativeHalfDays);
    if (!earlier) return earlier;
    return *later - *earlier;
  };
  // The neighbours of the peak bracket the maximum over two steps, 10 minutes, with the altitude
  // climbing at a and falling at b.
  double a = samples[peak - 1].first, b = samples[peak + 1].first;
  auto da = d(a);
  if (!da) return da;
  const auto db = d(b);
  if (!db) return db;
  if (*da * *db > 0.0)
    return std::unexpected(OracleError::inner("bisect_derivative: no sign change between JD " + plain_decimal(a) +
                                              " (d=" + plain_decimal(*da) + ") and JD " + plain_decimal(b) +
                                              " (d=" + plain_decimal(*db) + ")"));
  double da_v = *da;
  for (int i = 0; i < kDerivativeIterations; ++i) {
    const double m = (a + b) * 0.5;
    const auto dm = d(m);
    if (!dm) return dm;
    // Ten halvings bring 600 s to 0.59 s, under the 1 s limit. *dm is the altitude difference
    // across 60 s in radians, and the second limit applies to that.
    if (b - a < kDerivativeStopDays || std::fabs(*dm) < kDerivativeStopRate) return m;
    if (da_v * *dm < 0.0) {
      b = m;
    } else {
      a = m;
      da_v = *dm;
    }
  }
  return (a + b) * 0.5;
}

}  // namespace

std::string_view debug_name(Event event) { return kEventNames[static_cast<std::size_t>(event)]; }

double Horizon::altitude() const {
  switch (kind) {
    case Kind::Geometric:
      return 0.0;
    case Kind::StandardRefraction:
      return kStandardRefractionAltitude;
    case Kind::Custom:
      return custom_altitude;
  }
  // Reached only for a kind outside the enumerators. The switch has no default, so compilers can
  // warn when a new kind is not handled.
  return 0.0;
}

std::expected<double, OracleError> find_next_event(const Oracle& oracle, std::int32_t body, const Location& where,
                                                   double start_tdb, double delta_t_seconds, Event event,
                                                   Horizon horizon, double window_days) {
  // Only the transit search keeps its samples; rise and set scan in place.
  if (event == Event::Transit && window_days > kMaxWindowDays)
    return std::unexpected(OracleError::inner("search window of " + plain_decimal(window_days) +
                                              " days exceeds the limit of " + plain_decimal(kMaxWindowDays) +
                                              " days"));
  const Search s{oracle, body, where, delta_t_seconds};
  if (event == Event::Transit) return transit(s, start_tdb, window_days);
  // The horizon matters only here; transit does not receive it.
  return rise_or_set(s, start_tdb, event, horizon.altitude(), window_days);
}

std::expected<double, OracleError> next_rise(const Oracle& oracle, std::int32_t body, const Location& where,
                                             double start_tdb, double delta_t_seconds) {
  // Horizon and window are the only choices made by these three wrappers; other values need
  // find_next_event itself.
  return find_next_event(oracle, body, where, start_tdb, delta_t_seconds, Event::Rise,
                         Horizon::standard_refraction(), kDefaultWindowDays);
}

std::expected<double, OracleError> next_set(const Oracle& oracle, std::int32_t body, const Location& where,
                                            double start_tdb, double delta_t_seconds) {
  return find_next_event(oracle, body, where, start_tdb, delta_t_seconds, Event::Set,
                         Horizon::standard_refraction(), kDefaultWindowDays);
}

std::expected<double, OracleError> next_transit(const Oracle& oracle, std::int32_t body, const Location& where,
                                                double start_tdb, double delta_t_seconds) {
  // The geometric horizon just fills the parameter, as a transit search does not read it.
  return find_next_event(oracle, body, where, start_tdb, delta_t_seconds, Event::Transit, Horizon::geometric(),
                         kDefaultWindowDays);
}

}  // namespace velmor_validation::rise_set
