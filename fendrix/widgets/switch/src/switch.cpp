/*
 * Holds the switch's position to 0…1 and blends the track's colour at it.
 */
#include "fendrix_widget_switch/switch.hpp"


namespace fendrix_widget_switch {

// std::clamp would hand a NaN back, as its comparisons fail, hence the separate test.
float posicion(float p) { return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f); }

Color mezcla_pista(const SwitchPalette& c, float p) {
  const float t = posicion(p);
  auto mix = [t](float a, float b) { return a + t * (b - a); };
  return {mix(c.track_off.r, c.track_on.r), mix(c.track_off.g, c.track_on.g), mix(c.track_off.b, c.track_on.b),
          mix(c.track_off.a, c.track_on.a)};
}

}  // namespace fendrix_widget_switch
