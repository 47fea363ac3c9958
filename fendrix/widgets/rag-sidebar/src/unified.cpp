#include "fendrix_widget_rag_sidebar/unified.hpp"

#include "platform_geometry/affine.hpp"
#include "platform_geometry/shapes.hpp"

namespace fendrix_widget_rag_sidebar::unified {

void paint_dotted_line(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, Color colour) {
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
  const double x = r.x, mid = r.y + r.h / 2.0, last = x + r.w - 6.0;
  // Dots by index, so that a wide button's last dot does not drift by rounding.
  for (int k = 0;; ++k) {
    const double x0 = x + 6.0 + 5.0 * k;
    if (x0 + 2.0 > last) break;
    const platform_geometry::RoundedRect dot{platform_geometry::Rect{x0, mid - 1.0, x0 + 2.0, mid + 1.0},
                                             platform_geometry::RoundedRectRadii::uniform(1.0)};
    scene.fill(platform_vector_scene::Fill::NonZero, platform_geometry::Affine::identity(), colour, std::nullopt, dot);
  }
}

}  // namespace fendrix_widget_rag_sidebar::unified
