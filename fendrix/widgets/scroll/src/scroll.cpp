/*
 * Plain arithmetic behind the scroll area, plus the cell that carries a painted height back to the
 * model as float bits. While a frame is built, scroll_tree asks max_offset and thumb_geometry for
 * the range and the thumb; later its wheel and track handlers call wheel_step and page_step with
 * the values captured then. Apart from the cells nothing here keeps state, so a caller animating a
 * fling or an easing feeds each result into the next call.
 */
#include "fendrix_widget_scroll/scroll.hpp"

#include <bit>

namespace fendrix_widget_scroll {

float AltoVisible::px() const { return std::bit_cast<float>(cell_->load(std::memory_order_relaxed)); }

void AltoVisible::escribir(float height) const {
  // Not std::max(height, 0): it would keep a NaN first argument.
  const float v = height > 0.0f ? height : 0.0f;
  cell_->store(std::bit_cast<std::uint32_t>(v), std::memory_order_relaxed);
}

float max_offset(float content, float viewport) { return std::max(content - viewport, 0.0f); }

float clamp_offset(float offset, float content, float viewport) {
  return std::min(max_offset(content, viewport), std::max(offset, 0.0f));
}

ThumbGeometry thumb_geometry(float offset, float content, float viewport) {
  const float max = max_offset(content, viewport);
  // Written as negations so that a NaN also ends here; past this line content and max are positive
  // and can be divisors.
  if (!(content > 0.0f) || !(max > 0.0f)) return {viewport, 0.0f, 0.0f};
  const float min_len = std::min(viewport, 28.0f);
  const float visible = std::clamp(viewport / content, 0.0f, 1.0f);
  const float length = std::min(std::max(visible * viewport, min_len), viewport);
  const float travel = std::max(viewport - length, 0.0f);
  const float position = std::clamp(offset / max, 0.0f, 1.0f);
  // A 400 viewport over 1000 leaves 240 of travel for 600 of offset, ratio 2.5. A viewport of 28
  // or less has no travel, hence the 0.
  return {length, position * travel, travel > 0.0f ? max / travel : 0.0f};
}

std::pair<float, float> fling_step(float velocity, float elapsed, float decay) {
  const float d = std::clamp(decay, 1e-6f, 1.0f);
  const float factor = std::pow(d, std::max(elapsed, 0.0f));
  // Integral of velocity · d^t over the elapsed time; log(d) is 0 at d = 1, where the speed stays
  // constant.
  const float distance =
      std::abs(d - 1.0f) < 1e-6f ? velocity * elapsed : velocity * (factor - 1.0f) / std::log(d);
  return {velocity * factor, distance};
}

float approach(float current, float target, float factor) {
  const float next = current + (target - current) * std::clamp(factor, 0.0f, 1.0f);
  return std::abs(target - next) < 0.5f ? target : next;
}

float pull_progress(float pull, float threshold) {
  if (!(threshold > 0.0f)) return 0.0f;
  return std::clamp(pull / threshold, 0.0f, 1.0f);
}

float collapsed_height(float scroll, float expanded, float collapsed) {
  if (collapsed > expanded) return expanded;
  return std::clamp(expanded - std::max(scroll, 0.0f), collapsed, expanded);
}

float collapse_fraction(float scroll, float expanded, float collapsed) {
  const float range = std::max(expanded - collapsed, 0.0f);
  // Equal heights leave nothing to collapse, which counts as fully collapsed.
  if (!(range > 0.0f)) return 1.0f;
  return std::min(std::max(scroll, 0.0f) / range, 1.0f);
}

float thumb_autohide_alpha(float idle_seconds) {
  if (idle_seconds <= 1.2f) return 1.0f;
  return std::clamp(1.0f - (idle_seconds - 1.2f) / 0.4f, 0.0f, 1.0f);
}

namespace detail {

WheelStep wheel_step(float dy_lines, float offset, float max_offset, float line_px) {
  // Without a step nothing can be consumed; the lines pass on whole.
  if (!(line_px > 0.0f)) return {0.0f, dy_lines};
  const float delta = dy_lines * line_px;
  float consumed = 0.0f;
  if (delta > 0.0f) {
    // At 590 of 600 one 48 px line consumes 10; the other 38 px go outward as 38/48 of a line.
    consumed = std::min(delta, std::max(max_offset - offset, 0.0f));
  } else if (delta < 0.0f) {
    consumed = std::max(delta, -std::max(offset, 0.0f));
  }
  return {consumed, (delta - consumed) / line_px};
}

float page_step(float y, const ThumbGeometry& g, float viewport) {
  // Both thumb edges count as the thumb, so y equal to either gives 0.
  if (y < g.top) return -0.9f * viewport;
  if (y > g.top + g.length) return 0.9f * viewport;
  return 0.0f;
}

}  // namespace detail

}  // namespace fendrix_widget_scroll
