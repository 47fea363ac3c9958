#pragma once
// The skeleton: a rounded placeholder block with a light band sweeping
// across it once every 1.4 s while a result is being computed.
//
//   skeleton_view<M>(width, height, base, highlight)
//   progreso_shimmer(seconds)    (whole periods, phase within the current one)
//   banda_shimmer(width, phase)  (left, right) ends of the band
//   inicio_shimmer()             the instant the sweep counts from
//
// The instant is one for the process, taken when the first skeleton view is
// built: the view tree is rebuilt every frame, so an instant per view would
// start every frame at phase 0 with the band beyond the left edge.
//
// The painter reads the steady clock when it paints, so the band moves only
// on frames that something else asks for (the caller's animation tick or
// other redraws); the skeleton asks for none.

#include <chrono>
#include <cstdint>
#include <utility>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_skeleton {

using fendrix_compositor::Color;

inline constexpr float kPeriodoShimmer = 1.4f;

// Zero, negative, NaN or infinite seconds give (0, 0).
std::pair<std::uint64_t, float> progreso_shimmer(float seconds);
std::pair<double, double> banda_shimmer(double width, double phase);
std::chrono::steady_clock::time_point inicio_shimmer();

namespace detail {
void pintar_shimmer(platform_vector_scene::Scene& s, fendrix_compositor::PaintRect r, Color base, Color highlight,
                    std::chrono::steady_clock::time_point inicio, std::chrono::steady_clock::time_point ahora);
}  // namespace detail

template <class M>
fendrix_compositor::View<M> skeleton_view(fendrix_layout::Dimension width, float height, Color base, Color highlight) {
  namespace fl = fendrix_layout;
  const auto inicio = inicio_shimmer();
  fendrix_compositor::View<M> banda;
  banda.style.position = fl::Position::Absolute;
  banda.style.inset.left = fl::Dimension::length(0.0f);
  banda.style.inset.top = fl::Dimension::length(0.0f);
  banda.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  banda = std::move(banda).paint_with([base, highlight, inicio](platform_vector_scene::Scene& s,
                                                                 fendrix_text::Typesetter&,
                                                                 fendrix_compositor::PaintRect r) {
    detail::pintar_shimmer(s, r, base, highlight, inicio, std::chrono::steady_clock::now());
  });
  fendrix_compositor::View<M> v;
  v.style.size = {width, fl::Dimension::length(height)};
  v.style.flex_shrink = 0.0f;
  v.corner_radius = 4.0;
  v.clip_children = true;
  v.children.push_back(std::move(banda));
  return v;
}

}  // namespace fendrix_widget_skeleton
