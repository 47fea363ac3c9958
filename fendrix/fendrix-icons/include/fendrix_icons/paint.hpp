#pragma once
// Icons stroked into a vector scene, the view node that shows one, and a
// clock face with its hands at a given time.
//
//   paint_icon(scene, rect, icon, colour, width)
//       the grid fitted into the largest square centred in rect (k = s / 24,
//       s the smaller side; a side that is not a number is ignored); nothing
//       for s ≤ 0. Stroked with round joins and caps, miter limit 4, no dash,
//       a solid brush; the width is in grid units and scales with the icon.
//   icon_view<M>(icon, colour, width)
//       a default node whose painter keeps copies of the three and calls
//       paint_icon with the node's rectangle
//   path_clock_at(hour, minute)   the clock face (radius 8.5, 28 segments),
//       the hour hand 4.4 long advancing through the hour, the minute hand
//       6.2 long; hours wrap at 12, minutes at 60
//   paint_clock_at(scene, rect, colour, width, hour, minute)
//
// Paths are built afresh on every paint and dropped after stroking.

#include <cstdint>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_icons/icon.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_icons {

using Color = platform_vector_scene::Color;

void paint_icon(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect, Icon icon,
                const Color& colour, float width);

platform_geometry::BezPath path_clock_at(std::uint8_t hour, std::uint8_t minute);
void paint_clock_at(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect, const Color& colour,
                    float width, std::uint8_t hour, std::uint8_t minute);

template <class M>
fendrix_compositor::View<M> icon_view(Icon icon, Color colour, float width) {
  return fendrix_compositor::View<M>{}.paint_with(
      [icon, colour, width](platform_vector_scene::Scene& scene, fendrix_text::Typesetter&,
                            fendrix_compositor::PaintRect rect) { paint_icon(scene, rect, icon, colour, width); });
}

}  // namespace fendrix_icons
