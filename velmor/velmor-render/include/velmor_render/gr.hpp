#pragma once
// velmor_render::gr — rectification triggers of the primary-directions overlay.
//
//   GrDirection   Direct (0) or Converse (1)
//   GrTrigger     a directed point reaching a natal point, with its orb

#include <cstdint>
#include <string>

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

}  // namespace velmor_render::gr
