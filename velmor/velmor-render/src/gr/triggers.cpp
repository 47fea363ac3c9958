/*
 * Finds contacts between directed and natal points and measures where direct and converse
 * directions meet on one natal point. compute_gr_triggers collects the pairs within orb, marks the
 * convergent ones, sorts by orb and only then cuts the list. convergencia_minima works from a
 * trigger list alone, so it cannot use a pair that was cut from it.
 */
#include "velmor_render/gr.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "velmor_render/math.hpp"

namespace velmor_render::gr {

namespace {

// Normalised difference folded onto [0, 180]: each longitude is reduced
// first so that inputs a turn apart meet exactly.
float folded_separation(float directed, float natal) {
  // Longitudes 350 and 10 differ by 340 here, which the next line folds to 20.
  const float s = math::normalize_degrees(math::normalize_degrees(directed) - math::normalize_degrees(natal));
  return std::min(s, 360.0f - s);
}

}  // namespace

std::vector<GrTrigger> compute_gr_triggers(std::span<const DirectedPoint> directed,
                                           std::span<const NatalPoint> natal, float orb, float convergence_orb,
                                           std::size_t max_count) {
  std::vector<GrTrigger> triggers;
  for (const DirectedPoint& d : directed) {
    for (const NatalPoint& n : natal) {
      const float s = folded_separation(d.longitude, n.longitude);
      // Written as a negation so that a NaN separation or orb skips the pair.
      if (!(orb >= s)) continue;
      triggers.push_back(GrTrigger{d.key, n.key, math::normalize_degrees(n.longitude),
                                   math::normalize_degrees(d.longitude), s, d.direction, false});
    }
  }

  std::set<std::string_view> by_direct;
  std::set<std::string_view> by_converse;
  for (const GrTrigger& t : triggers) {
    if (!(t.orb <= convergence_orb)) continue;
    (t.direction == GrDirection::Direct ? by_direct : by_converse).insert(t.natal);
  }
  // Marking comes before the cut, so a trigger can stay convergent although its counterpart falls
  // beyond max_count.
  for (GrTrigger& t : triggers) {
    t.convergent = t.orb <= convergence_orb && by_direct.contains(t.natal) && by_converse.contains(t.natal);
  }

  // Orbs here passed `orb >= s`, so none is NaN and the comparison is a strict weak order.
  std::stable_sort(triggers.begin(), triggers.end(),
                   [](const GrTrigger& a, const GrTrigger& b) { return a.orb < b.orb; });
  if (triggers.size() > max_count) triggers.resize(max_count);
  return triggers;
}

std::optional<float> convergencia_minima(std::span<const GrTrigger> triggers) {
  struct Best {
    std::optional<float> direct;
    std::optional<float> converse;
  };
  std::map<std::string_view, Best> best;
  for (const GrTrigger& t : triggers) {
    std::optional<float>& slot = t.direction == GrDirection::Direct ? best[t.natal].direct : best[t.natal].converse;
    if (!slot || t.orb < *slot) slot = t.orb;
  }
  std::optional<float> result;
  for (const auto& [key, b] : best) {
    // A natal point counts only with both directions present. Direct orbs 0.4 and 1.1 with a
    // converse orb of 0.3 give 0.4 + 0.3 = 0.7.
    if (!b.direct || !b.converse) continue;
    const float sum = *b.direct + *b.converse;
    if (!result || sum < *result) result = sum;
  }
  return result;
}

}  // namespace velmor_render::gr
