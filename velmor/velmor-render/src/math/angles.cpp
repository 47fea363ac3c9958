// find_clusters, spread_angles and the compact coordinate text.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include <fmt/format.h>

#include "math/stable_order.hpp"
#include "platform_base/number_text.hpp"
#include "platform_base/stop.hpp"
#include "velmor_render/math.hpp"

namespace velmor_render::math {

// fmod keeps the sign of the angle, so a negative remainder gets one turn added: -30 becomes 330.
// NaN and infinite input give NaN.
float normalize_degrees(float angle) {
  const float r = std::fmod(angle, 360.0f);
  return r < 0.0f ? r + 360.0f : r;
}

float separation(float a, float b) {
  const float d = normalize_degrees(a - b);
  return std::fmin(d, 360.0f - d);
}

// Returns clusters of indices into angles. Only neighbours in sorted order are compared, so a
// chain may be wider than the threshold: 10, 14 and 18 form one cluster at threshold 5. A gap
// equal to the threshold separates.
std::vector<std::vector<std::size_t>> find_clusters(std::span<const float> angles, float threshold) {
  std::vector<std::vector<std::size_t>> clusters;
  if (angles.empty()) return clusters;
  std::vector<float> norm(angles.size());
  std::transform(angles.begin(), angles.end(), norm.begin(), normalize_degrees);
  std::vector<std::size_t> order(angles.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  detail::stable_order(order, [&](std::size_t i) { return norm[i]; });

  clusters.push_back({order[0]});
  for (std::size_t n = 1; n < order.size(); ++n) {
    if (threshold > norm[order[n]] - norm[order[n - 1]]) clusters.back().push_back(order[n]);
    else clusters.push_back({order[n]});
  }
  if (clusters.size() > 1) {
    // Measures the gap across 0°, which sorting cannot show: 358 and 3 are 360 - 358 + 3 = 5
    // apart. When the ends merge, the last cluster goes in front so that the indices still run in
    // order around the circle.
    const float across = 360.0f - norm[clusters.back().back()] + norm[clusters.front().front()];
    if (threshold > across) {
      std::vector<std::size_t> merged = std::move(clusters.back());
      clusters.pop_back();
      merged.insert(merged.end(), clusters.front().begin(), clusters.front().end());
      clusters.front() = std::move(merged);
    }
  }
  return clusters;
}

SpreadResult spread_angles(std::span<const float> angles, float min_separation, float max_shift) {
  const std::vector<float> input(angles.begin(), angles.end());
  if (input.size() < 2) return {input, 0.0f};
  // The separations cannot fit into one turn, so the angles come back as given, with a remaining
  // overlap of 1.
  if (static_cast<float>(input.size()) * min_separation >= 360.0f) return {input, 1.0f};
  if (!(max_shift >= 0.0f)) {
    platform_base::stop("spread_angles: the maximum shift must be a number >= 0, got " +
                        platform_base::plain_decimal(max_shift));
  }

  const std::size_t n = input.size();
  std::vector<float> start(n);
  std::transform(input.begin(), input.end(), start.begin(), normalize_degrees);
  std::vector<float> working = start;
  float v = 0.0f;
  for (int pass = 0; pass < 80; ++pass) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    detail::stable_order(order, [&](std::size_t i) { return working[i]; });

    std::vector<float> push(n, 0.0f);
    v = 0.0f;
    for (std::size_t m = 0; m < n; ++m) {
      const std::size_t earlier = order[m];
      const std::size_t later = order[(m + 1) % n];  // the last pair wraps to the first
      const float gap = normalize_degrees(working[later] - working[earlier]);
      if (min_separation > gap) {
        const float d = (min_separation - gap) / 2.0f;
        push[earlier] -= d;
        push[later] += d;
        // Records the worst shortfall before this pass moves anything. With a minimum of 10 and a
        // gap of 4 it is 0.6; each side is pushed by 3 and moves 0.6 of that, 1.8, so an isolated
        // pair ends 7.6 apart. The condition above rules out a division by zero.
        v = std::fmax(v, (min_separation - gap) / min_separation);
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      const float target = normalize_degrees(working[k] + 0.6f * push[k]);
      // The offset is taken from the starting angle, not the last position, so the clamp limits
      // the total shift over all passes. Folding handles the turn: from 359 to 2 is -357, which
      // becomes 3.
      float offset = target - start[k];
      if (offset > 180.0f) offset -= 360.0f;
      else if (offset < -180.0f) offset += 360.0f;
      offset = std::clamp(offset, -max_shift, max_shift);
      working[k] = normalize_degrees(start[k] + offset);
    }
    if (v < 0.001f) break;
  }
  return {working, v};
}

std::string format_coord_compact(float longitude) {
  static constexpr const char* kCodes[12] = {"Ar", "Ta", "Ge", "Cn", "Le", "Vi",
                                             "Li", "Sc", "Sg", "Cp", "Aq", "Pi"};
  // Rounding to whole minutes before splitting keeps 60 out of the minutes field. For 45.5° it
  // gives 2730, which is sign 1 with 930 left over, printed as 15°30'Ta.
  const float scaled = std::round(normalize_degrees(longitude) * 60.0f);
  // Saturating conversion to a signed 64-bit count; NaN counts as 0.
  std::int64_t m = 0;
  if (std::isnan(scaled)) m = 0;
  else if (scaled >= 9.2233720e18f) m = INT64_MAX;
  else if (scaled <= -9.2233720e18f) m = INT64_MIN;
  else m = static_cast<std::int64_t>(scaled);
  // An angle just under a full turn can round up to 21600, which wraps to 0°00'Ar here.
  m %= 21600;
  if (m < 0) m += 21600;
  const std::int64_t sign = (m / 1800) % 12;
  const std::int64_t within = m - 1800 * sign;
  return fmt::format("{}°{:02}'{}", within / 60, within % 60, kCodes[sign]);
}

}  // namespace velmor_render::math
