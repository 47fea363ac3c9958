#pragma once
// velmor_render::gr — rectification triggers of the primary-directions overlay.
//
//   GrDirection   Direct (0) or Converse (1)
//   GrTrigger     a directed point reaching a natal point, with its orb
//   compute_gr_triggers(directed, natal, orb, convergence_orb, max_count)
//   convergencia_minima(triggers)   smallest direct + converse orb of one point

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmor_render::gr {

enum class GrDirection : std::uint8_t { Direct = 0, Converse = 1 };

struct GrTrigger {
  std::string directed{};      // key of the directed point
  std::string natal{};         // key of the natal point it reaches
  float natal_lon = 0.0f;    // degrees, [0, 360)
  float directed_lon = 0.0f; // degrees, [0, 360)
  float orb = 0.0f;          // angular distance between them, 0 to 180 degrees
  GrDirection direction = GrDirection::Direct;
  // Set on a trigger within the convergence orb whose natal point is reached,
  // within that orb, by directions of both senses.
  bool convergent = false;

  bool operator==(const GrTrigger&) const = default;
};

struct DirectedPoint {
  std::string key{};
  GrDirection direction = GrDirection::Direct;
  float longitude = 0.0f;  // degrees
};

struct NatalPoint {
  std::string key{};
  float longitude = 0.0f;  // degrees
};

// Every (directed, natal) pair, directed points outermost, whose separation
// is at most `orb` degrees gives one trigger (longitudes normalised). A
// trigger within `convergence_orb` is convergent when its natal point is
// reached within that orb by a direct and by a converse trigger. Sorted by
// orb (stable), then cut to `max_count`.
std::vector<GrTrigger> compute_gr_triggers(std::span<const DirectedPoint> directed,
                                           std::span<const NatalPoint> natal, float orb, float convergence_orb,
                                           std::size_t max_count);

// Over the natal points reached by both senses: the smallest sum of the
// best direct orb and the best converse orb. None when no point has both.
std::optional<float> convergencia_minima(std::span<const GrTrigger> triggers);

}  // namespace velmor_render::gr
