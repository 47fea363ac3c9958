/*
 * Cuts a path into the pieces that a dash pattern leaves visible. The cutter walks flattened
 * segments and carries its place in the pattern across them, starting afresh at each subpath. It
 * relies on a pattern that passes the check here, because an empty or all-zero one has no period
 * to wrap the offset into.
 */
#include <cmath>
#include <vector>

#include "detail/dash.hpp"

namespace platform_vector_scene::detail {

namespace pg = platform_geometry;

bool dashes_apply(const pg::Stroke& s) {
  if (s.dash_pattern.empty()) return false;
  double sum = 0.0;
  for (double d : s.dash_pattern) {
    if (!std::isfinite(d) || d < 0.0) return false;
    sum += d;
  }
  return sum > 0.0 && std::isfinite(s.dash_offset);
}

pg::BezPath dash_path(const pg::BezPath& path, const pg::Stroke& stroke, double tolerance) {
  std::vector<double> pattern = stroke.dash_pattern;
  // Doubling an odd pattern keeps even entries dashes and odd ones gaps: {4, 2, 1} becomes {4, 2,
  // 1, 4, 2, 1}.
  if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), stroke.dash_pattern.begin(), stroke.dash_pattern.end());
  double total = 0.0;
  for (double d : pattern) total += d;
  pg::BezPath out;
  const auto els = path.elements();
  std::size_t i = 0;
  while (i < els.size()) {
    std::size_t j = i + 1;
    while (j < els.size() && els[j].kind != pg::PathElKind::MoveTo) ++j;
    // Phase at the start of this subpath.
    double phase = std::fmod(stroke.dash_offset, total);
    // fmod keeps the offset's sign. With {5, 3} and offset -1, phase becomes 7, so the subpath
    // starts in the gap with 1 left.
    if (phase < 0.0) phase += total;
    std::size_t k = 0;
    while (phase >= pattern[k]) {
      phase -= pattern[k];
      k = (k + 1) % pattern.size();
    }
    double remaining = pattern[k] - phase;
    bool drawing = false;
    pg::flatten(els.subspan(i, j - i), tolerance, [&](pg::Point a, pg::Point b) {
      const double len = a.distance(b);
      double done = 0.0;
      while (done < len) {
        const double take = std::min(remaining, len - done);
        const bool on = k % 2 == 0;
        if (on) {
          // A dash that runs over a segment boundary continues the same polyline, so its corner
          // stays joined.
          if (!drawing) out.move_to(a.lerp(b, done / len));
          out.line_to(a.lerp(b, (done + take) / len));
          drawing = true;
        }
        done += take;
        remaining -= take;
        if (remaining <= 0.0) {
          k = (k + 1) % pattern.size();
          remaining = pattern[k];
          drawing = false;
        }
      }
    });
    i = j;
  }
  return out;
}

}  // namespace platform_vector_scene::detail
